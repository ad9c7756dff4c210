// Numbers in mesh file text: the decimal forms a reader accepts ("1", "-2.5",
// ".5", "1.", "3e-2", "inf", "infinity", "nan" in any case, an optional sign)
// and the messages for a token that is none.
#pragma once

#include <expected>
#include <string_view>

namespace kalder {

inline constexpr std::string_view INVALID_FLOAT_LITERAL = "invalid float literal";
inline constexpr std::string_view EMPTY_FLOAT_TEXT = "cannot parse float from empty string";

// The nearest value of the type; a magnitude beyond its range is an infinity
// and one below its smallest subnormal a zero, both keeping the sign.
std::expected<float, std::string_view> parse_f32(std::string_view token);
std::expected<double, std::string_view> parse_f64(std::string_view token);

}  // namespace kalder
