// The document's JSON text: the file envelope FileV1 and the Header read
// ahead of it. Reader errors carry the line and column of the fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "core/robot.hpp"

namespace kalder {

inline constexpr std::uint32_t SCHEMA_VERSION = 1;

struct JsonError {
    std::string message;
    std::size_t line = 0;
    std::size_t column = 0;

    // "{message} at line {line} column {column}"
    std::string to_string() const;
};

struct FileV1 {
    std::uint32_t schema_version = SCHEMA_VERSION;
    Robot robot;
};

// Pretty text with no trailing newline; fails only with
// "path contains invalid UTF-8 characters".
std::expected<std::string, std::string> serialize_file(const FileV1& file);

// The first pass over a file's text: the version alone.
std::expected<std::uint32_t, JsonError> read_header(std::string_view text);
std::expected<FileV1, JsonError> read_file_v1(std::string_view text);

}  // namespace kalder
