// Ids cross the Python boundary as plain ints but stand in the document's
// JSON shape as id texts (l3, g7, m2). These rewrites turn one form into the
// other under the members that hold ids: "id" (geom), "mesh", "parent" and
// "child" (links), at any depth; map keys are never touched.
#pragma once

#include <array>
#include <string>
#include <utility>

#include "values/doc_value.hpp"

namespace kalder {

// From Python: an unsigned integer under an id member becomes the text of the
// member's prefix letter and the whole number (beyond 32 bits too, so that
// the id reader refuses it). Other nodes stay as they are.
void ids_to_strings(DocValue& value);

// Toward Python: a string under an id member made of one lowercase ASCII
// letter and decimal digits whose number fits 32 bits becomes that number.
void ids_to_ints(DocValue& value);

// The endpoints put into a joint dict that leaves out "parent" or "child":
// ("parent", "l0") then ("child", "l0").
std::array<std::pair<std::string, DocValue>, 2> placeholder_endpoints();

}  // namespace kalder
