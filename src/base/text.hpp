// UTF-8 checks on byte strings (paths, mesh file lines), the lossy form in
// which paths are shown in messages, white space, and ASCII case folding.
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

// Length of the white-space character at `i` (ASCII, or one of Unicode's
// white-space code points in UTF-8), 0 when there is none. It matches bytes,
// so it is safe on text that is not UTF-8. Inline: mesh file lines go
// through it byte by byte.
inline std::size_t unicode_space_length(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    const unsigned b0 = byte(i), b1 = byte(i + 1), b2 = byte(i + 2);
    if ((b0 >= 0x09 && b0 <= 0x0D) || b0 == 0x20) return 1;
    if (b0 == 0xC2 && (b1 == 0x85 || b1 == 0xA0)) return 2;                 // U+0085, U+00A0
    if (b0 == 0xE1 && b1 == 0x9A && b2 == 0x80) return 3;                   // U+1680
    if (b0 == 0xE2 && b1 == 0x80 && (b2 <= 0x8A || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF)) return 3;
    if (b0 == 0xE2 && b1 == 0x81 && b2 == 0x9F) return 3;                   // U+205F
    if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) return 3;                   // U+3000
    return 0;
}

// Where the extension of a file name begins: the position of its last "."
// unless that "." is its first character; ".." has none (npos).
std::size_t extension_dot(std::string_view name);

// Whether `text` equals `lower` (lowercase ASCII) with ASCII letters of any
// case ("Inf" equals "inf").
bool equals_ignoring_case(std::string_view text, std::string_view lower);

}  // namespace kalder
