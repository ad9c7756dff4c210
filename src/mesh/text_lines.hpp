// Line-by-line reading of mesh file text: lines end at "\n" (a "\r" before
// it is dropped), and a line's tokens are its runs of non-whitespace, taken
// one at a time so that no line, however long, is held as a list.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "base/text.hpp"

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

// 1 at an ASCII white-space byte other than "\n", else 0: the OBJ reader's split.
inline std::size_t ascii_space_length(std::string_view s, std::size_t i) {
    const char c = s[i];
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' ? 1 : 0;
}

// The tokens of one line, one at a time: a line of any length is walked
// without a list of its tokens. `SpaceLength(line, i)` is the length of the
// white space at i, 0 where there is none.
template <std::size_t (*SpaceLength)(std::string_view, std::size_t)>
class LineTokens {
public:
    explicit LineTokens(std::string_view line) : line_(line) {}
    // The next token; false after the last.
    bool next(std::string_view& token) {
        while (at_ < line_.size()) {
            const std::size_t space = SpaceLength(line_, at_);
            if (space == 0) break;
            at_ += space;
        }
        if (at_ >= line_.size()) return false;
        const std::size_t start = at_;
        // No white space begins inside a UTF-8 sequence: a byte at a time is enough.
        while (at_ < line_.size() && SpaceLength(line_, at_) == 0) ++at_;
        token = line_.substr(start, at_ - start);
        return true;
    }

    // Fills `out` with the next tokens, as many as there are and fit: how
    // many. A count of out.size() may leave more behind.
    std::size_t take(std::span<std::string_view> out) {
        std::size_t count = 0;
        while (count < out.size() && next(out[count])) ++count;
        return count;
    }

private:
    std::string_view line_;
    std::size_t at_ = 0;
};

// Split at ASCII white space (space, tab, vertical tab, form feed, "\r"),
// or at Unicode white space (the line must be valid UTF-8).
using AsciiTokens = LineTokens<ascii_space_length>;
using UnicodeTokens = LineTokens<unicode_space_length>;

// Tokens as a bracketed, comma-separated list of double-quoted, escaped
// texts: ["facet", "normal", "0"].
std::string quoted_token_list(std::span<const std::string_view> tokens);
// The same list of every token of a line split at Unicode white space.
std::string quoted_line_tokens(std::string_view line);

}  // namespace kalder
