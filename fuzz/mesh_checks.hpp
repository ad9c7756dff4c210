// The checks every mesh a reader returns must pass, shared by the STL and
// OBJ targets.
#pragma once

#include <cmath>
#include <cstring>

#include "fuzz_check.hpp"
#include "mesh/mass_properties.hpp"
#include "mesh/tri_mesh.hpp"

namespace kalder::fuzz {

inline constexpr std::string_view mesh_path = "fuzz.mesh";

// The mesh passes its own constructor's checks, its normals are unit vectors
// or zero, and its adjacency and mass properties can be computed.
inline void check_read_mesh(const TriMesh& mesh) {
    require(checked_new(mesh, mesh_path).has_value(), "a mesh that reads passes checked_new");
    for (const Vec3& n : mesh.normals) {
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        require(length == 0.0 || std::isnan(length) || std::abs(length - 1.0) < 1e-9,
                "a normal is a unit vector or zero");
    }
    const auto adjacency = triangle_adjacency(mesh);
    require(adjacency.neighbors.size() == mesh.triangle_count(), "adjacency has one entry per triangle");
    mass_properties(mesh, 1000.0);
}

// Equal coordinates, a NaN matching any NaN.
inline bool same_positions(const TriMesh& a, const TriMesh& b) {
    if (a.positions.size() != b.positions.size()) return false;
    for (std::size_t i = 0; i < a.positions.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            const double x = a.positions[i][k], y = b.positions[i][k];
            if (!(x == y || (std::isnan(x) && std::isnan(y)))) return false;
        }
    }
    return true;
}

}  // namespace kalder::fuzz
