// Small closed meshes with known mass properties, wound outward.
#pragma once

#include <cstdint>
#include <vector>

#include "mesh/tri_mesh.hpp"

namespace kalder::fixtures {

// The tetrahedron (0,0,0), (1,0,0), (0,1,0), (0,0,1): volume 1/6, centroid
// (1/4, 1/4, 1/4), at density 1 moments 1/80 and products of inertia 1/480.
inline TriMesh unit_tetrahedron() {
    return TriMesh{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {}, {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3}};
}

// The same with its slanted face left out: open.
inline TriMesh open_tetrahedron() {
    TriMesh mesh = unit_tetrahedron();
    mesh.indices.resize(9);
    return mesh;
}

// The axis-aligned box from `lo` to `hi`, 8 welded corners, 12 triangles.
inline TriMesh box(Vec3 lo, Vec3 hi) {
    TriMesh mesh;
    for (int corner = 0; corner < 8; ++corner) {
        mesh.positions.push_back({corner & 1 ? hi[0] : lo[0], corner & 2 ? hi[1] : lo[1], corner & 4 ? hi[2] : lo[2]});
    }
    mesh.indices = {0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4,
                    2, 6, 7, 2, 7, 3, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};
    return mesh;
}

}  // namespace kalder::fixtures
