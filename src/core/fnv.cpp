/*
 * Reads the whole file and hashes its bytes; a read failure is passed on unchanged.
 */
#include "core/fnv.hpp"

namespace kalder {

std::expected<std::uint64_t, IoError> fnv1a_64_file(const std::string& path) {
    auto bytes = read_file_bytes(path);
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    return fnv1a_64(*bytes);
}

}  // namespace kalder
