/*
 * Builds the error messages that the value readers report, and reads scalar nodes as f64, f32,
 * u32, u64 or string. Every failure goes through fail, which wraps the text in a DocReadError
 * inside std::unexpected, so a reader can return it directly as its DocRead result. The type,
 * value and length messages share the form "..., expected X". describe_found supplies the found
 * part, and expected_names lists the field or variant names.
 */
#include "py/doc_read_support.hpp"

#include <cmath>
#include <limits>

namespace kalder::doc_read {

namespace {

Failure fail(std::string message) { return Failure(DocReadError{std::move(message)}); }

// Rounds to the nearest 32-bit float, ties to even; a magnitude past the
// largest finite float by half an ulp or more becomes an infinity.
float narrow_to_f32(double value) {
    // This is the largest float, 0x1.fffffep+127, plus half its ulp (2^103). At exactly this value
    // the tie goes to the even neighbour. The largest float's mantissa is all ones, so that even
    // neighbour is the next power of two, which becomes infinity.
    constexpr double overflow_threshold = 0x1.ffffffp+127;
    constexpr float largest = std::numeric_limits<float>::max();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    // Converting a double beyond the float range is undefined in C++.
    if (std::abs(value) >= overflow_threshold) return value < 0 ? -infinity : infinity;
    // Between the largest float and the threshold, the nearest float is the largest one, so the
    // magnitude is clamped rather than converted.
    if (std::abs(value) > largest) return value < 0 ? -largest : largest;
    return static_cast<float>(value);
}

}  // namespace

Failure invalid_type(const DocValue& found, std::string_view expected) {
    return invalid_type(describe_found(found), expected);
}

Failure invalid_type(std::string_view found, std::string_view expected) {
    return fail("invalid type: " + std::string(found) + ", expected " + std::string(expected));
}

Failure invalid_value(std::string_view found, std::string_view expected) {
    return fail("invalid value: " + std::string(found) + ", expected " + std::string(expected));
}

Failure invalid_length(std::size_t count, std::string_view expected) {
    return fail("invalid length " + std::to_string(count) + ", expected " + std::string(expected));
}

Failure too_many_elements(std::size_t count) { return invalid_length(count, "fewer elements in array"); }

std::string expected_names(Names names) {
    auto quoted = [](std::string_view name) {
        std::string out(1, '`');
        out += name;
        out += '`';
        return out;
    };
    // For example, {"mass"} gives "`mass`" and {"pose", "size"} gives "`pose` or `size`". Three or
    // more names fall through to the comma list.
    switch (names.size()) {
    case 0: return "there are no fields";
    case 1: return quoted(names[0]);
    case 2: return quoted(names[0]) + " or " + quoted(names[1]);
    default: break;
    }
    std::string out = "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += ", ";
        out += quoted(names[i]);
    }
    return out;
}

Failure unknown_field(std::string_view key, Names fields) {
    return fail("unknown field `" + std::string(key) + "`, expected " + expected_names(fields));
}

Failure missing_field(std::string_view field) { return fail("missing field `" + std::string(field) + "`"); }

Failure unknown_variant(std::string_view name, Names variants) {
    return fail("unknown variant `" + std::string(name) + "`, expected " + expected_names(variants));
}

DocRead<double> f64_from_value(const DocValue& value) {
    // Integers of either sign are accepted and widened. An unsigned value above 2^53 rounds to the
    // nearest double.
    if (!value.is_number()) return invalid_type(value, "f64");
    return value.number_as_double();
}

DocRead<float> f32_from_value(const DocValue& value) {
    switch (value.kind()) {
    // Integer kinds are cast directly, because even the largest uint64 is far below the float
    // limit. Only Float values need narrow_to_f32's range guard.
    case DocValue::Kind::Unsigned: return static_cast<float>(value.as_unsigned());
    case DocValue::Kind::Negative: return static_cast<float>(value.as_negative());
    case DocValue::Kind::Float: return narrow_to_f32(value.as_float());
    default: return invalid_type(value, "f32");
    }
}

namespace {

template <class Unsigned>
DocRead<Unsigned> unsigned_from_value(const DocValue& value, std::string_view expected) {
    switch (value.kind()) {
    case DocValue::Kind::Unsigned:
        // A value too large for the target is a value error, not a type error. For example,
        // 4294967296 read as u32 gives "invalid value: integer `4294967296`, expected u32". For
        // u64 this test never fires.
        if (value.as_unsigned() > std::numeric_limits<Unsigned>::max())
            return invalid_value(describe_found(value), expected);
        return static_cast<Unsigned>(value.as_unsigned());
    // The Negative kind holds only values below zero, so any such value is out of range for an
    // unsigned target.
    case DocValue::Kind::Negative: return invalid_value(describe_found(value), expected);
    default: return invalid_type(value, expected);
    }
}

}  // namespace

DocRead<std::uint32_t> u32_from_value(const DocValue& value) {
    return unsigned_from_value<std::uint32_t>(value, "u32");
}

DocRead<std::uint64_t> u64_from_value(const DocValue& value) {
    return unsigned_from_value<std::uint64_t>(value, "u64");
}

DocRead<std::string> string_from_value(const DocValue& value, std::string_view expected) {
    if (value.kind() != DocValue::Kind::String) return invalid_type(value, expected);
    return value.as_string();
}

}  // namespace kalder::doc_read
