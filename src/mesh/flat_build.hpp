// Building an unwelded, flat-shaded mesh straight from a source of triangle
// corners, without an intermediate list: what from_triangles does, for
// readers that hold the corners in their own form.
#pragma once

#include <cstdint>

#include "mesh/tri_mesh.hpp"

namespace kalder {

// corners(i) gives the three corners of triangle i, for i below count.
template <typename Corners>
TriMesh flat_triangles(std::size_t count, Corners&& corners) {
    TriMesh mesh;
    mesh.positions.resize(3 * count);
    mesh.normals.resize(3 * count);
    mesh.indices.resize(3 * count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::array<Vec3, 3> abc = corners(i);
        const Vec3 n = face_normal(abc[0], abc[1], abc[2]);
        for (std::size_t k = 0; k < 3; ++k) {
            mesh.positions[3 * i + k] = abc[k];
            mesh.normals[3 * i + k] = n;
            mesh.indices[3 * i + k] = static_cast<std::uint32_t>(3 * i + k);
        }
    }
    return mesh;
}

}  // namespace kalder
