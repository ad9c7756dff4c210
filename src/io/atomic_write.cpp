#include "io/atomic_write.hpp"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/expected.hpp"
#include "io/link_target.hpp"
#include "io/unique_fd.hpp"

namespace kalder {

namespace {

constexpr std::size_t NAME_MAX_BYTES = 255;
constexpr int CREATE_ATTEMPTS = 32;

// The permission bits of the file the write replaces, nothing when there is
// none yet. A directory or another non-regular file is refused.
std::expected<std::optional<mode_t>, IoError> existing_mode(const std::string& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        if (errno == ENOENT) return std::nullopt;
        return std::unexpected(IoError::from_os(errno));
    }
    if (S_ISDIR(info.st_mode)) return std::unexpected(IoError::from_os(EISDIR));
    if (!S_ISREG(info.st_mode)) return std::unexpected(IoError::not_regular_file());
    return info.st_mode & 07777;
}

std::uint64_t random_bits() {
    std::uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits)) return bits;
    // No entropy to be had: O_EXCL still keeps names apart, these only make a clash unlikely.
    static std::atomic<std::uint64_t> counter{0};
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return now ^ (static_cast<std::uint64_t>(::getpid()) << 40) ^ (++counter * 0x9e3779b97f4a7c15ull);
}

// "{dir/}{name}.{12 hex}.tmp" beside the target, the name shortened when the
// whole would exceed the file-name limit.
std::string temporary_name(const std::string& target) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%012llx.tmp",
                  static_cast<unsigned long long>(random_bits() & 0xffffffffffffull));
    const std::size_t name_start = target.rfind('/') + 1;  // npos + 1 == 0
    const std::string_view suffix_view(suffix);
    std::size_t name_length = target.size() - name_start;
    if (name_length + suffix_view.size() > NAME_MAX_BYTES) name_length = NAME_MAX_BYTES - suffix_view.size();
    std::string name = target.substr(0, name_start + name_length);
    name += suffix_view;
    return name;
}

// A new, exclusively created file; its name is unused by anyone else.
std::expected<std::pair<std::string, UniqueFd>, IoError> create_temporary(const std::string& target,
                                                                          mode_t mode) {
    for (int attempt = 0;; ++attempt) {
        std::string name = temporary_name(target);
        UniqueFd fd{::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode)};
        if (fd.valid()) return std::pair{std::move(name), std::move(fd)};
        if (errno != EEXIST || attempt + 1 == CREATE_ATTEMPTS) return std::unexpected(IoError::from_os(errno));
    }
}

std::expected<void, IoError> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(IoError::from_os(errno));
        }
        if (n == 0) return std::unexpected(IoError::short_write());
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

// Removes the temporary file unless the rename has taken it.
struct TemporaryFile {
    std::string path;
    bool kept = false;
    ~TemporaryFile() {
        if (!kept) ::unlink(path.c_str());
    }
};

}  // namespace

bool names_directory(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return last.empty() || last == "." || last == "..";
}

std::expected<void, IoError> write_file_atomically(const std::string& target, std::string_view bytes,
                                                   Durability durability) {
    if (has_nul(target)) return std::unexpected(IoError::nul_in_path());
    if (names_directory(target)) return std::unexpected(IoError::from_os(EISDIR));
    // Asked through the target as given, so that the operating system follows
    // its links under its own rules (loops, protected links).
    auto existing = existing_mode(target);
    if (!existing) return forward_error(existing);
    const std::optional<mode_t> kept_mode = *existing;
    // A link stays a link: the file it points to is the one replaced.
    auto resolved = link_target(target);
    if (!resolved) return forward_error(resolved);
    if (names_directory(*resolved)) return std::unexpected(IoError::from_os(EISDIR));

    // A replaced file's bits are set only once the file is private to us, so
    // a private target is never readable by others, not even for a moment.
    auto created = create_temporary(*resolved, kept_mode ? 0600 : 0666);
    if (!created) return forward_error(created);
    TemporaryFile temporary{std::move(created->first)};
    UniqueFd fd = std::move(created->second);

    if (auto written = write_all(fd.get(), bytes); !written) return written;
    if (kept_mode && ::fchmod(fd.get(), *kept_mode) != 0) return std::unexpected(IoError::from_os(errno));
    if (durability == Durability::Synced && ::fsync(fd.get()) != 0) return std::unexpected(IoError::from_os(errno));
    if (fd.close() != 0) return std::unexpected(IoError::from_os(errno));
    if (::rename(temporary.path.c_str(), resolved->c_str()) != 0) return std::unexpected(IoError::from_os(errno));
    temporary.kept = true;
    return {};
}

}  // namespace kalder
