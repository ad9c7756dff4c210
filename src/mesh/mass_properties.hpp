// Welding, triangle adjacency and the mass properties of the solid a
// triangle mesh bounds.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "mesh/tri_mesh.hpp"

namespace kalder {

struct TriangleAdjacency {
    // The welded vertex of each position: ids 0, 1, 2, ... in order of first appearance.
    std::vector<std::uint32_t> vertex_ids;
    // Per triangle, the neighbour across slot k (corner k to corner k+1 mod 3).
    std::vector<std::array<std::optional<std::uint32_t>, 3>> neighbors;
    std::uint64_t welded_count = 0;

    friend bool operator==(const TriangleAdjacency&, const TriangleAdjacency&) = default;
};

struct MeshMassProperties {
    double volume = 0;
    double mass = 0;
    Vec3 centroid{};
    std::array<std::array<double, 3>, 3> inertia{};  // about the centroid, row-major
    bool closed = false;
    bool inverted = false;

    friend bool operator==(const MeshMassProperties&, const MeshMassProperties&) = default;
};

// Welds positions with bit-equal coordinates (either zero counts as +0) and
// links each triangle to the one other triangle sharing an edge, where
// exactly two do. The mesh must have passed checked_new.
TriangleAdjacency triangle_adjacency(const TriMesh& mesh);

// True when every edge slot of every triangle has a neighbour: what
// mass_properties reports as `closed`, without building the whole adjacency.
bool is_closed(const TriMesh& mesh);

// Volume, mass, centroid and inertia of the mesh as a solid of the given
// density, whether it is closed and whether it is wound inside out.
MeshMassProperties mass_properties(const TriMesh& mesh, double density);

}  // namespace kalder
