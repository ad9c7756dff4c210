#include "mesh/text_lines.hpp"

#include <cstdint>

#include "base/text.hpp"

namespace kalder {

namespace {

// Decodes the code point at `i` of valid UTF-8 and advances `i` past it.
std::uint32_t decode_at(std::string_view s, std::size_t& i) {
    auto b = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[k])); };
    std::uint32_t c = b(i);
    if (c < 0x80) {
        i += 1;
        return c;
    }
    if (c < 0xE0) {
        c = ((c & 0x1F) << 6) | (b(i + 1) & 0x3F);
        i += 2;
    } else if (c < 0xF0) {
        c = ((c & 0x0F) << 12) | ((b(i + 1) & 0x3F) << 6) | (b(i + 2) & 0x3F);
        i += 3;
    } else {
        c = ((c & 0x07) << 18) | ((b(i + 1) & 0x3F) << 12) | ((b(i + 2) & 0x3F) << 6) | (b(i + 3) & 0x3F);
        i += 4;
    }
    return c;
}

void append_escaped(std::string& out, std::string_view token) {
    static constexpr char hex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < token.size();) {
        std::size_t start = i;
        std::uint32_t c = decode_at(token, i);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == 0) {
            out += "\\0";
        } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            // Control characters are written as escapes, never raw.
            out += "\\u{";
            if (c >= 0x10) out += hex[c >> 4];
            out += hex[c & 0xF];
            out += '}';
        } else {
            out.append(token.substr(start, i - start));
        }
    }
}

// The tokens that `next_token` gives, as quoted_token_list shows them.
template <typename NextToken>
std::string quoted(NextToken&& next_token) {
    std::string out = "[";
    std::string_view token;
    for (bool first = true; next_token(token); first = false) {
        if (!first) out += ", ";
        out += '"';
        append_escaped(out, token);
        out += '"';
    }
    out += ']';
    return out;
}

}  // namespace

bool LineReader::next(std::string_view& line) {
    if (at_ >= bytes_.size()) return false;
    std::size_t end = bytes_.find('\n', at_);
    if (end == std::string_view::npos) end = bytes_.size();
    line = bytes_.substr(at_, end - at_);
    at_ = end + 1;
    if (end < bytes_.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
}

std::string quoted_token_list(std::span<const std::string_view> tokens) {
    std::size_t k = 0;
    return quoted([&](std::string_view& token) {
        if (k == tokens.size()) return false;
        token = tokens[k++];
        return true;
    });
}

std::string quoted_line_tokens(std::string_view line) {
    UnicodeTokens tokens(line);
    return quoted([&](std::string_view& token) { return tokens.next(token); });
}

}  // namespace kalder
