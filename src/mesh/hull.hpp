// The convex hull of a mesh's positions, as a triangle mesh. Deterministic:
// the result depends only on the order and exact values of the positions.
#pragma once

#include <expected>

#include "mesh/tri_mesh.hpp"

namespace kalder {

// Every position takes part, also those no triangle uses; normals and indices
// are ignored. The result has its vertices in first-use order, no normals,
// and no vertex lying inside a flat face. The only error is NoConvexHull.
std::expected<TriMesh, MeshError> convex_hull(const TriMesh& mesh);

}  // namespace kalder
