/*
 * Holds the operations on TriMesh: checking a mesh, reading one triangle, unit normals, flattening
 * and affine moves. scaled_by_reciprocal_length is the shared normalizer behind face_normal,
 * unit_or_zero and transform's normals. from_triangles builds its mesh with flat_triangles and
 * then checks it with checked_new. flat_shaded rebuilds the mesh triangle by triangle through
 * triangle().
 */
#include "mesh/tri_mesh.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

#include "mesh/flat_build.hpp"

namespace kalder {

namespace {

// 3 x (2^20) indices: the first index count above the triangle limit.
constexpr std::size_t FIRST_INDEX_COUNT_OVER_LIMIT = 3 * (MAX_MESH_TRIANGLES + 1);

Vec3 scaled_by_reciprocal_length(const Vec3& v) {
    // A zero length gives an infinite inv and NaN gives a NaN inv, and both yield the zero vector.
    // Squares that overflow, such as (1e200, 0, 0), make the length infinite and inv 0, which also
    // yields zero.
    double inv = 1.0 / std::sqrt((v[0] * v[0] + v[1] * v[1]) + v[2] * v[2]);
    if (!(std::isfinite(inv) && inv > 0.0)) return {0.0, 0.0, 0.0};
    return {v[0] * inv, v[1] * inv, v[2] * inv};
}

}  // namespace

Vec3 unit_or_zero(const Vec3& v) { return scaled_by_reciprocal_length(v); }

Vec3 face_normal(const Vec3& a, const Vec3& b, const Vec3& c) {
    Vec3 e1{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    Vec3 e2{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    // The cross product e1 × e2 points outward for counter-clockwise corners. For a=(0,0,0),
    // b=(1,0,0), c=(0,1,0) it is (0,0,1).
    Vec3 n{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    return scaled_by_reciprocal_length(n);
}

std::expected<TriMesh, MeshError> checked_new(TriMesh mesh, std::string_view path) {
    const std::size_t index_count = mesh.indices.size();
    const std::size_t vertex_count = mesh.positions.size();
    // Rules are checked in order (triples, index range, normal count, size), and only the first
    // broken one is reported.
    if (index_count % 3 != 0) return std::unexpected(MeshError::index_count_not_multiple_of_three(index_count));
    for (std::uint32_t index : mesh.indices) {
        if (index >= vertex_count) return std::unexpected(MeshError::index_out_of_range(index, vertex_count));
    }
    if (!mesh.normals.empty() && mesh.normals.size() != vertex_count) {
        return std::unexpected(MeshError::normal_count_mismatch(mesh.normals.size(), vertex_count));
    }
    // The index count is a multiple of three here, so reaching 3 × (limit + 1) = 3,145,728 indices
    // means more than MAX_MESH_TRIANGLES triangles.
    if (index_count >= FIRST_INDEX_COUNT_OVER_LIMIT) {
        return std::unexpected(MeshError::too_many_triangles(path, index_count / 3));
    }
    return mesh;
}

std::array<Vec3, 3> triangle(const TriMesh& mesh, std::size_t i) {
    // A broken mesh raises here: an internal failure, reported as such.
    const std::size_t first = 3 * i;
    // The explicit check names the triangle in the message. The .at() calls also throw when an
    // index points past positions.
    if (i >= mesh.indices.size() / 3) throw std::out_of_range("triangle " + std::to_string(i) + " outside the mesh");
    return {mesh.positions.at(mesh.indices.at(first)), mesh.positions.at(mesh.indices.at(first + 1)),
            mesh.positions.at(mesh.indices.at(first + 2))};
}

void flat_shaded(TriMesh& mesh) {
    const std::size_t t = mesh.triangle_count();
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<std::uint32_t> indices;
    positions.reserve(3 * t);
    normals.reserve(3 * t);
    indices.reserve(3 * t);
    for (std::size_t i = 0; i < t; ++i) {
        auto [a, b, c] = triangle(mesh, i);
        Vec3 n = face_normal(a, b, c);
        positions.push_back(a);
        positions.push_back(b);
        positions.push_back(c);
        // All three fresh vertices carry the same face normal.
        normals.insert(normals.end(), 3, n);
    }
    // The new indices are 0, 1, 2, …, so triangle i uses vertices 3i, 3i+1 and 3i+2.
    for (std::size_t k = 0; k < 3 * t; ++k) indices.push_back(static_cast<std::uint32_t>(k));
    mesh.positions = std::move(positions);
    mesh.normals = std::move(normals);
    mesh.indices = std::move(indices);
}

std::expected<TriMesh, MeshError> from_triangles(std::vector<std::array<Vec3, 3>> triangles,
                                                 std::string_view path) {
    TriMesh mesh = flat_triangles(triangles.size(), [&triangles](std::size_t i) { return triangles[i]; });
    triangles = {};
    return checked_new(std::move(mesh), path);
}

void transform(TriMesh& mesh, const std::array<double, 16>& m) {
    auto linear = [&m](const Vec3& p) {
        return Vec3{(m[0] * p[0] + m[4] * p[1]) + m[8] * p[2], (m[1] * p[0] + m[5] * p[1]) + m[9] * p[2],
                    (m[2] * p[0] + m[6] * p[1]) + m[10] * p[2]};
    };
    for (Vec3& p : mesh.positions) {
        Vec3 l = linear(p);
        // The matrix is column-major: the linear part comes first, then the translation in
        // m[12..14] is added.
        p = {m[12] + l[0], m[13] + l[1], m[14] + l[2]};
    }
    // Normals get only the linear 3x3 part, with no translation, and are rescaled to unit length,
    // or to zero when degenerate.
    for (Vec3& n : mesh.normals) n = scaled_by_reciprocal_length(linear(n));
}

}  // namespace kalder
