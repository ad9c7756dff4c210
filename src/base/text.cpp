/*
 * UTF-8 decoding one character at a time, on which the validity check and the lossy copy both
 * build their scans, plus file-name and ASCII case helpers.
 */
#include "base/text.hpp"

#include <cstdint>

namespace kalder {

Utf8Char utf8_char_at(std::string_view s, std::size_t i, std::size_t& invalid_length) {
    auto byte = [&](std::size_t k) -> std::uint8_t { return static_cast<std::uint8_t>(s[k]); };
    auto in = [](std::uint8_t b, std::uint8_t lo, std::uint8_t hi) { return b >= lo && b <= hi; };
    std::uint8_t b0 = byte(i);
    if (b0 < 0x80) return {b0, 1};
    std::size_t width = 0;
    std::uint8_t lo = 0x80, hi = 0xBF;  // range of the second byte
    if (in(b0, 0xC2, 0xDF)) {
        width = 2;
    } else if (in(b0, 0xE0, 0xEF)) {
        width = 3;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (in(b0, 0xF0, 0xF4)) {
        width = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        invalid_length = 1;
        return {};
    }
    // Keeps the lead byte's payload bits (mask 0x1F, 0x0F or 0x07 for widths 2 to 4): for C3 A9
    // that is 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    std::uint32_t code = b0 & (0x7F >> width);
    std::size_t k = 1;
    for (; k < width; ++k) {
        // A sequence cut off by the end of the text is invalid over the bytes read so far: E2 82
        // at the end gives invalid_length 2.
        if (i + k >= s.size()) break;
        std::uint8_t b = byte(i + k);
        bool ok = k == 1 ? in(b, lo, hi) : in(b, 0x80, 0xBF);
        if (!ok) break;
        code = (code << 6) | (b & 0x3F);
    }
    if (k == width) return {code, width};
    invalid_length = k;
    return {};
}

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t bad = 0;
        std::size_t n = utf8_char_at(bytes, i, bad).length;
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string lossy_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t bad = 0;
        std::size_t n = utf8_char_at(bytes, i, bad).length;
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Skips the whole maximal invalid prefix, so a trailing E2 82 becomes one U+FFFD, not
            // two.
            i += bad;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::size_t extension_dot(std::string_view name) {
    // The last dot of ".." is at 1, not 0, so the check below would not catch it; "a.tar.gz" gives
    // 5, ".bashrc" none.
    if (name == "..") return std::string_view::npos;
    std::size_t dot = name.rfind('.');
    if (dot == 0) return std::string_view::npos;
    return dot;
}

bool equals_ignoring_case(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Only `text` is folded, so `lower` must already be lowercase for a match.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

}  // namespace kalder
