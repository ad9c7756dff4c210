#include "io/regular_file.hpp"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/expected.hpp"
#include "io/huge_pages.hpp"

namespace kalder {

// Opens without blocking (a FIFO with no writer would block a plain open),
// then refuses anything that fstat does not call a regular file.
std::expected<OpenFile, IoError> open_regular_file(const std::string& path) {
    if (has_nul(path)) return std::unexpected(IoError::nul_in_path());
    UniqueFd fd{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (!fd.valid()) return std::unexpected(IoError::from_os(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return std::unexpected(IoError::from_os(errno));
    if (S_ISDIR(info.st_mode)) return std::unexpected(IoError::from_os(EISDIR));
    if (!S_ISREG(info.st_mode)) return std::unexpected(IoError::not_regular_file());
    // Reads of a regular file wait for the disk as usual.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return std::unexpected(IoError::from_os(errno));
    return OpenFile{std::move(fd), static_cast<std::size_t>(info.st_size)};
}

// Reads up to `want` bytes into `buffer`; fewer only at the end of the file.
std::expected<std::size_t, IoError> read_some(int fd, char* buffer, std::size_t want) {
    std::size_t got = 0;
    while (got < want) {
        ssize_t n = ::read(fd, buffer + got, want - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(IoError::from_os(errno));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

std::expected<std::string, IoError> read_file_bytes(const std::string& path) {
    auto file = open_regular_file(path);
    if (!file) return forward_error(file);
    std::string bytes;
    std::expected<std::size_t, IoError> got = 0;
    // Read straight into the fresh storage: no zero-filling pass before the
    // bytes. Fewer bytes than the size when the file shrank while it was read.
    bytes.resize_and_overwrite(file->size, [&](char* data, std::size_t size) {
        advise_huge_pages(data, size);
        got = read_some(file->fd.get(), data, size);
        return got ? *got : 0;
    });
    if (!got) return forward_error(got);
    return bytes;
}

std::expected<void, IoError> for_each_file_chunk(const std::string& path,
                                                 const std::function<void(std::string_view)>& visit) {
    auto file = open_regular_file(path);
    if (!file) return forward_error(file);
    char chunk[65536];
    std::size_t left = file->size;
    while (left > 0) {
        auto got = read_some(file->fd.get(), chunk, std::min(left, sizeof chunk));
        if (!got) return forward_error(got);
        if (*got == 0) break;
        visit(std::string_view(chunk, *got));
        left -= *got;
    }
    return {};
}

}  // namespace kalder
