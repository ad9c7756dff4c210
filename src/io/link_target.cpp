#include "io/link_target.hpp"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "base/expected.hpp"

namespace kalder {
namespace {

// As many links as the operating system follows in one path.
constexpr int MAX_LINKS = 40;

std::expected<std::string, IoError> read_link(const std::string& link) {
    std::string target(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(link.c_str(), target.data(), target.size());
        if (n < 0) return std::unexpected(IoError::from_os(errno));
        if (static_cast<std::size_t>(n) < target.size()) {
            target.resize(static_cast<std::size_t>(n));
            return target;
        }
        target.resize(target.size() * 2);  // perhaps cut short: read again with room to spare
    }
}

}  // namespace

std::expected<std::string, IoError> link_target(const std::string& path) {
    std::string current = path;
    for (int links = 0;; ++links) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno == ENOENT) return current;  // nothing there yet: the file to create
            return std::unexpected(IoError::from_os(errno));
        }
        if (!S_ISLNK(info.st_mode)) return current;
        if (links == MAX_LINKS) return std::unexpected(IoError::from_os(ELOOP));
        auto target = read_link(current);
        if (!target) return forward_error(target);
        if (target->starts_with('/')) {
            current = std::move(*target);
        } else {
            current.erase(current.rfind('/') + 1);  // npos + 1 == 0: a link in the current directory
            current += *target;
        }
    }
}

}  // namespace kalder
