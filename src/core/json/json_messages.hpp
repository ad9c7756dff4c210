// The messages of the document's JSON readers, shared by the text reader and
// the value-tree readers: what was found, what was expected, which field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kalder {

// ---- Expectation texts of scalars, strings, containers and variants.
namespace json_expect {
inline constexpr std::string_view f64 = "f64";
inline constexpr std::string_view f32 = "f32";
inline constexpr std::string_view u32 = "u32";
inline constexpr std::string_view u64 = "u64";
inline constexpr std::string_view variant_name = "variant identifier";
inline constexpr std::string_view unit = "unit";
inline constexpr std::string_view newtype_variant = "newtype variant";
inline constexpr std::string_view struct_variant = "struct variant";
inline constexpr std::string_view string = "a string";
inline constexpr std::string_view map = "a map";
inline constexpr std::string_view sequence = "a sequence";
inline constexpr std::string_view color = "an array of length 4";  // four f32: a colour

// A fixed array of 3, 4 or 9 doubles (the 9-array's text has no blank
// before "values"; callers match it byte for byte, so it stays).
constexpr std::string_view f64_array(std::size_t length) {
    switch (length) {
        case 3: return "a sequence of 3 f64 values";
        case 4: return "a sequence of 4 f64 values";
        case 9: return "a sequence of 9 f64values";
    }
    return {};
}
}  // namespace json_expect

// ---- What was found.
inline constexpr std::string_view found_null = "null";
inline constexpr std::string_view found_sequence = "sequence";
inline constexpr std::string_view found_map = "map";
inline constexpr std::string_view found_unit_variant = "unit variant";
std::string found_boolean(bool value);       // boolean `true`
std::string found_unsigned(std::uint64_t value);  // integer `3`
std::string found_signed(std::int64_t value);     // integer `-1`
std::string found_float(double value);       // floating point `1.5`, `8` (the message form of a double)
// The text between double quotes, quotes, backslashes and control
// characters escaped (\n, \0, \u{1b}).
std::string quoted_escaped(std::string_view value);
std::string found_string(std::string_view value);  // string "x", quoted with escapes

// ---- Reader messages.
std::string invalid_type_message(std::string_view found, std::string_view expected);
std::string invalid_value_message(std::string_view found, std::string_view expected);
std::string invalid_length_message(std::size_t count, std::string_view expected);
// "unknown field `x`, expected `t` or `r`" (one of ... for more than two names)
std::string unknown_field_message(std::string_view name, std::span<const std::string_view> fields);
std::string unknown_variant_message(std::string_view name, std::span<const std::string_view> variants);
std::string missing_field_message(std::string_view field);
std::string duplicate_field_message(std::string_view field);

}  // namespace kalder
