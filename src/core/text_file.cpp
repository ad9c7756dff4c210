/*
 * Reads a whole file as bytes and returns it as text only when it is valid UTF-8.
 */
#include "core/text_file.hpp"

#include "core/paths.hpp"
#include "io/regular_file.hpp"

namespace kalder {

std::expected<std::string, IoError> read_file_text(const std::string& path) {
    auto bytes = read_file_bytes(path);
    // A read error passes through unchanged; the UTF-8 check runs only on bytes that were actually
    // read.
    if (bytes && !is_valid_utf8(*bytes)) return std::unexpected(IoError::invalid_utf8());
    return bytes;
}

}  // namespace kalder
