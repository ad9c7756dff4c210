// Line-by-line reading of mesh file text: lines end at "\n" (a "\r" before
// it is dropped), and a line's tokens are its runs of non-whitespace.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kalder {

class LineReader {
public:
    explicit LineReader(std::string_view bytes) : bytes_(bytes) {}
    // The next line, without its ending; false at the end of the bytes.
    bool next(std::string_view& line);

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// Splits at Unicode whitespace; the line must be valid UTF-8.
void split_unicode_whitespace(std::string_view line, std::vector<std::string_view>& tokens);
// Splits at ASCII whitespace (space, tab, vertical tab, form feed, "\r").
void split_ascii_whitespace(std::string_view line, std::vector<std::string_view>& tokens);

// Tokens as a bracketed, comma-separated list of double-quoted, escaped
// texts: ["facet", "normal", "0"].
std::string quoted_token_list(const std::vector<std::string_view>& tokens);

}  // namespace kalder
