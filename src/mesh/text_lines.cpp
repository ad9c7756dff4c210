/*
 * Reads mesh text line by line and builds the quoted token lists that parse errors show.
 * LineReader::next hands out one line at a time without copying. quoted drives any callable that
 * yields tokens and escapes each one through append_escaped. Because both quoted_token_list (over
 * a span) and quoted_line_tokens (over a line split into UnicodeTokens) go through quoted, they
 * print the same bracketed form.
 */
#include "mesh/text_lines.hpp"

#include <cstdint>

#include "base/text.hpp"

namespace kalder {

namespace {

void append_escaped(std::string& out, std::string_view token) {
    static constexpr char hex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < token.size();) {
        std::size_t invalid = 0;
        const Utf8Char character = utf8_char_at(token, i, invalid);
        if (character.length == 0) {  // not met: lines are checked to be UTF-8 first
            out.append(token.substr(i, invalid));
            i += invalid;
            continue;
        }
        const std::uint32_t c = character.code;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == 0) {
            out += "\\0";
        } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            // Control characters are written as escapes, never raw.
            out += "\\u{";
            // Escaped codes are at most 0x9F, so two hex digits are always enough.
            if (c >= 0x10) out += hex[c >> 4];
            out += hex[c & 0xF];
            out += '}';
        } else {
            out.append(token.substr(i, character.length));
        }
        i += character.length;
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
    // At_ steps past the newline. On the last line it reaches size + 1, which the check above
    // treats as the end, so "a\n" yields just "a" and no empty line after it.
    at_ = end + 1;
    // A "\r" is dropped only when a "\n" ends the line, so "a\r\nb\r" yields "a" and then "b\r".
    if (end < bytes_.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
}

std::string quoted_token_list(std::span<const std::string_view> tokens) {
    std::size_t k = 0;
    return quoted([&](std::string_view& token) {
        // k counts the tokens already handed out, and the callable reports false once all have
        // been given.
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
