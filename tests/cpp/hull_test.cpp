#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "hull_reference.hpp"
#include "mesh/hull.hpp"
#include "mesh/mass_properties.hpp"

using namespace kalder;

namespace {

TriMesh points_mesh(std::vector<Vec3> points) {
    TriMesh mesh;
    mesh.positions = std::move(points);
    return mesh;
}

std::vector<Vec3> cube_corners() {
    return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
}

std::set<Vec3> vertex_set(const TriMesh& mesh) { return {mesh.positions.begin(), mesh.positions.end()}; }

// Every face's normal points away from the centre of the hull's vertices, and
// the hull is a closed surface of positive volume.
void expect_outward_closed(const TriMesh& hull) {
    Vec3 centre{0, 0, 0};
    for (const Vec3& p : hull.positions)
        for (int i = 0; i < 3; ++i) centre[i] += p[i] / static_cast<double>(hull.positions.size());
    for (std::size_t t = 0; t < hull.triangle_count(); ++t) {
        auto [a, b, c] = triangle(hull, t);
        Vec3 n = face_normal(a, b, c);
        double side = n[0] * (a[0] - centre[0]) + n[1] * (a[1] - centre[1]) + n[2] * (a[2] - centre[2]);
        EXPECT_GT(side, 0) << "triangle " << t;
    }
    MeshMassProperties props = mass_properties(hull, 1.0);
    EXPECT_TRUE(props.closed);
    EXPECT_FALSE(props.inverted);
}

std::vector<Vec3> random_points(std::uint32_t seed, std::size_t count, bool on_sphere) {
    std::mt19937_64 rng(seed);
    std::normal_distribution<double> gauss;
    std::uniform_real_distribution<double> uniform(0, 1);
    std::vector<Vec3> out;
    for (std::size_t i = 0; i < count; ++i) {
        Vec3 v{gauss(rng), gauss(rng), gauss(rng)};
        double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        double r = on_sphere ? 1.0 : std::cbrt(uniform(rng));
        out.push_back({3 + v[0] / len * r, -2 + v[1] / len * r * 0.5, 7 + v[2] / len * r * 2});
    }
    return out;
}

}  // namespace

TEST(ConvexHull, CubeCornersInAnyOrderGiveTwelveOutwardTriangles) {
    std::vector<Vec3> corners = cube_corners();
    for (int shuffle = 0; shuffle < 4; ++shuffle) {
        std::shuffle(corners.begin(), corners.end(), std::mt19937(shuffle));
        auto hull = convex_hull(points_mesh(corners));
        ASSERT_TRUE(hull) << hull.error().text();
        EXPECT_EQ(hull->positions.size(), 8u);
        EXPECT_EQ(hull->triangle_count(), 12u);
        EXPECT_TRUE(hull->normals.empty());
        expect_outward_closed(*hull);
        EXPECT_NEAR(mass_properties(*hull, 1.0).volume, 1.0, 1e-12);
    }
}

// A box twice as long in x: the first point with the smallest x starts the
// first pass, so a point listed first on the x = 0 side becomes a hull vertex.
TEST(ConvexHull, FlatVerticesAreDroppedAndCreasesKept) {
    const std::vector<Vec3> box{{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}, {0, 0, 1}, {2, 0, 1}, {0, 1, 1}, {2, 1, 1}};
    struct Case {
        const char* name;
        Vec3 first;
        std::size_t vertices, triangles;
    } cases[] = {
        // Its triangles all lie in the plane x = 0: flat, dropped by a second pass.
        {"face centre", {0, 0.5, 0.5}, 8, 12},
        // Its triangles lie in the planes x = 0 and z = 0: a crease, kept.
        {"edge midpoint", {0, 0.5, 0}, 9, 14},
    };
    for (const Case& c : cases) {
        std::vector<Vec3> points{c.first};
        points.insert(points.end(), box.begin(), box.end());
        auto hull = convex_hull(points_mesh(points));
        ASSERT_TRUE(hull) << c.name;
        EXPECT_EQ(hull->positions.size(), c.vertices) << c.name;
        EXPECT_EQ(hull->triangle_count(), c.triangles) << c.name;
        EXPECT_EQ(vertex_set(*hull).contains(c.first), c.vertices == 9) << c.name;
        expect_outward_closed(*hull);
        EXPECT_NEAR(mass_properties(*hull, 1.0).volume, 2.0, 1e-12) << c.name;
        auto literal = reference::convex_hull(points);
        EXPECT_EQ(hull->indices, literal->indices) << c.name;
        EXPECT_EQ(hull->positions, literal->positions) << c.name;
    }
}

TEST(ConvexHull, DegenerateInputsNameTheirReason) {
    std::vector<Vec3> hundred_copies(100, Vec3{1, 2, 3});
    std::vector<Vec3> on_a_line, on_a_plane;
    for (int i = 0; i < 10; ++i) {
        on_a_line.push_back({1.0 * i, 2.0 * i, -1.0 * i});
        on_a_plane.push_back({1.0 * (i % 3), 0.5 * i, 1.0 * (i % 3) + 0.5 * i});
    }
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<Vec3> points;
        const char* text;
    } cases[] = {
        {"empty", {}, "no convex hull: fewer than four distinct points"},
        {"three points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, "no convex hull: fewer than four distinct points"},
        {"one point repeated", hundred_copies, "no convex hull: fewer than four distinct points"},
        {"signed zeros are one point",
         {{0, 0, 0}, {-0.0, 0, 0}, {0, -0.0, -0.0}, {1, 0, 0}, {0, 1, 0}},
         "no convex hull: fewer than four distinct points"},
        {"infinite extent", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, inf}}, "no convex hull: fewer than four distinct points"},
        {"last coordinate NaN", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, nan}}, "no convex hull: fewer than four distinct points"},
        {"collinear", on_a_line, "no convex hull: all points are collinear"},
        {"coplanar", on_a_plane, "no convex hull: all points are coplanar"},
    };
    for (const Case& c : cases) {
        auto hull = convex_hull(points_mesh(c.points));
        ASSERT_FALSE(hull) << c.name;
        EXPECT_EQ(hull.error().kind, MeshErrorKind::NoConvexHull) << c.name;
        EXPECT_EQ(hull.error().text(), c.text) << c.name;
    }
}

