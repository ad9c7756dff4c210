/*
 * Tests the triangle mesh helpers: the order of checked_new's checks and its triangle cap, the
 * text of each MeshError, flat shading, building a mesh from loose triangles, face normals,
 * reading one triangle's corners, and applying a 4x4 matrix. Most meshes come from mesh_of, which
 * puts vertex i at x = i. A corner's x coordinate therefore equals its vertex index, and the
 * triangle test reads corners back that way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "mesh/tri_mesh.hpp"

using namespace kalder;

namespace {

// Builds a mesh with `positions` vertices at (i, 0, 0), `normals` copies of (0, 0, 1) and the
// given indices. The normal count is set apart from the vertex count, so a case can give a
// mismatched count on purpose.
TriMesh mesh_of(std::size_t positions, std::vector<std::uint32_t> indices, std::size_t normals = 0) {
    TriMesh m;
    for (std::size_t i = 0; i < positions; ++i) m.positions.push_back({double(i), 0, 0});
    m.normals.assign(normals, {0, 0, 1});
    m.indices = std::move(indices);
    return m;
}

}  // namespace

// The cases also fix the order of the checks. In {0, 1, 2, 4}, index 4 is also out of range, but
// the count error is reported. With both a bad index and too few normals, the index error wins.
// With indices 9 then 7, the first bad index is the one named.
TEST(CheckedNew, ReportsTheFirstBrokenRule) {
    struct Case {
        TriMesh mesh;
        const char* text;  // nullptr: accepted
    } cases[] = {
        {mesh_of(0, {}), nullptr},
        {mesh_of(3, {}), nullptr},
        {mesh_of(3, {0, 1, 2}, 3), nullptr},
        {mesh_of(3, {0, 1, 2, 4}), "index count 4 is not a multiple of three"},
        {mesh_of(3, {0, 1, 7}), "index 7 out of range for 3 vertices"},
        {mesh_of(3, {9, 1, 7}), "index 9 out of range for 3 vertices"},
        {mesh_of(3, {0, 1, 2}, 2), "2 normals for 3 vertices (expected none or one per vertex)"},
        {mesh_of(3, {0, 1, 7}, 2), "index 7 out of range for 3 vertices"},
    };
    // The loop takes each case by non-const reference because its mesh is moved into checked_new.
    // The copy taken first is what an accepted result must equal, unchanged.
    for (Case& c : cases) {
        TriMesh copy = c.mesh;
        auto checked = checked_new(std::move(c.mesh), "a.stl");
        if (!c.text) {
            ASSERT_TRUE(checked) << checked.error().text();
            EXPECT_EQ(*checked, copy);
        } else {
            // These rule errors carry an empty path even though a file name is passed, so their
            // text has no path prefix. The triangle-limit error below does carry its path.
            ASSERT_FALSE(checked) << c.text;
            EXPECT_EQ(checked.error().text(), c.text);
            EXPECT_EQ(checked.error().path, "");
        }
    }
}

// Only the triangle count is capped: 3 * MAX_MESH_TRIANGLES indices, all 0, are accepted, so
// triangles with repeated corners pass here.
TEST(CheckedNew, AllowsAtMostTheTriangleLimit) {
    TriMesh at_limit = mesh_of(3, {});
    at_limit.indices.assign(3 * MAX_MESH_TRIANGLES, 0);
    EXPECT_TRUE(checked_new(at_limit, "big.stl"));

    // One more triangle makes 1048576, one past the 1048575 named in the message.
    at_limit.indices.insert(at_limit.indices.end(), {0, 1, 2});
    // The path holds a byte that is not valid UTF-8. The expected text keeps the rest of the path
    // and the `path: ` prefix, with that byte shown as a three-byte sequence.
    auto over = checked_new(std::move(at_limit), std::string("dir/\xff.stl"));
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().kind, MeshErrorKind::TooManyTriangles);
    EXPECT_EQ(over.error().number, 1048576u);
    EXPECT_EQ(over.error().text(), "dir/\xEF\xBF\xBD.stl: 1048576 triangles, more than the 1048575 the viewport can pick");
}

// Io and format errors are prefixed by their path. unsupported_format puts a dot before the
// extension even when the extension is empty, giving ".". Index and normal errors have no path.
TEST(MeshErrorText, EveryVariantHasItsMessage) {
    struct Case {
        MeshError error;
        const char* text;
    } cases[] = {
        {MeshError::io("/m/a.stl", "No such file or directory (os error 2)"),
         "/m/a.stl: No such file or directory (os error 2)"},
        {MeshError::format("a.obj", "no faces"), "a.obj: no faces"},
        {MeshError::unsupported_format("Part.PLY", "ply"),
         "Part.PLY: unsupported format \".ply\" (STL and OBJ are supported)"},
        {MeshError::unsupported_format("noext", ""), "noext: unsupported format \".\" (STL and OBJ are supported)"},
        {MeshError::index_count_not_multiple_of_three(4), "index count 4 is not a multiple of three"},
        {MeshError::index_out_of_range(4294967295u, 3), "index 4294967295 out of range for 3 vertices"},
        {MeshError::normal_count_mismatch(2, 3), "2 normals for 3 vertices (expected none or one per vertex)"},
        {MeshError::no_convex_hull("all points are coplanar"), "no convex hull: all points are coplanar"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.error.text(), c.text);
}

// Each complete triangle gets three new vertices, indexed 0..n-1, all carrying the triangle's face
// normal. The 13 indices make four triangles, hence 12 vertices. Triangle 0,1,2 lies in z = 0, so
// its normal is +z. For 0,3,1 the cross product (0,0,2)×(2,0,0) = (0,4,0), so its normal is +y.
// Triangle 0,4,4 repeats a corner and 0,1,5 has a NaN corner; both get the zero normal.
TEST(FlatShaded, GivesEachTriangleItsOwnVerticesAndFaceNormal) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TriMesh m;
    m.positions = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {1, 1, 1}, {nan, 0, 0}};
    m.normals.assign(6, {9, 9, 9});                // stored normals are discarded
    m.indices = {0, 1, 2, 0, 3, 1, 0, 4, 4, 0, 1, 5, 0};  // a trailing lone index is dropped
    flat_shaded(m);
    ASSERT_EQ(m.positions.size(), 12u);
    EXPECT_EQ(m.normals.size(), 12u);
    std::vector<std::uint32_t> expected_indices(12);
    for (std::uint32_t i = 0; i < 12; ++i) expected_indices[i] = i;
    EXPECT_EQ(m.indices, expected_indices);
    // Vertex 3 is the first corner of triangle 1, a copy of old vertex 0. Vertex 4 is its second
    // corner, old vertex 3.
    EXPECT_EQ(m.positions[3], (Vec3{0, 0, 0}));
    EXPECT_EQ(m.positions[4], (Vec3{0, 0, 2}));
    const Vec3 zero{0, 0, 0};
    const Vec3 expected_normals[] = {{0, 0, 1}, {0, 1, 0}, zero, zero};  // degenerate, then non-finite
    for (int t = 0; t < 4; ++t)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(m.normals[3 * t + k], expected_normals[t]) << t;
}

// Corners are kept in the order given. Reversing the second triangle's winding flips its normal
// from +z to -z.
TEST(FromTriangles, CornersInOrderWithFaceNormals) {
    auto m = from_triangles({{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}}}, "t.stl");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->positions, (std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}}));
    EXPECT_EQ(m->normals[0], (Vec3{0, 0, 1}));
    EXPECT_EQ(m->normals[5], (Vec3{0, 0, -1}));
    EXPECT_EQ(m->indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
}

TEST(FaceNormal, MultipliesByTheReciprocalLength) {
    // A tiny triangle whose squared cross product underflows has no normal.
    EXPECT_EQ(face_normal({0, 0, 0}, {1e-200, 0, 0}, {0, 1e-200, 0}), (Vec3{0, 0, 0}));
    // Huge corners overflow the squared length: no normal either.
    EXPECT_EQ(face_normal({0, 0, 0}, {1e200, 0, 0}, {0, 1e200, 0}), (Vec3{0, 0, 0}));
    // (3,0,0)×(0,0,7) = (0, -21, 0) with length 21, so scaling by 1/21 gives exactly (0, -1, 0).
    Vec3 n = face_normal({0, 0, 0}, {3, 0, 0}, {0, 0, 7});
    EXPECT_EQ(n, (Vec3{0, -1, 0}));
}

TEST(Triangle, ReadsCornersAndRefusesABrokenMesh) {
    TriMesh m = mesh_of(3, {2, 0, 1, 0, 1, 5});
    // Indices 2, 0, 1 come back as corners with x = 2, 0, 1. The corners follow the index order,
    // not the vertex order.
    auto [a, b, c] = triangle(m, 0);
    EXPECT_EQ(a[0], 2);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(c[0], 1);
    EXPECT_THROW(triangle(m, 1), std::out_of_range);  // index 5 names no position
    EXPECT_THROW(triangle(m, 2), std::out_of_range);  // no such triangle
}

TEST(Transform, MovesPositionsAndRenormalisesNormals) {
    TriMesh m;
    m.positions = {{1, 2, 3}};
    m.normals = {{0, 0, 1}};
    m.indices = {0, 0, 0};
    // Column-major: scale x by 2, swap y and z (y' = z, z' = y), translate (10, 20, 30).
    std::array<double, 16> matrix{2, 0, 0, 99, 0, 0, 1, 99, 0, 1, 0, 99, 10, 20, 30, 99};
    transform(m, matrix);
    EXPECT_EQ(m.positions[0], (Vec3{12, 23, 32}));
    EXPECT_EQ(m.normals[0], (Vec3{0, 1, 0}));
    EXPECT_EQ(m.indices, (std::vector<std::uint32_t>{0, 0, 0}));

    // A linear part of all zeros sends every position to the translation (5, 6, 7). The normal,
    // now of zero length, comes out as the zero vector.
    std::array<double, 16> collapse{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 6, 7, 1};
    transform(m, collapse);
    EXPECT_EQ(m.positions[0], (Vec3{5, 6, 7}));
    EXPECT_EQ(m.normals[0], (Vec3{0, 0, 0}));

    // A mesh without normals still has none after transform.
    TriMesh bare;
    bare.positions = {{1, 1, 1}};
    transform(bare, matrix);
    EXPECT_TRUE(bare.normals.empty());
}
