// Building an unwelded, flat-shaded mesh straight from a source of triangle
// corners, without an intermediate list: what from_triangles does, for
// readers that hold the corners in their own form.
#pragma once

#include <cstdint>

#include "mesh/large_buffer.hpp"
#include "mesh/tri_mesh.hpp"

namespace kalder {

// corners(i) gives the three corners of triangle i, for i below count.
template <typename Corners>
TriMesh flat_triangles(std::size_t count, Corners&& corners) {
    TriMesh mesh;
    reserve_large(mesh.positions, 3 * count);
    reserve_large(mesh.normals, 3 * count);
    reserve_large(mesh.indices, 3 * count);
    // Appended into the reserved storage: no zero-filling pass before the real values.
    for (std::size_t i = 0; i < count; ++i) {
        const std::array<Vec3, 3> abc = corners(i);
        const Vec3 n = face_normal(abc[0], abc[1], abc[2]);
        for (std::size_t k = 0; k < 3; ++k) {
            mesh.positions.push_back(abc[k]);
            mesh.normals.push_back(n);
            mesh.indices.push_back(static_cast<std::uint32_t>(3 * i + k));
        }
    }
    return mesh;
}

}  // namespace kalder
