/*
 * Parses float and double tokens from mesh text in two passes. is_decimal checks the grammar and
 * estimates the decimal exponent of the first significant digit, and std::from_chars then does the
 * rounding. The sign and the words inf, infinity and nan are handled first, so from_chars only
 * sees unsigned digits. When from_chars reports out of range, the estimated exponent chooses
 * infinity or zero, and the sign is applied last so both keep it.
 */
#include "mesh/number_text.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "base/text.hpp"

namespace kalder {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether `text` (no sign) is digits with at most one ".", at least one
// digit, then optionally an exponent; `exponent10` receives the decimal
// exponent of its first significant digit (clamped), which tells overflow
// from underflow.
bool is_decimal(std::string_view text, long& exponent10) {
    std::size_t i = 0;
    long int_digits = 0, frac_digits = 0;
    long first_int = -1, first_frac = -1;  // index of the first non-zero digit in each part
    bool seen_point = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (is_digit(c)) {
            long& count = seen_point ? frac_digits : int_digits;
            long& first = seen_point ? first_frac : first_int;
            // first is the digit's position within its own part, counted before the increment, so
            // a leading non-zero digit records 0.
            if (c != '0' && first < 0) first = count;
            ++count;
        } else if (c == '.' && !seen_point) {
            seen_point = true;
        } else {
            break;
        }
    }
    if (int_digits + frac_digits == 0) return false;
    long exponent = 0;
    if (i < text.size()) {
        if (text[i] != 'e' && text[i] != 'E') return false;
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
        if (i == text.size()) return false;
        for (; i < text.size(); ++i) {
            if (!is_digit(text[i])) return false;
            // Digits past a million stop growing the exponent, so long cannot overflow, and the
            // value stays far beyond any float range.
            if (exponent < 1'000'000) exponent = exponent * 10 + (text[i] - '0');
        }
        if (negative) exponent = -exponent;
    }
    // For "0.0025", first_frac is 2, so leading is -3, matching 2.5e-3. For "120.5", first_int is
    // 0 and leading is 2. For "12e3", exponent10 is 1 + 3 = 4. All-zero digits give 0.
    long leading = first_int >= 0 ? int_digits - 1 - first_int : first_frac >= 0 ? -(first_frac + 1) : 0;
    exponent10 = leading + exponent;
    return true;
}

template <typename Float>
std::expected<Float, std::string_view> parse_float(std::string_view token) {
    if (token.empty()) return std::unexpected(EMPTY_FLOAT_TEXT);
    bool negative = false;
    std::string_view body = token;
    if (body.front() == '+' || body.front() == '-') {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    constexpr Float inf = std::numeric_limits<Float>::infinity();
    if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity")) return negative ? -inf : inf;
    // Any sign before nan is ignored.
    if (equals_ignoring_case(body, "nan")) return std::numeric_limits<Float>::quiet_NaN();
    long exponent10 = 0;
    if (!is_decimal(body, exponent10)) return std::unexpected(INVALID_FLOAT_LITERAL);
    Float value{};
    auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    // On out of range, from_chars leaves value untouched and exponent10 decides. For double,
    // "1e400" gives 400 and so infinity, while "1e-400" gives -400 and so zero.
    if (error == std::errc::result_out_of_range) {
        value = exponent10 > 0 ? inf : Float(0);
    } else if (error != std::errc{} || end != body.data() + body.size()) {
        return std::unexpected(INVALID_FLOAT_LITERAL);
    }
    // Negating after the overflow choice turns "-1e400" into negative infinity and "-1e-400" into
    // negative zero.
    return negative ? -value : value;
}

}  // namespace

std::expected<float, std::string_view> parse_f32(std::string_view token) { return parse_float<float>(token); }
std::expected<double, std::string_view> parse_f64(std::string_view token) { return parse_float<double>(token); }

}  // namespace kalder
