/*
 * Tests reading, FNV-1a hashing and atomic writing of files inside a fresh temporary directory,
 * `dir`, for each test. `read_file_bytes` and `fnv1a_64_file` must refuse the same paths with
 * identical errors, and a file's hash must equal the hash of its bytes. `write_file_atomically` is
 * checked for keeping modes, following chains of symbolic links and refusing directories and
 * special files. It must also remove its temporary file after a failure and never show concurrent
 * readers a mixed or partial file. Errors are compared as exact message texts.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "io/atomic_write.hpp"
#include "io/fnv.hpp"
#include "io/regular_file.hpp"
#include "test_support.hpp"

using namespace kalder;
using namespace kalder::testing;

namespace {

// Keeps the permission, setuid, setgid and sticky bits and drops the file-type bits. A failed stat
// is reported and leaves the mode zero.
mode_t mode_of(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// `dir` comes from TempDirTest.
class IoFiles : public TempDirTest {};

}  // namespace

TEST_F(IoFiles, ReadsRegularFilesAndRefusesEverythingElseWithoutBlocking) {
    const std::string file = dir + "/m.stl";
    // The explicit length 6 keeps the bytes after the embedded NUL.
    ASSERT_TRUE(write_file_atomically(file, std::string("so\0lid", 6)));
    EXPECT_EQ(read_file_bytes(file), std::string("so\0lid", 6));
    EXPECT_EQ(fnv1a_64_file(file), fnv1a_64(std::string("so\0lid", 6)));

    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socket_path = dir + "/sock";
    int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying at most sizeof - 1 bytes leaves the last byte of the zeroed address as the path's
    // terminator.
    socket_path.copy(address.sun_path, sizeof address.sun_path - 1);
    // Binding creates the socket as a file at `socket_path`, so the path exists when it is read.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    struct Case {
        std::string path, message;
    };
    const std::vector<Case> cases = {
        {"/dev/zero", "Not a regular file"},  // would never end
        {"/dev/null", "Not a regular file"},
        {fifo, "Not a regular file"},          // would block without a writer
        {socket_path, "No such device or address (os error 6)"},  // sockets cannot be opened at all
        {dir, "Is a directory (os error 21)"},
        {dir + "/missing", "No such file or directory (os error 2)"},
        {std::string("/tmp/a\0b", 8), "file name contained an unexpected NUL byte"},
    };
    for (const auto& c : cases) {
        auto bytes = read_file_bytes(c.path);
        ASSERT_FALSE(bytes) << c.path;
        EXPECT_EQ(bytes.error().message, c.message) << c.path;
        auto hash = fnv1a_64_file(c.path);
        ASSERT_FALSE(hash) << c.path;
        // Reading and hashing must fail with the very same error for each path.
        EXPECT_EQ(hash.error(), bytes.error()) << c.path;
    }
    ::close(sock);
}

TEST_F(IoFiles, HashStreamsLargeFilesInChunks) {
    // Larger than one read chunk, with the bytes differing across chunk borders.
    std::string bytes;
    // 200000 bytes whose values (k·7919 mod 251) change from one byte to the next, so a misplaced
    // chunk changes the result.
    for (int k = 0; k < 200000; ++k) bytes.push_back(static_cast<char>(k * 7919 % 251));
    const std::string file = dir + "/big.stl";
    ASSERT_TRUE(write_file_atomically(file, bytes));
    EXPECT_EQ(fnv1a_64_file(file), fnv1a_64(bytes));
    EXPECT_EQ(read_file_bytes(file), bytes);
}

TEST_F(IoFiles, AtomicWriteKeepsTheModeOfTheReplacedFileAndGivesNewFilesTheUmaskMode) {
    const std::string target = dir + "/private.kalder";
    ASSERT_TRUE(write_file_atomically(target, "one"));
    // The umask can only be read by setting it, so the next line puts the old mask back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A new file gets 0666 less the umask; for example, a umask of 022 gives 0644.
    EXPECT_EQ(mode_of(target), 0666 & ~mask);

    // Even the read-only mode 0444 is kept while the content is replaced.
    for (mode_t mode : {0600, 0640, 0444, 0755}) {
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        ASSERT_TRUE(write_file_atomically(target, "two"));
        EXPECT_EQ(mode_of(target), mode);
        EXPECT_EQ(read_bytes(target), "two");
    }
    // No temporary file remains after the five writes.
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"private.kalder"}));
}

TEST_F(IoFiles, AtomicWriteRefusesDirectoriesAndSpecialFilesLeavingNothingBehind) {
    ASSERT_EQ(::mkdir((dir + "/sub").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
    struct Case {
        std::string target, message;
    };
    // A trailing slash, "." or ".." names a directory even when no such directory exists, as with
    // "new/".
    const std::vector<Case> cases = {
        {dir + "/sub", "Is a directory (os error 21)"},
        {dir + "/sub/", "Is a directory (os error 21)"},
        {dir + "/new/", "Is a directory (os error 21)"},
        {dir + "/sub/.", "Is a directory (os error 21)"},
        {dir + "/sub/..", "Is a directory (os error 21)"},
        {dir + "/fifo", "Not a regular file"},
        {dir + "/missing/r.kalder", "No such file or directory (os error 2)"},
        {dir + std::string("/a\0b", 4), "file name contained an unexpected NUL byte"},
    };
    for (const auto& c : cases) {
        auto written = write_file_atomically(c.target, "bytes");
        ASSERT_FALSE(written) << c.target;
        EXPECT_EQ(written.error().message, c.message) << c.target;
    }
    // Refusals create nothing: only the fifo and the empty "sub" remain.
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"fifo", "sub"}));
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/sub"));
}

namespace {

// lstat describes the link itself rather than its target.
bool is_link(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

void make_link(const std::string& target, const std::string& link) {
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link;
}

}  // namespace

TEST_F(IoFiles, AtomicWriteThroughAChainOfLinksReplacesTheFileTheyPointTo) {
    // link -> hop (relative) -> sub/last (relative, read in sub/) -> real (absolute)
    ASSERT_EQ(::mkdir((dir + "/sub").c_str(), 0700), 0);
    const std::string real = dir + "/real.kalder";
    ASSERT_TRUE(write_file_atomically(real, "old"));
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    make_link(real, dir + "/sub/last");
    make_link("sub/last", dir + "/hop");
    make_link("hop", dir + "/link");

    // The write lands in the file at the end of the chain. Every link stays a link, and
    // real.kalder keeps mode 0640.
    ASSERT_TRUE(write_file_atomically(dir + "/link", "new"));
    EXPECT_EQ(read_bytes(real), "new");
    EXPECT_EQ(mode_of(real), 0640u);
    for (const char* link : {"/link", "/hop", "/sub/last"}) EXPECT_TRUE(is_link(dir + link)) << link;
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"hop", "link", "real.kalder", "sub"}));
    EXPECT_EQ(entries(dir + "/sub"), (std::vector<std::string>{"last"}));

    // A dangling link creates the file it points to, beside the link here.
    make_link("made.kalder", dir + "/dangling");
    // The dangling link's relative target resolves in the link's own directory.
    ASSERT_TRUE(write_file_atomically(dir + "/dangling", "made"));
    EXPECT_TRUE(is_link(dir + "/dangling"));
    EXPECT_EQ(read_bytes(dir + "/made.kalder"), "made");
}

TEST_F(IoFiles, AtomicWriteThroughLinksRefusesWhatItRefusesDirectly) {
    ASSERT_EQ(::mkdir((dir + "/sub").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
    const struct {
        const char* link;
        const char* target;
        const char* message;
    } cases[] = {
        {"to_dir", "sub", "Is a directory (os error 21)"},
        {"to_new_dir", "new/", "Is a directory (os error 21)"},
        {"to_parent", "..", "Is a directory (os error 21)"},
        {"to_fifo", "fifo", "Not a regular file"},
        {"to_null", "/dev/null", "Not a regular file"},
        {"into_missing", "missing/r.kalder", "No such file or directory (os error 2)"},
        {"loop_a", "loop_b", "Too many levels of symbolic links (os error 40)"},
        {"loop_b", "loop_a", "Too many levels of symbolic links (os error 40)"},
        {"self", "self", "Too many levels of symbolic links (os error 40)"},
    };
    for (const auto& c : cases) make_link(c.target, dir + "/" + c.link);
    // The snapshot is taken after the links exist, so any file that a refused write left behind
    // shows up in the comparison.
    std::vector<std::string> before = entries(dir);
    for (const auto& c : cases) {
        auto written = write_file_atomically(dir + "/" + c.link, "bytes");
        ASSERT_FALSE(written) << c.link;
        EXPECT_EQ(written.error().message, c.message) << c.link;
        // A refused write leaves the link itself in place.
        EXPECT_TRUE(is_link(dir + "/" + c.link)) << c.link;
    }
    EXPECT_EQ(entries(dir), before);
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/sub"));
}

TEST_F(IoFiles, AtomicWriteRemovesItsTemporaryFileAfterAFailedWrite) {
    const std::string target = dir + "/r.kalder";
    ASSERT_TRUE(write_file_atomically(target, "old"));
    // A file-size limit makes the write itself fail part way.
    ::signal(SIGXFSZ, SIG_IGN);
    // SIGXFSZ is ignored just above, so crossing the size limit makes the write fail with an error
    // rather than end the process.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    // Only the soft limit drops, to 4096 bytes, well below the 100000 bytes written.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    auto written = write_file_atomically(target, std::string(100000, 'n'));
    // The limit is restored before any assertion so that an early return cannot leave it in force.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message, "File too large (os error 27)");
    // The temporary file is gone and the old content is intact.
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"r.kalder"}));
    EXPECT_EQ(read_bytes(target), "old");
}

TEST_F(IoFiles, AtomicWriteShortensTheTemporaryNameOfALongTarget) {
    // 255 bytes is the usual longest file name, so the temporary name must be shorter than the
    // target's name to fit.
    const std::string longest(255, 'x');
    ASSERT_TRUE(write_file_atomically(dir + "/" + longest, "bytes"));
    EXPECT_EQ(entries(dir), (std::vector<std::string>{longest}));
    // A 256-byte name is refused with ENAMETOOLONG, and nothing new appears.
    auto too_long = write_file_atomically(dir + "/" + longest + "y", "bytes");
    ASSERT_FALSE(too_long);
    EXPECT_EQ(too_long.error().message, "File name too long (os error 36)");
    EXPECT_EQ(entries(dir), (std::vector<std::string>{longest}));
}

TEST_F(IoFiles, ConcurrentWritersOfOneTargetNeverMixTheirBytes) {
    const std::string target = dir + "/shared.kalder";
    std::vector<std::string> texts;
    for (char c : std::string("abcd")) texts.emplace_back(50000, c);
    std::vector<std::thread> writers;
    for (const auto& text : texts) {
        // The lambdas capture by reference; target and texts outlive the threads because every
        // thread is joined below. A failed ASSERT ends only that thread's lambda.
        writers.emplace_back([&target, &text] {
            for (int k = 0; k < 25; ++k) ASSERT_TRUE(write_file_atomically(target, text));
        });
    }
    // Reads race the writers. Each non-empty read must be exactly one of the four 50000-byte
    // texts, never a mix or a cut-off file.
    for (int k = 0; k < 200; ++k) {
        const std::string seen = read_bytes(target);
        if (seen.empty()) continue;  // not written yet
        EXPECT_TRUE(std::find(texts.begin(), texts.end(), seen) != texts.end());
    }
    for (auto& w : writers) w.join();
    // After all 100 writes, no temporary file is left.
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"shared.kalder"}));
}
