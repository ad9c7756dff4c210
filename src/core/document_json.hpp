// The document's JSON text: the file envelope FileV1 and the Header read
// ahead of it, and the Envelope of to_json / from_json. Both envelopes hold
// the same robot, written and read by the same routines. Reader errors carry
// the line and column of the fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "core/json/json_error.hpp"
#include "core/robot.hpp"

namespace kalder {

inline constexpr std::uint32_t SCHEMA_VERSION = 1;

// Why a document with a mesh path that is not valid UTF-8 cannot be written.
inline constexpr std::string_view invalid_utf8_path_message = "path contains invalid UTF-8 characters";

struct FileV1 {
    std::uint32_t schema_version = SCHEMA_VERSION;
    Robot robot;
};

// The top level of to_json / from_json text; the same two members as FileV1.
struct Envelope {
    std::uint32_t schema_version = SCHEMA_VERSION;
    Robot robot;
};

// Pretty text with no trailing newline; fails only with
// "path contains invalid UTF-8 characters".
std::expected<std::string, std::string> serialize_file(const FileV1& file);

// The first pass over a file's text: the version alone.
std::expected<std::uint32_t, JsonError> read_header(std::string_view text);
std::expected<FileV1, JsonError> read_file_v1(std::string_view text);

// Pretty text with no trailing newline; fails only with
// "path contains invalid UTF-8 characters" (a message without position).
std::expected<std::string, std::string> document_to_json_text(const Envelope& envelope);

// Reads one Envelope from the whole text. The envelope comes back as read:
// its schema_version is not compared with SCHEMA_VERSION and the robot is
// not validated; both are the caller's checks.
std::expected<Envelope, JsonError> document_from_json_text(std::string_view text);

}  // namespace kalder
