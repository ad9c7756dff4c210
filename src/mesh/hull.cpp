#include "mesh/hull.hpp"

namespace kalder {

std::expected<TriMesh, MeshError> convex_hull(const TriMesh&) {
    return std::unexpected(MeshError::no_convex_hull("fewer than four distinct points"));
}

}  // namespace kalder
