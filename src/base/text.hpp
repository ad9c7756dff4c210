// UTF-8 decoding and checks on byte strings (paths, mesh file lines), the
// lossy form in which paths are shown in messages, the characters XML allows,
// white space, and ASCII case folding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kalder {

// One character of UTF-8 text: its code point and the bytes it takes.
struct Utf8Char {
    std::uint32_t code = 0;
    std::size_t length = 0;  // 0 where the bytes are no valid sequence
};

// The character whose valid UTF-8 sequence (the shortest form of a code
// point up to U+10FFFF, no surrogate) begins at `i`. Where there is none,
// length 0 and `invalid_length` set to the maximal prefix of a valid
// sequence there (at least 1).
Utf8Char utf8_char_at(std::string_view s, std::size_t i, std::size_t& invalid_length);

bool is_valid_utf8(std::string_view bytes);

// The bytes as UTF-8 text, each maximal invalid sequence replaced by U+FFFD:
// how a path is shown in messages.
std::string lossy_utf8(std::string_view bytes);

// Whether XML allows the code point in a document: tab, line feed, carriage
// return and the code points from space up, less the surrogates, U+FFFE and
// U+FFFF.
constexpr bool is_xml_char(std::uint32_t code) {
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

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
