/*
 * Tests the mesh store. load_mesh_store reads each mesh that a visual or collision geom uses,
 * keeps the parsed meshes by id, and records one failure per unreadable asset in ascending mesh id
 * order. add_to_mesh_store fills an existing store from a chosen id set and does not revisit ids
 * it has already loaded or failed, so completing a store gives the same failures as one whole
 * load. apply_fix_up is checked to scale and rotate positions, to turn normals without rescaling
 * them, and to hand positions back unchanged at unit scale with no rotation.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/mesh_store.hpp"
#include "core/used_meshes.hpp"
#include "mesh/stl_write.hpp"
#include "solid_fixtures.hpp"
#include "test_support.hpp"

using namespace kalder;
using namespace kalder::testing;

namespace {

class MeshStoreTest : public TempDirTest {
protected:
    // Writes the mesh as binary STL into the test directory and returns the full path, ready to
    // put in an asset.
    std::string write_stl(const std::string& name, const TriMesh& mesh) {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << write_binary_stl(mesh);
        return path;
    }

};

// The hash is left at 0; scale and the optional rotation are the fields apply_fix_up works from.
MeshAsset asset(std::string path, double scale = 1.0, std::optional<Quat> fix_up = std::nullopt) {
    return MeshAsset{std::move(path), 0, scale, fix_up};
}

// A geom with the given id that uses mesh id mesh, its other fields defaulted.
Geom geom(std::uint32_t id, std::uint32_t mesh) { return Geom{GeomId{id}, MeshId{mesh}, {}, {}}; }

// By default the collision follows the visuals, so these meshes count as used through the visuals
// alone.
Link link_with(std::vector<Geom> visuals, CollisionPolicy collision = SameAsVisual{}) {
    Link link;
    link.name = "l";
    link.visuals = std::move(visuals);
    link.collision = std::move(collision);
    return link;
}

// Each failure's rendered text in store order, for whole-string comparisons.
std::vector<std::string> failure_texts(const MeshStore& store) {
    std::vector<std::string> out;
    for (const auto& failure : store.failures) out.push_back(failure.text());
    return out;
}

}  // namespace

TEST_F(MeshStoreTest, LoadsEveryUsedMeshOnceAndRecordsFailures) {
    Robot robot = new_robot("r");
    const std::string tetra = write_stl("tetra.stl", fixtures::unit_tetrahedron());
    const std::string cube = write_stl("cube.stl", fixtures::box({0, 0, 0}, {1, 1, 1}));
    robot.assets[MeshId{1}] = asset(tetra);
    robot.assets[MeshId{2}] = asset(dir + "/missing.stl");
    robot.assets[MeshId{3}] = asset(cube);
    robot.assets[MeshId{4}] = asset(dir + "/unused.stl");  // no geom: never read
    robot.assets[MeshId{5}] = asset(dir + "/only_collision.stl");
    // Two links share m1; m2 is missing; m3 only in a Meshes collision; g9 names no asset.
    robot.links[LinkId{10}] = link_with({geom(11, 3), geom(12, 1)});
    // The Meshes collision uses mesh 5 and mesh 77, which has no asset; with one failure expected,
    // an id without an asset yields neither a mesh nor a failure.
    robot.links[LinkId{20}] = link_with({geom(21, 1), geom(22, 2)}, Meshes{{geom(23, 5), geom(24, 77)}});
    // Written after the assets are registered; only the load reads it.
    write_stl("only_collision.stl", fixtures::box({0, 0, 0}, {2, 2, 2}));

    const MeshStore store = load_mesh_store(robot);
    // Three meshes: 1 (used by two links, loaded once), 3 and 5; mesh 4 is unused and mesh 2
    // fails.
    ASSERT_EQ(store.meshes.size(), 3u);
    EXPECT_TRUE(store.meshes.contains(MeshId{1}));
    EXPECT_TRUE(store.meshes.contains(MeshId{3}));
    EXPECT_TRUE(store.meshes.contains(MeshId{5}));
    // The unit tetrahedron has four triangles.
    EXPECT_EQ(store.meshes.at(MeshId{1})->triangle_count(), 4u);
    ASSERT_EQ(store.failures.size(), 1u);
    const MeshLoadFailure& failure = store.failures[0];
    EXPECT_EQ(failure.mesh, MeshId{2});
    EXPECT_EQ(failure.label, dir + "/missing.stl");
    // The label, then the reader's message, which names the path again.
    EXPECT_EQ(failure_texts(store)[0].rfind("mesh " + dir + "/missing.stl: " + dir + "/missing.stl: ", 0), 0u)
        << failure_texts(store)[0];
}

TEST_F(MeshStoreTest, FailuresInAscendingMeshOrder) {
    Robot robot = new_robot("r");
    robot.assets[MeshId{8}] = asset(dir + "/b.stl");
    // Inserted as 8 then 3, and the geoms name 8 first, yet 3's failure is listed first: failures
    // follow mesh id.
    robot.assets[MeshId{3}] = asset(dir + "/a.ply");
    robot.links[LinkId{1}] = link_with({geom(2, 8), geom(4, 3)});
    const auto texts = failure_texts(load_mesh_store(robot));
    ASSERT_EQ(texts.size(), 2u);
    // The .ply extension is refused with the full message naming the formats that are supported.
    EXPECT_EQ(texts[0], "mesh " + dir + "/a.ply: " + dir + "/a.ply: unsupported format \".ply\" (STL and OBJ are supported)");
    // b.stl does not exist; only the prefix is checked because the OS message follows it.
    EXPECT_EQ(texts[1].rfind("mesh " + dir + "/b.stl: ", 0), 0u);
}

TEST_F(MeshStoreTest, CompletingAStoreGivesTheWholeStoreReadingNoFileTwice) {
    Robot robot = new_robot("r");
    const std::string cube = write_stl("cube.stl", fixtures::box({0, 0, 0}, {1, 1, 1}));
    robot.assets[MeshId{2}] = asset(dir + "/a.ply");
    robot.assets[MeshId{5}] = asset(cube);
    robot.assets[MeshId{8}] = asset(dir + "/b.stl");
    robot.links[LinkId{1}] = link_with({geom(3, 8), geom(4, 5)});
    robot.links[LinkId{6}] = link_with({geom(7, 2)});
    const auto whole = failure_texts(load_mesh_store(robot));

    MeshStore store;
    // Asks only for 5 and 8: 5 loads, 8 fails, and 2 is not yet requested.
    add_to_mesh_store(store, robot, {MeshId{5}, MeshId{8}});
    ASSERT_EQ(store.meshes.size(), 1u);
    ASSERT_EQ(failure_texts(store).size(), 1u);
    // Loaded once: a file gone since is not looked at again.
    std::filesystem::remove(cube);
    // used_mesh_ids also names 2, the only id still new; the cube's removal shows 5 is kept rather
    // than read again.
    add_to_mesh_store(store, robot, used_mesh_ids(robot));
    EXPECT_TRUE(store.meshes.contains(MeshId{5}));
    // Equal to the whole load, with 2's failure placed before 8's even though 8 failed in the
    // earlier call.
    EXPECT_EQ(failure_texts(store), whole);
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_EQ(whole[0].rfind("mesh " + dir + "/a.ply: ", 0), 0u);
}

TEST(ApplyFixUp, ScaleAndRotation) {
    // A box away from the origin, so a fix-up turning or scaling about any other point would show.
    const TriMesh box = fixtures::box({1, 2, 3}, {2, 4, 6});
    struct Case {
        const char* name;
        MeshAsset asset;
        Mat3 expected;  // applied to each position
    };
    // The quaternion (0, 0, kHalf, kHalf) is a quarter turn about z, taking x to y; "both" is that
    // turn scaled by 2.
    const Case cases[] = {
        {"millimetres", asset("", 0.001), {{{0.001, 0, 0}, {0, 0.001, 0}, {0, 0, 0.001}}}},
        {"quarter turn about z", asset("", 1.0, Quat{0, 0, kHalf, kHalf}), {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}},
        {"both", asset("", 2.0, Quat{0, 0, kHalf, kHalf}), {{{0, -2, 0}, {2, 0, 0}, {0, 0, 2}}}},
        // Not normalised: 1 - 2(0 + 0) is still the identity.
        {"quaternion (0, 0, 0, 2)", asset("", 1.0, Quat{0, 0, 0, 2}), {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    };
    for (const Case& c : cases) {
        const TriMesh moved = apply_fix_up(box, c.asset);
        ASSERT_EQ(moved.positions.size(), box.positions.size());
        // Fix-up moves positions only; the triangle indices stay as they were.
        EXPECT_EQ(moved.indices, box.indices);
        for (std::size_t v = 0; v < box.positions.size(); ++v) {
            const Vec3& p = box.positions[v];
            for (int i = 0; i < 3; ++i) {
                const double expected = c.expected[i][0] * p[0] + c.expected[i][1] * p[1] + c.expected[i][2] * p[2];
                EXPECT_NEAR(moved.positions[v][i], expected, 1e-12) << c.name << " vertex " << v << " axis " << i;
            }
        }
    }
}

TEST(ApplyFixUp, NormalsTurnAndStayUnit) {
    TriMesh shaded = fixtures::box({0, 0, 0}, {1, 1, 1});
    flat_shaded(shaded);
    // The 0.001 scale must not shrink normals: the expected normal is only the quarter turn, (x,
    // y, z) becoming (-y, x, z).
    const TriMesh moved = apply_fix_up(shaded, asset("", 0.001, Quat{0, 0, kHalf, kHalf}));
    ASSERT_EQ(moved.normals.size(), shaded.normals.size());
    for (std::size_t v = 0; v < shaded.normals.size(); ++v) {
        const Vec3& n = shaded.normals[v];
        const Vec3 expected{-n[1], n[0], n[2]};
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(moved.normals[v][i], expected[i], 1e-12);
    }
}

TEST(ApplyFixUp, UnitScaleWithoutRotationIsUntouched) {
    // Coordinates that any arithmetic would disturb come back bit for bit.
    TriMesh odd{{{0.1, -0.0, 1e-310}, {NAN, 3, 4}, {5, 6, 7}}, {}, {0, 1, 2}};
    // Scale exactly 1 with no rotation: -0.0 keeps its sign, the subnormal 1e-310 its value, and
    // NaN stays NaN.
    const TriMesh same = apply_fix_up(odd, asset("", 1.0));
    EXPECT_TRUE(std::signbit(same.positions[0][1]));
    EXPECT_EQ(same.positions[0][2], 1e-310);
    EXPECT_TRUE(std::isnan(same.positions[1][0]));
    EXPECT_EQ(same.positions[2], odd.positions[2]);
}
