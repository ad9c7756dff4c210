// The bytes of a binary STL file for a mesh: zero header, count, one record
// per triangle with its face normal computed from the corners.
#pragma once

#include <string>

#include "mesh/tri_mesh.hpp"

namespace kalder {

std::string write_binary_stl(const TriMesh& mesh);

}  // namespace kalder
