/*
 * Converts typed ids between their numbers and text. append_id_text writes the prefix and then the
 * decimal digits, and id_text wraps it in a fresh string. parse_id_number reads that form back,
 * and the two error types give the message text the user reads.
 */
#include "core/ids.hpp"

#include <charconv>

namespace kalder {

std::string IdParseError::message() const {
    std::string out = "\"";
    out += text;
    out += "\" is not an id of the form \"";
    out += prefix;
    out += "<number>\"";
    return out;
}

std::string IdsExhausted::message() const { return "more than u32::MAX ids in one document"; }

void append_id_text(std::string& out, char prefix, std::uint32_t value) {
    // Sixteen bytes are enough, since the largest 32-bit value has ten digits.
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out += prefix;
    out.append(digits, end);
}

std::string id_text(char prefix, std::uint32_t value) {
    std::string out;
    append_id_text(out, prefix, value);
    return out;
}

std::expected<std::uint32_t, IdParseError> parse_id_number(std::string_view text, char prefix) {
    // The error keeps the whole input text, prefix included, so the message can show it as given.
    auto fail = [&] { return std::unexpected(IdParseError{std::string(text), prefix}); };
    if (text.empty() || text.front() != prefix) return fail();
    std::string_view digits = text.substr(1);
    if (digits.empty()) return fail();
    // Digits are summed in 64 bits and checked after each one. So "l4294967296" fails at its last
    // digit without wrapping, while "l007" gives 7.
    std::uint64_t number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return fail();
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
        if (number > 0xFFFFFFFFull) return fail();
    }
    return static_cast<std::uint32_t>(number);
}

}  // namespace kalder
