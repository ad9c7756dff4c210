// The text of a floating-point number in every JSON text the system writes:
// the shortest decimal that reads back as the same value at the number's own
// width, laid out in positional or exponent form.
#pragma once

#include <string>

#include "base/f32.hpp"

namespace kalder {

// 64-bit width: positional when the decimal exponent of the first significant
// digit lies in -5..15 ("3.0", "0.00001", "1000000000000000.0"), otherwise
// exponent form ("1e+16", "1.5e-7"). NaN and infinities are written "null".
void append_json_f64(std::string& out, double value);

// 32-bit width, positional for decimal exponents -6..12; a float holding the
// nearest value to 0.77 is written "0.77".
void append_json_f32(std::string& out, float value);

// The form of a 64-bit value inside a message: the same shortest digits, but
// always positional and a whole value without fraction ("1", "-0",
// "0.0000001", 1e21 as a 1 and 21 zeros); NaN and infinities as "NaN",
// "inf" and "-inf".
void append_plain_f64(std::string& out, double value);

std::string json_f64_text(double value);
std::string plain_f64_text(double value);
std::string json_f32_text(float value);

}  // namespace kalder
