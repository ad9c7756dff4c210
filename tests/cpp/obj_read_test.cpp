/*
 * Tests read_obj_bytes, which parses OBJ text into one triangle mesh, or into an error whose text
 * begins with the name it is given. Polygons are fanned into triangles, and all objects and groups
 * join one mesh in file order. Normals given on every face are kept per corner and made unit
 * length. A single face without normals makes the whole file flat shaded, with three fresh
 * vertices per triangle. Errors are checked by their full messages; triangles past a fixed limit
 * are counted over the whole file and reported only when no other line fails.
 */
#include <gtest/gtest.h>

#include "mesh/mesh_read.hpp"

using namespace kalder;

namespace {

// Eight cube corners, then six normals; the first has length 2, so normalisation shows.
const std::string CUBE_POSITIONS =
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
    "vn 0 0 -2\nvn 0 0 1\nvn 0 -1 0\nvn 1 0 0\nvn 0 1 0\nvn -1 0 0\n";
// Six quads, each corner naming its side's normal.
const std::string CUBE_FACES =
    "f 1//1 4//1 3//1 2//1\nf 5//2 6//2 7//2 8//2\nf 1//3 2//3 6//3 5//3\n"
    "f 2//4 3//4 7//4 6//4\nf 3//5 4//5 8//5 7//5\nf 4//6 1//6 5//6 8//6\n";

// Returns "(read)" on success, so a case that wrongly succeeds fails with a readable mismatch.
std::string read_error(const std::string& text) {
    auto mesh = read_obj_bytes(text, "m.obj");
    return mesh ? "(read)" : mesh.error().text();
}

}  // namespace

