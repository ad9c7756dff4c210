#include "mesh/mass_properties.hpp"

namespace kalder {

TriangleAdjacency triangle_adjacency(const TriMesh& mesh) {
    TriangleAdjacency out;
    out.vertex_ids.resize(mesh.positions.size());
    out.neighbors.resize(mesh.triangle_count());
    return out;
}

bool is_closed(const TriMesh&) { return false; }

MeshMassProperties mass_properties(const TriMesh&, double density) {
    MeshMassProperties out;
    out.mass = density * 0.0;
    return out;
}

}  // namespace kalder
