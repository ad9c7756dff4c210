/*
 * Asks getcwd with a 512-byte buffer, doubled on each ERANGE until the path fits; any other
 * failure becomes IoError::from_os.
 */
#include "io/current_dir.hpp"

#include <cerrno>
#include <vector>

#include <unistd.h>

namespace kalder {

std::expected<std::string, IoError> current_dir() {
    std::vector<char> buffer(512);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) return std::string(buffer.data());
        if (errno != ERANGE) return std::unexpected(IoError::from_os(errno));
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace kalder
