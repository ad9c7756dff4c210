#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "mesh/mass_properties.hpp"

using namespace kalder;

namespace {

using Tri = std::array<std::uint32_t, 3>;

TriMesh indexed(std::vector<Vec3> positions, const std::vector<Tri>& triangles) {
    TriMesh m;
    m.positions = std::move(positions);
    for (const Tri& t : triangles) m.indices.insert(m.indices.end(), t.begin(), t.end());
    return m;
}

const std::vector<Vec3> TETRA_CORNERS{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const std::vector<Tri> TETRA_OUT{{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};

std::vector<Tri> reversed(std::vector<Tri> triangles) {
    for (Tri& t : triangles) std::swap(t[1], t[2]);
    return triangles;
}

// The unit cube as 12 triangles over 8 shared corners, wound outward.
TriMesh cube(double size, const Vec3& corner) {
    std::vector<Vec3> p;
    for (int i = 0; i < 8; ++i)
        p.push_back({corner[0] + size * (i & 1), corner[1] + size * ((i >> 1) & 1), corner[2] + size * ((i >> 2) & 1)});
    return indexed(p, {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                       {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}});
}

void expect_inertia(const MeshMassProperties& m, double diagonal, double product, double tolerance) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(m.inertia[i][j], i == j ? diagonal : product, tolerance) << i << j;
}

}  // namespace

TEST(MassProperties, TetrahedronEitherWay) {
    for (bool inward : {false, true}) {
        TriMesh m = indexed(TETRA_CORNERS, inward ? reversed(TETRA_OUT) : TETRA_OUT);
        MeshMassProperties p = mass_properties(m, 1.0);
        EXPECT_DOUBLE_EQ(p.volume, 1.0 / 6);
        EXPECT_DOUBLE_EQ(p.mass, 1.0 / 6);
        for (double c : p.centroid) EXPECT_DOUBLE_EQ(c, 0.25);
        expect_inertia(p, 1.0 / 80, 1.0 / 480, 1e-15);
        EXPECT_TRUE(p.closed);
        EXPECT_EQ(p.inverted, inward);
    }
}

TEST(MassProperties, OpenAndDegenerateMeshes) {
    std::vector<Tri> three_faces(TETRA_OUT.begin(), TETRA_OUT.end() - 1);
    MeshMassProperties open = mass_properties(indexed(TETRA_CORNERS, three_faces), 2.0);
    EXPECT_FALSE(open.closed);
    // The three faces through the origin add no volume; the numbers are computed all the same.
    EXPECT_EQ(open.volume, 0.0);

    MeshMassProperties open_far = mass_properties(indexed(TETRA_CORNERS, {{1, 2, 3}}), 6.0);
    EXPECT_FALSE(open_far.closed);
    EXPECT_DOUBLE_EQ(open_far.volume, 1.0 / 6);
    EXPECT_DOUBLE_EQ(open_far.mass, 1.0);

    for (const TriMesh& tiny : {TriMesh{}, indexed(TETRA_CORNERS, {}), [] {
             TriMesh t = indexed(TETRA_CORNERS, {});
             t.indices = {0, 1};
             return t;
         }()}) {
        MeshMassProperties p = mass_properties(tiny, 5.0);
        EXPECT_EQ(p, MeshMassProperties{});
    }
    // Without triangles the mass is still density times zero, so a density
    // that is not a number, or infinite, is not hidden behind a zero mass.
    EXPECT_TRUE(std::isnan(mass_properties(TriMesh{}, std::numeric_limits<double>::quiet_NaN()).mass));
    EXPECT_TRUE(std::isnan(mass_properties(TriMesh{}, std::numeric_limits<double>::infinity()).mass));
    EXPECT_TRUE(std::signbit(mass_properties(TriMesh{}, -5.0).mass));

    // Two triangles back to back: closed, flat, no volume.
    MeshMassProperties flat = mass_properties(indexed(TETRA_CORNERS, {{0, 1, 2}, {0, 2, 1}}), 1.0);
    EXPECT_TRUE(flat.closed);
    EXPECT_EQ(flat.volume, 0.0);
    EXPECT_EQ(flat.centroid, (Vec3{0, 0, 0}));

    // A closed tetrahedron plus one triangle with two corners welded together.
    TriMesh with_sliver = indexed(TETRA_CORNERS, TETRA_OUT);
    with_sliver.positions.push_back({0, 0, 0});
    with_sliver.indices.insert(with_sliver.indices.end(), {1, 4, 0});
    EXPECT_FALSE(mass_properties(with_sliver, 1.0).closed);

    // A corner that is not a number makes the volume NaN: the centroid and
    // inertia say so instead of reading as a body at the origin.
    std::vector<Vec3> nan_corner = TETRA_CORNERS;
    nan_corner[3][2] = std::numeric_limits<double>::quiet_NaN();
    MeshMassProperties unknown = mass_properties(indexed(nan_corner, TETRA_OUT), 1.0);
    EXPECT_TRUE(std::isnan(unknown.volume));
    EXPECT_TRUE(std::isnan(unknown.mass));
    EXPECT_FALSE(unknown.inverted);
    for (double c : unknown.centroid) EXPECT_TRUE(std::isnan(c));
    for (const auto& row : unknown.inertia)
        for (double term : row) EXPECT_TRUE(std::isnan(term));
}

TEST(MassProperties, CubeAwayFromTheOriginAndUnwelded) {
    TriMesh c = cube(2.0, {10, -4, 3});
    MeshMassProperties p = mass_properties(c, 1000.0);
    EXPECT_NEAR(p.volume, 8.0, 1e-12);
    EXPECT_NEAR(p.mass, 8000.0, 1e-9);
    EXPECT_NEAR(p.centroid[0], 11, 1e-12);
    EXPECT_NEAR(p.centroid[1], -3, 1e-12);
    EXPECT_NEAR(p.centroid[2], 4, 1e-12);
    // m (a^2 + a^2) / 12 about the centroid, no products of inertia.
    expect_inertia(p, 8000.0 * 8 / 12, 0, 1e-8);
    EXPECT_TRUE(p.closed);

    flat_shaded(c);  // 36 separate corners: welding joins them again
    ASSERT_EQ(c.positions.size(), 36u);
    MeshMassProperties unwelded = mass_properties(c, 1000.0);
    EXPECT_TRUE(unwelded.closed);
    EXPECT_EQ(unwelded.volume, p.volume);
}

TEST(TriangleAdjacency, WeldsByBitsAndLinksOnlyPairs) {
    // Positions 0 and 3 differ only in the sign of a zero; 4 differs from 2 in the last bit.
    TriMesh m;
    m.positions = {{0, -0.0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, std::nextafter(1.0, 2.0), 0}};
    m.indices = {0, 1, 2, 3, 2, 1, 1, 4, 0};
    TriangleAdjacency a = triangle_adjacency(m);
    EXPECT_EQ(a.vertex_ids, (std::vector<std::uint32_t>{0, 1, 2, 0, 3}));
    EXPECT_EQ(a.welded_count, 4u);
    using N = std::optional<std::uint32_t>;
    // Edge 1-2 joins t0 and t1, edge 0-2 too; edge 0-1 lies on all three
    // triangles, so it links none; t2's other edges are boundaries.
    EXPECT_EQ(a.neighbors[0], (std::array<N, 3>{std::nullopt, 1u, 1u}));
    EXPECT_EQ(a.neighbors[1], (std::array<N, 3>{0u, 0u, std::nullopt}));
    EXPECT_EQ(a.neighbors[2], (std::array<N, 3>{std::nullopt, std::nullopt, std::nullopt}));
}

TEST(TriangleAdjacency, NonManifoldEdgesAndSelfNeighbours) {
    // Three triangles on the edge 0-1: none is linked across it.
    TriMesh fan = indexed({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}}, {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}});
    for (const auto& n : triangle_adjacency(fan).neighbors) EXPECT_FALSE(n[0].has_value());
    // A triangle listing the same edge twice is its own neighbour in both slots.
    TriangleAdjacency self = triangle_adjacency(indexed({{0, 0, 0}, {1, 0, 0}}, {{0, 1, 0}}));
    EXPECT_EQ(self.neighbors[0][0], 0u);
    EXPECT_EQ(self.neighbors[0][1], 0u);
    EXPECT_FALSE(self.neighbors[0][2].has_value());
}