TEST(ConvexHull, UsesEveryPositionOnceKeepingTheFirstSignedZero) {
    TriMesh mesh = points_mesh({{-0.0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 5, 5}});
    mesh.indices = {0, 2, 3};  // the last two positions belong to no triangle
    mesh.normals.assign(6, {0, 0, 1});
    auto hull = convex_hull(mesh);
    ASSERT_TRUE(hull);
    EXPECT_EQ(hull->positions.size(), 5u);
    EXPECT_EQ(hull->triangle_count(), 6u);
    bool negative_zero_kept = false;
    for (const Vec3& p : hull->positions) {
        EXPECT_FALSE(p[0] == 0 && p[1] == 0 && p[2] == 0 && !std::signbit(p[0]));
        negative_zero_kept = negative_zero_kept || (p[0] == 0 && std::signbit(p[0]));
    }
    EXPECT_TRUE(negative_zero_kept);
    expect_outward_closed(*hull);
}

// A NaN that the bounding-box comparisons do not catch (it is not the last
// value on its axis) would become a hull corner; an infinity behind it too.
TEST(ConvexHull, NonFiniteCoordinatesAnywhereFail) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (Vec3 odd : {Vec3{nan, 0.5, 0.5}, Vec3{0.5, -nan, 0.5}, Vec3{0.5, 0.5, inf}}) {
        std::vector<Vec3> points = cube_corners();
        points.insert(points.begin() + 1, Vec3{nan, nan, nan});
        points.insert(points.begin(), odd);
        auto hull = convex_hull(points_mesh(points));
        ASSERT_FALSE(hull);
        EXPECT_EQ(hull.error().text(), "no convex hull: fewer than four distinct points");
    }
}

TEST(ConvexHull, EqualsTheLiteralStepsOnRandomPoints) {
    struct Case {
        const char* name;
        std::vector<Vec3> points;
    };
    std::vector<Case> cases;
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        cases.push_back({"ball", random_points(seed, 3000, false)});
        cases.push_back({"sphere", random_points(seed + 10, 2000, true)});
    }
    // Sphere points around a dense interior, and a grid with many coplanar points.
    std::vector<Vec3> mixed = random_points(21, 1500, true);
    std::vector<Vec3> interior = random_points(22, 1500, false);
    for (Vec3& p : interior) p = {3 + (p[0] - 3) * 0.9, -2 + (p[1] + 2) * 0.9, 7 + (p[2] - 7) * 0.9};
    mixed.insert(mixed.end(), interior.begin(), interior.end());
    cases.push_back({"sphere and interior", mixed});
    // Far from the unit scale both ways.
    for (double scale : {1e60, 1e-60}) {
        std::vector<Vec3> scaled = random_points(31, 800, false);
        for (Vec3& p : scaled)
            for (double& c : p) c *= scale;
        cases.push_back({scale > 1 ? "huge coordinates" : "tiny coordinates", scaled});
    }
    // A thin lens far from the origin: faces of nearly one normal over a wide area.
    std::vector<Vec3> lens = random_points(51, 2500, true);
    for (Vec3& p : lens) p = {p[0] + 1000, p[1] - 5000, (p[2] - 7) * 0.005 + 2000};
    cases.push_back({"thin lens far away", lens});
    std::vector<Vec3> grid;
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y)
            for (int z = 0; z < 9; ++z) grid.push_back({0.25 * x, 0.5 * y - 1, 0.125 * z + 100});
    std::shuffle(grid.begin(), grid.end(), std::mt19937(5));
    cases.push_back({"grid", grid});

    for (const Case& c : cases) {
        auto fast = convex_hull(points_mesh(c.points));
        auto literal = reference::convex_hull(c.points);
        ASSERT_TRUE(fast) << c.name;
        ASSERT_TRUE(literal) << c.name;
        EXPECT_EQ(fast->positions, literal->positions) << c.name;
        EXPECT_EQ(fast->indices, literal->indices) << c.name;
        expect_outward_closed(*fast);
        // The same input always gives the same mesh.
        EXPECT_EQ(*convex_hull(points_mesh(c.points)), *fast) << c.name;
    }
}

// Beyond about 1e77 the squared length of a face's cross product overflows
// and faces lose their normals; such inputs still end, as the steps say.
TEST(ConvexHull, OverflowingCoordinatesEndAsTheLiteralStepsDo) {
    for (double scale : {1e200, 1e300}) {
        std::vector<Vec3> points = random_points(41, 300, false);
        for (Vec3& p : points)
            for (double& c : p) c *= scale;
        auto fast = convex_hull(points_mesh(points));
        auto literal = reference::convex_hull(points);
        ASSERT_EQ(fast.has_value(), literal.has_value()) << scale;
        if (fast) {
            EXPECT_EQ(fast->indices, literal->indices);
        } else {
            EXPECT_EQ(fast.error().text(), "no convex hull: " + literal.error());
        }
    }
}
