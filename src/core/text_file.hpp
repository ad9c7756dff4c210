// Text files the caller names (a document file, a URDF file): read whole as
// bytes that must be UTF-8.
#pragma once

#include <expected>
#include <string>

#include "io/io_error.hpp"

namespace kalder {

// The whole regular file at `path`; IoError::invalid_utf8() when its bytes
// are not UTF-8, else the errors of read_file_bytes.
std::expected<std::string, IoError> read_file_text(const std::string& path);

}  // namespace kalder
