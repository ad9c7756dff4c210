// UTF-8 checks on byte strings (paths, mesh file lines), the lossy form in
// which paths are shown in messages, and ASCII case folding.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kalder {

// Length of the valid UTF-8 sequence at `i`, or 0 with `invalid_length` set to
// the maximal prefix of a valid sequence there (at least 1).
std::size_t utf8_sequence_at(std::string_view s, std::size_t i, std::size_t& invalid_length);

bool is_valid_utf8(std::string_view bytes);

// The bytes as UTF-8 text, each maximal invalid sequence replaced by U+FFFD:
// how a path is shown in messages.
std::string lossy_utf8(std::string_view bytes);

// Where the extension of a file name begins: the position of its last "."
// unless that "." is its first character; ".." has none (npos).
std::size_t extension_dot(std::string_view name);

// Whether `text` equals `lower` (lowercase ASCII) with ASCII letters of any
// case ("Inf" equals "inf").
bool equals_ignoring_case(std::string_view text, std::string_view lower);

}  // namespace kalder
