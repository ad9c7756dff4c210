/*
 * Formats doubles and floats as text. shortest_decimal pulls the shortest round-trip digits and
 * the decimal exponent out of scientific to_chars output. append_number writes positional form
 * inside an exponent window and exponent form outside it, with null for non-finite values and a
 * trailing ".0" on whole numbers. The plain form is always positional, has no ".0" and spells NaN
 * and the infinities as words.
 */
#include "core/json/json_number.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace kalder {

namespace {

// The shortest round-trip digits of a finite value, first significant digit
// at decimal exponent `exponent` (digits "15", exponent -7 is 1.5e-7).
struct ShortestDecimal {
    bool negative = false;
    // The shortest round trip of a double needs at most 17 digits, so 20 is enough.
    char digits[20]{};
    int count = 0;
    int exponent = 0;
};

template <class Float>
ShortestDecimal shortest_decimal(Float value) {
    // Scientific form without precision is the shortest round trip at the
    // value's own width: [-]d[.ddd]e(+|-)dd
    char text[64];
    const char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
    std::string_view s(text, static_cast<std::size_t>(end - text));

    ShortestDecimal d;
    if (s.front() == '-') {
        d.negative = true;
        s.remove_prefix(1);
    }
    std::size_t e = s.find('e');
    // Drops the point and keeps the digits: "1.5e-07" gives digits "15" and exponent -7.
    for (char c : s.substr(0, e))
        if (c != '.') d.digits[d.count++] = c;
    std::string_view exponent = s.substr(e + 1);
    bool negative_exponent = exponent.front() == '-';
    // Skips the exponent sign, which scientific to_chars always writes, and then applies it by
    // hand.
    std::from_chars(exponent.data() + 1, exponent.data() + exponent.size(), d.exponent);
    if (negative_exponent) d.exponent = -d.exponent;
    return d;
}

// A whole value ends in `whole_suffix` (".0" in JSON text, nothing in messages).
void append_positional(std::string& out, const ShortestDecimal& d, std::string_view whole_suffix) {
    std::string_view digits(d.digits, static_cast<std::size_t>(d.count));
    if (d.exponent < 0) {
        out += "0.";
        // Exponent -3 with digits "15" gives "0.0015".
        out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        out += digits;
        return;
    }
    auto integral = static_cast<std::size_t>(d.exponent) + 1;
    // Digits "15" at exponent 3 give "1500" and then the suffix; zero gives "0" and the suffix.
    if (digits.size() <= integral) {
        out += digits;
        out.append(integral - digits.size(), '0');
        out += whole_suffix;
    } else {
        // Digits "125" at exponent 0 split into "1.25".
        out += digits.substr(0, integral);
        out += '.';
        out += digits.substr(integral);
    }
}

void append_exponent_form(std::string& out, const ShortestDecimal& d) {
    out += d.digits[0];
    if (d.count > 1) {
        out += '.';
        out.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
    }
    out += 'e';
    out += d.exponent < 0 ? '-' : '+';
    char text[8];
    int magnitude = d.exponent < 0 ? -d.exponent : d.exponent;
    // The exponent is unpadded, so 1.5e-7 prints as "1.5e-7".
    out.append(text, std::to_chars(text, text + sizeof text, magnitude).ptr);
}

template <class Float>
void append_number(std::string& out, Float value, int lowest_positional, int highest_positional) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    ShortestDecimal d = shortest_decimal(value);
    if (d.negative) out += '-';
    // For f64 the window is -5 to 15: 1e-5 prints as "0.00001", 1e-6 as "1e-6" and 1e16 as
    // "1e+16".
    if (d.exponent >= lowest_positional && d.exponent <= highest_positional)
        append_positional(out, d, ".0");
    else
        append_exponent_form(out, d);
}

}  // namespace

void append_json_f64(std::string& out, double value) { append_number(out, value, -5, 15); }

void append_json_f32(std::string& out, float value) { append_number(out, value, -6, 12); }

void append_plain_f64(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    ShortestDecimal d = shortest_decimal(value);
    if (d.negative) out += '-';
    // Positional at any exponent, so 8.0 prints as "8" and 1e300 as all 301 of its integral
    // digits.
    append_positional(out, d, "");
}

std::string json_f64_text(double value) {
    std::string out;
    append_json_f64(out, value);
    return out;
}

std::string plain_f64_text(double value) {
    std::string out;
    append_plain_f64(out, value);
    return out;
}

std::string json_f32_text(float value) {
    std::string out;
    append_json_f32(out, value);
    return out;
}

}  // namespace kalder