TEST(ReadObj, CubeWithNormalsKeepsOneVertexPerPositionAndNormal) {
    auto mesh = read_obj_bytes("# a cube\nmtllib cube.mtl\no cube\nusemtl steel\ns off\n" + CUBE_POSITIONS + CUBE_FACES,
                               "cube.obj");
    ASSERT_TRUE(mesh) << mesh.error().text();
    // 8 corners × 3 faces each = 24: vertices are split by (position, normal) pair, so no vertex
    // is shared between faces.
    EXPECT_EQ(mesh->positions.size(), 24u);
    // Six quads, two triangles each.
    EXPECT_EQ(mesh->triangle_count(), 12u);
    ASSERT_EQ(mesh->normals.size(), 24u);
    EXPECT_EQ(mesh->normals[0], (Vec3{0, 0, -1}));  // made unit length
    // The first quad "1 4 3 2" becomes the fan (1, 4, 3), (1, 3, 2).
    EXPECT_EQ(std::vector<std::uint32_t>(mesh->indices.begin(), mesh->indices.begin() + 6),
              (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    // Vertices are numbered in order of first use, so output vertex 1 is OBJ corner 4, (0, 1, 0).
    EXPECT_EQ(mesh->positions[1], (Vec3{0, 1, 0}));
}

TEST(ReadObj, AFaceWithoutNormalsFlatShadesTheWholeFile) {
    std::string faces = CUBE_FACES;
    // Swaps the 21-character second face for one with no normals.
    faces.replace(faces.find("f 5//2 6//2 7//2 8//2"), 21, "f 5 6 7 8");
    auto mesh = read_obj_bytes(CUBE_POSITIONS + faces, "cube.obj");
    ASSERT_TRUE(mesh) << mesh.error().text();
    // 12 triangles × 3 corners = 36: flat shading gives each triangle its own vertices, including
    // faces that did name normals.
    EXPECT_EQ(mesh->positions.size(), 36u);
    EXPECT_EQ(mesh->normals.size(), 36u);
    // The winding 1, 4, 3 spans (0,1,0) then (1,1,0); their cross product is (0, 0, -1).
    EXPECT_EQ(mesh->normals[0], (Vec3{0, 0, -1}));  // the face's own normal
    // The last index is the last of the 36 corners.
    EXPECT_EQ(mesh->indices.back(), 35u);
}

TEST(ReadObj, ObjectsAndGroupsAreMergedInFileOrder) {
    // "g" starts a group, and "o empty" has no faces; the "l" and "p" elements add no triangles.
    const std::string text =
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n"
        "o first\nf 1 2 3\n"
        "g second\nf 4 -3 -2\nf 1 2 4\n"  // negative indices count back from the latest vertex
        "o empty\n"
        "l 1 2\np 3\n";
    auto mesh = read_obj_bytes(text, "two.obj");
    ASSERT_TRUE(mesh) << mesh.error().text();
    ASSERT_EQ(mesh->triangle_count(), 3u);
    // No normals anywhere: flat shaded, corners in order.
    EXPECT_EQ(mesh->positions[3], (Vec3{0, 0, 1}));
    // In "f 4 -3 -2" with four vertices, -3 is vertex 2 and -2 is vertex 3, so corners 3 and 4 are
    // vertices 4 and 2; corner 8 is the third triangle's vertex 4.
    EXPECT_EQ(mesh->positions[4], (Vec3{1, 0, 0}));
    EXPECT_EQ(mesh->positions[8], (Vec3{0, 0, 1}));
}

TEST(ReadObj, SecondObjectIndicesAreShiftedWhenNormalsAreKept) {
    const std::string text =
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\n"
        "o a\nf 1//1 2//1 3//1\n"
        "o b\nf 3//1 2//1 1//1\n";
    auto mesh = read_obj_bytes(text, "two.obj");
    ASSERT_TRUE(mesh) << mesh.error().text();
    // b's corners are appended after a's, so they run 3 to 5 even though they repeat a's
    // (position, normal) pairs.
    EXPECT_EQ(mesh->indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(mesh->positions[3], (Vec3{0, 1, 0}));
    EXPECT_EQ(mesh->normals.size(), 6u);
}

TEST(ReadObj, VertexForms) {
    // After "v", four numbers add a w divisor and six add a colour; "vt" takes one or three
    // values; "1/2/" leaves the normal slot empty, and corner forms may differ within a face.
    auto mesh = read_obj_bytes("v 0 0 0 2\nv 2 0 0 2\nv 0 4 0 2 \nv 1 1 1 0.5 0.5 0.5\nvt 0.5\nvt 0 1 0\n"
                               "f 1/1 2/2 3/1\nf 1/2/ 2 4\n",
                               "w.obj");
    ASSERT_TRUE(mesh) << mesh.error().text();
    EXPECT_EQ(mesh->positions[1], (Vec3{1, 0, 0}));  // divided by w
    EXPECT_EQ(mesh->positions[2], (Vec3{0, 2, 0}));
    EXPECT_EQ(mesh->positions[5], (Vec3{1, 1, 1}));  // a colour after the position is not used
}

TEST(ReadObj, FailuresAndTheirTexts) {
    const std::string tri = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    // After "v", 3, 4 and 6 numbers are accepted; 5, 7 and 9 are colour errors and 2 is a position
    // error. Index 0 is a parse error, while indices beyond the file are bounds errors, reported
    // separately for vertex, texcoord and normal.
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"empty file", "", "m.obj: no faces"},
        {"only positions", tri, "m.obj: no faces"},
        {"only points and lines", tri + "p 1\nl 1 2\n", "m.obj: no faces"},
        {"line not UTF-8", tri + "f 1 2 3 \xff\n", "m.obj: read error"},
        {"short position", "v 1 2\n", "m.obj: position parse error"},
        {"bad position", "v 1 2 z\n", "m.obj: position parse error"},
        {"w of zero", "v 1 2 3 0\n", "m.obj: scaling (w) by zero"},
        {"five components", "v 1 2 3 4 5\n", "m.obj: color parse error (too many or too few components)"},
        {"seven components", "v 1 2 3 4 5 6 7\n", "m.obj: color parse error (too many or too few components)"},
        {"many components", "v 1 2 3 4 5 6 7 8 9\n", "m.obj: color parse error (too many or too few components)"},
        {"bad normal", "vn 1 2\n", "m.obj: normal parse error"},
        {"bad texcoord", "vt 1 2 3 4\n", "m.obj: texcoord parse error"},
        {"many texcoords", "vt 1 2 3 4 5 6\n", "m.obj: texcoord parse error"},
        {"long normal", "vn 1 2 3 4 5\n", "m.obj: normal parse error"},
        {"bad face index", tri + "f 1 2 x\n", "m.obj: face parse error"},
        {"index zero", tri + "f 0 1 2\n", "m.obj: face parse error"},
        {"too many slashes", tri + "f 1/1/1/1 2 3\n", "m.obj: face parse error"},
        {"vertex index past the end", tri + "f 1 2 4\n", "m.obj: face vertex index out of bounds"},
        {"negative index before the start", tri + "f 1 2 -4\n", "m.obj: face vertex index out of bounds"},
        {"texcoord index", tri + "f 1/1 2 3\n", "m.obj: face texcoord index out of bounds"},
        {"normal index", tri + "f 1//1 2 3\n", "m.obj: face normal index out of bounds"},
        {"two corners", tri + "f 1 2\n", "m.obj: invalid polygon"},
        {"object without name", tri + "o\nf 1 2 3\n", "m.obj: invalid object name"},
        {"usemtl without name", tri + "usemtl\nf 1 2 3\n", "m.obj: material parse error"},
    };
    for (const Case& c : cases) EXPECT_EQ(read_error(c.text), c.message) << c.name;
}

TEST(ReadObj, HugeIndicesAllocateNothing) {
    // Indices are resolved against what the file holds; none sizes a list.
    EXPECT_EQ(read_error("v 0 0 0\nf 1 4294967295 99999999999999999999\n"), "m.obj: face vertex index out of bounds");
    EXPECT_EQ(read_error("v 0 0 0\nf 1 1 99999999999999999999\n"), "m.obj: face parse error");
}

TEST(ReadObj, TrianglesPastTheLimitAreCountedNotKept) {
    const std::string one = "v 0 0 0\n";
    std::string fan = "f";
    // A fan of 1048578 corners gives 1048576 triangles, one more than the limit.
    for (int k = 0; k < 1048575 + 3; ++k) fan += " 1";
    fan += "\n";
    std::string faces;
    // 1048575 one-triangle faces, exactly the limit.
    for (int k = 0; k < 1048575; ++k) faces += "f 1 1 1\n";
    const std::string over = " triangles, more than the 1048575 the viewport can pick";
    // Second case: 1048575 + 2 for the quad + 1048576 from the fan = 2097153, counted across
    // objects.
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    } cases[] = {
        {"one face", one + fan, "m.obj: 1048576" + over},
        {"faces of several objects, and more after the limit", one + "o a\n" + faces + "o b\nf 1 1 1 1\n" + fan,
         "m.obj: 2097153" + over},
        // The whole file is still read: a later failing line decides.
        {"a failure after the limit", one + fan + "f 1 1 x\n", "m.obj: face parse error"},
        {"a bad polygon after the limit", one + fan + "f 1 1\n", "m.obj: invalid polygon"},
    };
    for (const Case& c : cases) EXPECT_EQ(read_error(c.text), c.message) << c.name;

    // Exactly the limit is accepted.
    auto full = read_obj_bytes(one + faces, "m.obj");
    ASSERT_TRUE(full) << full.error().text();
    EXPECT_EQ(full->triangle_count(), 1048575u);
}
