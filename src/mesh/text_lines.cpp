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

bool is_ascii_whitespace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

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

void split_unicode_whitespace(std::string_view line, std::vector<std::string_view>& tokens) {
    tokens.clear();
    std::size_t start = std::string_view::npos;
    for (std::size_t i = 0; i < line.size();) {
        if (const std::size_t space = unicode_space_length(line, i)) {
            if (start != std::string_view::npos) tokens.push_back(line.substr(start, i - start));
            start = std::string_view::npos;
            i += space;
            continue;
        }
        // No white space begins inside a UTF-8 sequence: a byte at a time is enough.
        if (start == std::string_view::npos) start = i;
        ++i;
    }
    if (start != std::string_view::npos) tokens.push_back(line.substr(start));
}

void split_ascii_whitespace(std::string_view line, std::vector<std::string_view>& tokens) {
    tokens.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_ascii_whitespace(line[i])) ++i;
        std::size_t start = i;
        while (i < line.size() && !is_ascii_whitespace(line[i])) ++i;
        if (i > start) tokens.push_back(line.substr(start, i - start));
    }
}

std::string quoted_token_list(const std::vector<std::string_view>& tokens) {
    std::string out = "[";
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (k > 0) out += ", ";
        out += '"';
        append_escaped(out, tokens[k]);
        out += '"';
    }
    out += ']';
    return out;
}

}  // namespace kalder
