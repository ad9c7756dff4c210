/*
 * Creates a directory path with POSIX mkdir, making each prefix that ends before a slash in turn
 * and then the full path, and accepting directories that already exist.
 */
#include "export/directories.hpp"

#include <sys/stat.h>

#include <cerrno>

namespace kalder {
namespace {

bool is_directory(const std::string& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::expected<void, IoError> create_directories(const std::string& path) {
    if (has_nul(path)) return std::unexpected(IoError::nul_in_path());
    if (path.empty() || is_directory(path)) return {};
    // Parents first, from the first missing one down.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string parent = path.substr(0, slash);
        // A prefix that already exists is passed over whatever it is; the search starts at index 1
        // so "/a/b" makes "/a" and no empty prefix.
        if (::mkdir(parent.c_str(), 0777) != 0 && errno != EEXIST) return std::unexpected(IoError::from_os(errno));
    }
    // EEXIST counts as success only when the path is a directory, so a file in the way is
    // reported.
    if (::mkdir(path.c_str(), 0777) != 0 && !(errno == EEXIST && is_directory(path))) {
        return std::unexpected(IoError::from_os(errno));
    }
    return {};
}

}  // namespace kalder
