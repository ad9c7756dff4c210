// The one triangle mesh type: what the readers produce, the hull builds, mass
// properties are computed from and the STL writer writes.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <string_view>
#include <vector>

#include "mesh/mesh_error.hpp"

namespace kalder {

using Vec3 = std::array<double, 3>;

// The largest triangle count a checked mesh may have (2^20 - 1).
inline constexpr std::uint64_t MAX_MESH_TRIANGLES = 1'048'575;

struct TriMesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;          // empty, or one per position
    std::vector<std::uint32_t> indices; // three per triangle, counter-clockwise seen from outside

    std::size_t triangle_count() const { return indices.size() / 3; }

    friend bool operator==(const TriMesh&, const TriMesh&) = default;
};

// The mesh when its indices come in triples, name existing positions, its
// normals are none or one per position and it has at most MAX_MESH_TRIANGLES
// triangles; otherwise the first broken rule. `path` names the mesh's file.
std::expected<TriMesh, MeshError> checked_new(TriMesh mesh, std::string_view path);

// An unwelded, flat-shaded mesh of the given triangles (three corners each),
// checked as by checked_new.
std::expected<TriMesh, MeshError> from_triangles(std::vector<std::array<Vec3, 3>> triangles,
                                                 std::string_view path);

// Replaces the mesh by its unwelded form: three fresh vertices per triangle,
// each carrying its triangle's face normal. A trailing incomplete triple of
// indices is dropped.
void flat_shaded(TriMesh& mesh);

// The corners of triangle i in winding order. An index outside the mesh is an
// internal failure (a checked mesh never has one).
std::array<Vec3, 3> triangle(const TriMesh& mesh, std::size_t i);

// The unit normal of triangle (a, b, c), or the zero vector when the triangle
// is degenerate or its corners overflow or are not finite.
Vec3 face_normal(const Vec3& a, const Vec3& b, const Vec3& c);

// v scaled by the reciprocal of its length, or the zero vector when that
// reciprocal is not a finite number greater than zero.
Vec3 unit_or_zero(const Vec3& v);

// Moves the mesh by a 4x4 matrix stored column by column (translation in
// m[12..14], bottom row ignored); normals are rotated by the same 3x3 block
// and made unit again.
void transform(TriMesh& mesh, const std::array<double, 16>& m);

}  // namespace kalder
