// Narrowing doubles to 32-bit floats, as STL files and colours store them.
#pragma once

namespace kalder {

// The nearest 32-bit float, ties to even, keeping the sign; a magnitude
// beyond the 32-bit range becomes an infinity (a plain cast would be
// undefined there).
float narrow_to_f32(double value);

}  // namespace kalder
