/*
 * Checks write_binary_stl's output byte by byte: the 80-byte zero header, the little-endian count,
 * and 50-byte records. Each record holds a normal computed from its corners, the corners narrowed
 * to f32, and zero attribute bytes. A final round trip through read_stl_bytes shows the written
 * file reads back at f32 precision.
 */
#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include "mesh/mesh_read.hpp"
#include "mesh/stl_write.hpp"

using namespace kalder;

namespace {

float f32_at(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    // Assembles the four bytes from the highest address down, so the byte at `at` ends lowest,
    // matching little-endian storage.
    for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<std::uint8_t>(bytes[at + k]);
    return std::bit_cast<float>(v);
}

}  // namespace

TEST(WriteBinaryStl, EmptyMeshIsHeaderAndZeroCount) {
    TriMesh lone_pair;
    lone_pair.positions = {{0, 0, 0}};
    // Two indices make no full triangle, so no record is written.
    lone_pair.indices = {0, 0};
    for (const TriMesh& m : {TriMesh{}, lone_pair}) EXPECT_EQ(write_binary_stl(m), std::string(84, '\0'));
}

TEST(WriteBinaryStl, RecordsCarryFaceNormalsAndF32Corners) {
    TriMesh m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 2, 2}, {0.1, 1e39, -1e39}};
    // These stored normals are deliberately wrong; the expected bytes show that normals are
    // recomputed from the corners.
    m.normals.assign(5, {1, 0, 0});  // never written
    m.indices = {0, 1, 2, 0, 3, 3, 0, 1, 4};
    std::string bytes = write_binary_stl(m);
    ASSERT_EQ(bytes.size(), 84u + 3 * 50);
    EXPECT_EQ(bytes.substr(80, 4), std::string("\x03\0\0\0", 4));
    const float expected[] = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    // The first record's 12 floats: normal (0,0,1), then the three corners.
    for (int k = 0; k < 12; ++k) EXPECT_EQ(f32_at(bytes, 84 + 4 * k), expected[k]) << k;
    // The attribute bytes follow the 48 bytes of floats, at 84 + 48.
    EXPECT_EQ(bytes.substr(132, 2), std::string("\0\0", 2));
    // The second triangle repeats a corner, so it has no area and its normal is written as zeros.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(f32_at(bytes, 134 + 4 * k), 0.0f);  // degenerate: zero normal
    // Beyond the f32 range: infinities; 0.1 rounded to the nearest f32.
    EXPECT_EQ(f32_at(bytes, 184 + 12 + 24), 0.1f);
    EXPECT_EQ(f32_at(bytes, 184 + 12 + 28), std::numeric_limits<float>::infinity());
    EXPECT_EQ(f32_at(bytes, 184 + 12 + 32), -std::numeric_limits<float>::infinity());

    // Read back: the same triangles at f32 precision.
    TriMesh finite;
    finite.positions = {{0.1, 0.2, 0.3}, {1, 0, 0}, {0, 1, 0}};
    finite.indices = {0, 1, 2};
    auto back = read_stl_bytes(write_binary_stl(finite), "w.stl");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->positions[0], (Vec3{double(0.1f), double(0.2f), double(0.3f)}));
    EXPECT_EQ(back->positions[2], (Vec3{0, 1, 0}));
}
