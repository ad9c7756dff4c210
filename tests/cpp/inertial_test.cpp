/*
 * Tests how a link's mass properties come from its visual meshes and its density. `link_density`
 * picks a density from an override or a named material. `geom_mass_properties` integrates one mesh
 * and moves the result into the link frame by the geom's pose. `combine_mass_properties` merges
 * bodies about their joint centre of mass. `link_mass_properties` applies the link's inertial
 * spec: Computed, Hybrid or Override. The meshes and materials are rebuilt on each call, and
 * results are compared term by term with an absolute tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "core/inertial.hpp"
#include "core/json/json_number.hpp"
#include "solid_fixtures.hpp"
#include "test_support.hpp"

using namespace kalder;
using namespace kalder::testing;

namespace {

void expect_near(const MassProperties& actual, const MassProperties& expected, const char* what) {
    const double tol = 1e-12;
    EXPECT_NEAR(actual.mass, expected.mass, tol) << what;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual.com[i], expected.com[i], tol) << what << " com " << i;
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(actual.inertia[i], expected.inertia[i], tol) << what << " inertia " << i;
}

// Gives "(no error)" on success so that a failed expectation still prints a string; otherwise it
// gives the error's message.
std::string error_text(const auto& result) { return result ? std::string("(no error)") : result.error().message(); }

// The pose defaults to identity and the last member is value-initialized.
Geom geom(std::uint32_t id, std::uint32_t mesh, Pose pose = {}) { return Geom{GeomId{id}, MeshId{mesh}, pose, {}}; }

Link link_with(std::vector<Geom> visuals, InertialSpec spec, std::optional<std::string> material) {
    Link link;
    link.name = "part";
    link.visuals = std::move(visuals);
    link.inertial = std::move(spec);
    link.material = std::move(material);
    return link;
}

// Meshes m1: tetrahedron, m2: open tetrahedron, m3: unit cube at the origin.
LoadedMeshes meshes() {
    LoadedMeshes out;
    // Geoms share each mesh through a pointer to const, so no test can alter it.
    out.emplace(MeshId{1}, std::make_shared<const TriMesh>(fixtures::unit_tetrahedron()));
    out.emplace(MeshId{2}, std::make_shared<const TriMesh>(fixtures::open_tetrahedron()));
    out.emplace(MeshId{3}, std::make_shared<const TriMesh>(fixtures::box({0, 0, 0}, {1, 1, 1})));
    return out;
}

MaterialMap materials() {
    MaterialMap out;
    out["steel"] = Material{8000.0, {0.5f, 0.5f, 0.5f, 1.0f}};
    // Density 1 makes a geom's mass equal to its volume.
    out["unit"] = Material{1.0, {1, 1, 1, 1}};
    return out;
}

// The tetrahedron's numbers at density rho, about its centroid.
MassProperties tetrahedron(double rho) {
    // Volume 1/6 gives mass rho/6. At rho = 2 this is mass 1/3, diagonal terms 1/40 and products
    // 1/240, each stored with a positive sign.
    const double m = rho / 6, p = rho / 480, d = rho / 80;
    return {m, {0.25, 0.25, 0.25}, {d, p, p, p, d, p, p, p, d}};
}

}  // namespace

TEST(LinkDensity, OverrideThenMaterial) {
    struct Case {
        const char* name;
        Link link;
        std::string expected;  // the density, or the error's message
    };
    // An override is returned even when negative or when the material is unknown. Only without an
    // override is the material looked up, and its name must match byte for byte.
    const Case cases[] = {
        {"override without material", link_with({}, Computed{2.5}, std::nullopt), "2.5"},
        {"override wins over an unknown material", link_with({}, Computed{-3}, "unobtainium"), "-3"},
        {"material", link_with({}, Computed{}, "steel"), "8000"},
        {"no material, no override", link_with({}, Computed{}, std::nullopt), "no material and no density override"},
        {"unknown material", link_with({}, Computed{}, "unobtainium"), "unknown material \"unobtainium\""},
        {"Hybrid takes the material", link_with({}, Hybrid{1}, "unit"), "1"},
        {"Override without material", link_with({}, Override{}, std::nullopt), "no material and no density override"},
        {"names compare as bytes", link_with({}, Computed{}, "Steel"), "unknown material \"Steel\""},
    };
    for (const Case& c : cases) {
        // Successes print through `plain_f64_text`, so a density of 8000.0 compares as "8000".
        const auto density = link_density(c.link, materials());
        EXPECT_EQ(density ? plain_f64_text(*density) : density.error().message(), c.expected)
            << c.name;
    }
}

TEST(GeomMassProperties, SolidMovedIntoTheLinkFrame) {
    struct Case {
        const char* name;
        Pose pose;
        MassProperties expected;
    };
    const MassProperties at_origin = tetrahedron(2);
    // At density 2, p = 1/240 and d = 1/40. A translation by (1, -2, 3) moves the centroid from
    // 0.25 on each axis to (1.25, -1.75, 3.25) and leaves the tensor unchanged.
    const double m = at_origin.mass, p = 2.0 / 480, d = 2.0 / 80;
    const Case cases[] = {
        {"identity", Pose{}, at_origin},
        {"translation", Pose{{1, -2, 3}, {0, 0, 0, 1}}, {m, {1.25, -1.75, 3.25}, at_origin.inertia}},
        // x -> y, y -> -x: the products with x or y change sign where one axis flips.
        {"quarter turn about z", Pose{{0, 0, 0}, {0, 0, kHalf, kHalf}}, {m, {-0.25, 0.25, 0.25}, {d, -p, -p, -p, d, p, -p, p, d}}},
        // Norm 2: the tensor turns by the identity, the offset grows fourfold.
        {"quaternion of norm 2", Pose{{1, 0, 0}, {0, 0, 0, 2}}, {m, {2, 1, 1}, at_origin.inertia}},
    };
    for (const Case& c : cases) {
        // Geom 7 uses mesh 1, the tetrahedron, at density 2.
        const auto body = geom_mass_properties(geom(7, 1, c.pose), meshes(), 2.0);
        ASSERT_TRUE(body) << c.name << ": " << error_text(body);
        expect_near(*body, c.expected, c.name);
    }
}

TEST(GeomMassProperties, Refusals) {
    // Messages name the geom and the mesh as g<id> and m<id>.
    EXPECT_EQ(error_text(geom_mass_properties(geom(7, 9, {}), meshes(), 1.0)), "geom g7: mesh m9 is not loaded");
    EXPECT_EQ(error_text(geom_mass_properties(geom(8, 2, {}), meshes(), 1.0)),
              "geom g8: the mesh is not closed, so its mass properties are meaningless");
    // A mesh with no triangles is refused with the same message as the open tetrahedron.
    LoadedMeshes empty{{MeshId{4}, std::make_shared<const TriMesh>()}};
    EXPECT_EQ(error_text(geom_mass_properties(geom(9, 4, {}), empty, 1.0)),
              "geom g9: the mesh is not closed, so its mass properties are meaningless");
    // Wound inside out is still a solid: the same numbers.
    TriMesh inverted = fixtures::unit_tetrahedron();
    // Swapping the last two indices of each triangle reverses its winding.
    for (std::size_t i = 0; i < inverted.indices.size(); i += 3) std::swap(inverted.indices[i + 1], inverted.indices[i + 2]);
    LoadedMeshes turned{{MeshId{5}, std::make_shared<const TriMesh>(inverted)}};
    const auto body = geom_mass_properties(geom(1, 5, {}), turned, 1.0);
    ASSERT_TRUE(body);
    expect_near(*body, tetrahedron(1), "inverted");
}

TEST(CombineMassProperties, ParallelAxis) {
    struct Case {
        const char* name;
        std::vector<MassProperties> bodies;
        MassProperties expected;
    };
    const Inertia none{};
    // In "offset keeps the products", masses 1 at the origin and 3 at (1, 1, 0) meet at (0.75,
    // 0.75, 0). Ixx = 1·0.5625 + 3·0.0625 = 0.75, Ixy = -(1·0.5625 + 3·0.0625) = -0.75 and Izz =
    // 1.5. A total mass of zero, even with own inertia, gives an all-zero result.
    const Case cases[] = {
        {"empty", {}, {}},
        {"two point masses", {{1, {-1, 0, 0}, none}, {1, {1, 0, 0}, none}}, {2, {0, 0, 0}, {0, 0, 0, 0, 2, 0, 0, 0, 2}}},
        {"offset keeps the products", {{1, {0, 0, 0}, none}, {3, {1, 1, 0}, none}},
         {4, {0.75, 0.75, 0}, {0.75, -0.75, 0, -0.75, 0.75, 0, 0, 0, 1.5}}},
        {"own inertia adds", {{2, {0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1}}}, {2, {0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1}}},
        {"no total mass", {{1, {5, 5, 5}, none}, {-1, {1, 1, 1}, none}}, {}},
        {"all massless", {{0, {5, 5, 5}, {1, 1, 1, 1, 1, 1, 1, 1, 1}}}, {}},
    };
    for (const Case& c : cases) expect_near(combine_mass_properties(c.bodies), c.expected, c.name);

    // A NaN total is not <= 0: it carries into the result instead of vanishing.
    const MassProperties bad[] = {{kNaN, {0, 0, 0}, none}, {1, {1, 1, 1}, none}};
    EXPECT_TRUE(std::isnan(combine_mass_properties(bad).mass));
}

TEST(LinkMassProperties, ByInertialSpec) {
    // Two unit cubes side by side: one 2 x 1 x 1 box of mass 2 centred at (1, 0.5, 0.5).
    const std::vector<Geom> two_cubes{geom(4, 3), geom(5, 3, Pose{{1, 0, 0}, {0, 0, 0, 1}})};
    // For a 2×1×1 box of mass 2, Ixx = 2·(1+1)/12 = 1/3 and Iyy = Izz = 2·(4+1)/12 = 10/12.
    const MassProperties bar{2, {1, 0.5, 0.5}, {1.0 / 3, 0, 0, 0, 10.0 / 12, 0, 0, 0, 10.0 / 12}};

    const auto computed = link_mass_properties(link_with(two_cubes, Computed{}, "unit"), meshes(), materials());
    ASSERT_TRUE(computed) << error_text(computed);
    expect_near(computed->effective, bar, "Computed");
    ASSERT_TRUE(computed->geometric);
    // Under Computed the geometric result is kept and equals the effective one exactly.
    EXPECT_EQ(*computed->geometric, computed->effective);

    // Same com, inertia scaled by spec mass / geometric mass.
    const auto hybrid = link_mass_properties(link_with(two_cubes, Hybrid{1}, "unit"), meshes(), materials());
    ASSERT_TRUE(hybrid) << error_text(hybrid);
    // Hybrid{1} against a geometric mass of 2 scales by 1/2: the mass becomes 1, every inertia
    // term is halved and the centre of mass stays at (1, 0.5, 0.5).
    MassProperties halved = bar;
    halved.mass = 1;
    for (double& term : halved.inertia) term /= 2;
    expect_near(hybrid->effective, halved, "Hybrid");
    expect_near(*hybrid->geometric, bar, "Hybrid geometric");

    // Stored values come back unchecked; the meshes' failure stays silent.
    const Override stored{-1, {1, 2, 3}, {1, 9, 0, 0, 1, 0, 0, 0, kNaN}};
    // Mesh 9 is not loaded, yet the call succeeds and no geometric result is given.
    const auto given = link_mass_properties(link_with({geom(6, 9)}, stored, "unit"), meshes(), materials());
    ASSERT_TRUE(given) << error_text(given);
    EXPECT_FALSE(given->geometric);
    EXPECT_EQ(given->effective.mass, -1);
    EXPECT_EQ(given->effective.com, stored.com);
    EXPECT_EQ(given->effective.inertia[1], 9);
    EXPECT_TRUE(std::isnan(given->effective.inertia[8]));
    // With a loadable mesh, Override still reports geometric numbers, here at the unit material's
    // density 1.
    const auto given_with_mesh = link_mass_properties(link_with({geom(6, 1)}, stored, "unit"), meshes(), materials());
    ASSERT_TRUE(given_with_mesh && given_with_mesh->geometric);
    expect_near(*given_with_mesh->geometric, tetrahedron(1), "Override geometric");

    // No visuals: zero under Computed, nothing to scale under Hybrid.
    const auto bare = link_mass_properties(link_with({}, Computed{}, "steel"), meshes(), materials());
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->effective, MassProperties{});
}

TEST(LinkMassProperties, Refusals) {
    struct Case {
        const char* name;
        Link link;
        std::string expected;
    };
    // The density is resolved before any geom, so its error wins even with no geoms. Geoms are
    // tried in order, so g2's missing mesh is reported before g3's open mesh is reached.
    const Case cases[] = {
        {"no density even without geoms", link_with({}, Computed{}, std::nullopt), "no material and no density override"},
        {"unknown material", link_with({geom(1, 1)}, Hybrid{1}, "unobtainium"), "unknown material \"unobtainium\""},
        {"Hybrid without visuals", link_with({}, Hybrid{1}, "unit"), "the geoms enclose no volume to scale to the mass"},
        {"Hybrid without material", link_with({geom(1, 1)}, Hybrid{1}, std::nullopt), "no material and no density override"},
        {"first failing geom decides", link_with({geom(1, 1), geom(2, 9), geom(3, 2)}, Computed{1.0}, std::nullopt),
         "geom g2: mesh m9 is not loaded"},
        {"open mesh", link_with({geom(3, 2), geom(2, 9)}, Computed{1.0}, std::nullopt),
         "geom g3: the mesh is not closed, so its mass properties are meaningless"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_text(link_mass_properties(c.link, meshes(), materials())), c.expected) << c.name;

    // Zero density makes the geometric mass zero, so Hybrid is refused as if the link had no
    // visuals.
    Link zero_density = link_with({geom(1, 1)}, Hybrid{1}, "unit");
    MaterialMap weightless{{"unit", Material{0.0, {1, 1, 1, 1}}}};
    EXPECT_EQ(error_text(link_mass_properties(zero_density, meshes(), weightless)),
              "the geoms enclose no volume to scale to the mass");
}
