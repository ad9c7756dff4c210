// Reads URDF text into the import's model. The text is untrusted: no DTD is
// read, no entity is expanded or fetched, and neither the XML parser nor the
// walk over the elements recurses with the depth of the file.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "import/urdf_model.hpp"

namespace kalder::urdf {

// The model, or a message naming what is wrong and where: malformed XML, a
// missing required element or attribute, a number or joint type that does
// not read, or a vector with the wrong number of numbers. Throws
// std::bad_alloc when memory runs out.
std::expected<Model, std::string> read_urdf(std::string_view text);

// Reads a number the way URDF attributes hold them: an optional sign, then
// decimal digits with an optional fraction and exponent, or inf, infinity
// or nan in any case. Nothing else may surround it.
std::optional<double> read_number(std::string_view token);

}  // namespace kalder::urdf
