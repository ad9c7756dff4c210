#include "mesh/mass_properties.hpp"

#include <limits>
#include <stdexcept>

#include "mesh/flat_table.hpp"
#include "mesh/large_buffer.hpp"

namespace kalder {

namespace {

// Raises when an index names no position: such a mesh never passed
// checked_new, so reaching this is an internal failure.
void require_indices_in_range(const TriMesh& mesh) {
    for (std::uint32_t index : mesh.indices)
        if (index >= mesh.positions.size())
            throw std::out_of_range("mesh index " + std::to_string(index) + " names no position");
}

// The welded id of every position, in position order.
std::vector<std::uint32_t> weld(const TriMesh& mesh, std::size_t& welded_count) {
    WeldTable table(mesh.positions.size() / 4 + 16);
    std::vector<std::uint32_t> ids;
    reserve_large(ids, mesh.positions.size());
    for (const Vec3& p : mesh.positions) ids.push_back(table.id_of(weld_key(p)));
    welded_count = table.size();
    return ids;
}

// is_closed of a mesh whose indices are known to name positions.
bool closed_checked(const TriMesh& mesh) {
    std::size_t welded = 0;
    std::vector<std::uint32_t> ids = weld(mesh, welded);
    EdgeGroups edges(mesh, ids, welded);
    if (edges.any_degenerate()) return false;
    bool closed = true;
    edges.for_each([&closed](const std::uint64_t*, std::size_t count) { closed = closed && count == 2; });
    return closed;
}

struct Sums {
    double v = 0;
    double s[3] = {0, 0, 0};
    double xx = 0, yy = 0, zz = 0, xy = 0, yz = 0, xz = 0;
};

// Signed tetrahedra with the origin, each one's moments by Tonon's vertex-coordinate formulas (2004).
double pair_term(const Vec3& a, const Vec3& b, const Vec3& c, int i, int j) {
    double s = a[i] * a[j] + b[i] * b[j] + c[i] * c[j];
    double t = a[i] * b[j] + a[j] * b[i] + a[i] * c[j] + a[j] * c[i] + b[i] * c[j] + b[j] * c[i];
    return s / 60 + t / 120;
}

double square_term(const Vec3& a, const Vec3& b, const Vec3& c, int i) {
    double s = a[i] * a[i] + b[i] * b[i] + c[i] * c[i];
    double t = 2 * (a[i] * b[i] + a[i] * c[i] + b[i] * c[i]);
    return s / 60 + t / 120;
}

Sums signed_tetrahedron_sums(const TriMesh& mesh) {
    Sums sum;
    const std::size_t t_count = mesh.triangle_count();
    for (std::size_t t = 0; t < t_count; ++t) {
        const Vec3& a = mesh.positions[mesh.indices[3 * t]];
        const Vec3& b = mesh.positions[mesh.indices[3 * t + 1]];
        const Vec3& c = mesh.positions[mesh.indices[3 * t + 2]];
        double d = a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2]) +
                   a[2] * (b[0] * c[1] - b[1] * c[0]);
        sum.v += d / 6;
        for (int i = 0; i < 3; ++i) sum.s[i] += (a[i] + b[i] + c[i]) * (d / 24);
        sum.xx += d * square_term(a, b, c, 0);
        sum.yy += d * square_term(a, b, c, 1);
        sum.zz += d * square_term(a, b, c, 2);
        sum.xy += d * pair_term(a, b, c, 0, 1);
        sum.yz += d * pair_term(a, b, c, 1, 2);
        sum.xz += d * pair_term(a, b, c, 0, 2);
    }
    return sum;
}

}  // namespace

TriangleAdjacency triangle_adjacency(const TriMesh& mesh) {
    require_indices_in_range(mesh);
    TriangleAdjacency out;
    std::size_t welded = 0;
    out.vertex_ids = weld(mesh, welded);
    out.welded_count = welded;
    out.neighbors.resize(mesh.triangle_count());
    EdgeGroups edges(mesh, out.vertex_ids, welded);
    edges.for_each([&out](const std::uint64_t* entries, std::size_t count) {
        if (count != 2) return;
        std::uint32_t first = EdgeGroups::entry_of(entries[0]), second = EdgeGroups::entry_of(entries[1]);
        out.neighbors[first / 3][first % 3] = second / 3;
        out.neighbors[second / 3][second % 3] = first / 3;
    });
    return out;
}

bool is_closed(const TriMesh& mesh) {
    require_indices_in_range(mesh);
    return closed_checked(mesh);
}

MeshMassProperties mass_properties(const TriMesh& mesh, double density) {
    MeshMassProperties out;
    if (mesh.indices.size() < 3) {
        out.mass = density * 0.0;  // not 0: a NaN or infinite density still shows as NaN, a negative one as -0
        return out;
    }
    require_indices_in_range(mesh);
    const Sums sum = signed_tetrahedron_sums(mesh);
    const double s = sum.v < 0 ? -1.0 : 1.0;
    out.inverted = sum.v < 0;
    out.volume = s * sum.v;
    out.mass = density * out.volume;
    // Only a volume at or below epsilon leaves the centroid and inertia at
    // zero; a NaN volume carries on, so its NaN shows in every number.
    if (!(out.volume <= std::numeric_limits<double>::epsilon())) {
        const double m = out.mass;
        Vec3& c = out.centroid;
        for (int i = 0; i < 3; ++i) c[i] = (s * sum.s[i]) / out.volume;
        const double r = density * s;
        const double ixx = r * (sum.yy + sum.zz) - m * (c[2] * c[2] + c[1] * c[1]);
        const double iyy = r * (sum.xx + sum.zz) - m * (c[2] * c[2] + c[0] * c[0]);
        const double izz = r * (sum.xx + sum.yy) - m * (c[1] * c[1] + c[0] * c[0]);
        const double ixy = c[1] * (m * c[0]) - r * sum.xy;
        const double iyz = c[2] * (m * c[1]) - r * sum.yz;
        const double ixz = (m * c[2]) * c[0] - r * sum.xz;
        out.inertia = {{{ixx, ixy, ixz}, {ixy, iyy, iyz}, {ixz, iyz, izz}}};
    }
    out.closed = closed_checked(mesh);
    return out;
}

}  // namespace kalder
