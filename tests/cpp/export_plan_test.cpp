/*
 * Tests plan_export, which turns a Robot and its loaded meshes into an export model, and
 * write_export, which puts that model on disk. The fixture writes tetrahedron STL files into a
 * temporary directory and hangs PLA links on joints, and reasons() runs the planner and keeps its
 * refusal message, or nothing when planning succeeds. The tests cover link order, axis
 * normalisation, the order and content of refusals, and which files are written, with no temporary
 * files left behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "export/export_plan.hpp"
#include "export_model_support.hpp"
#include "export/export_writer.hpp"
#include "mesh/stl_write.hpp"
#include "test_support.hpp"

using namespace kalder;
using namespace kalder::testing;

namespace {

class ExportPlan : public TempDirTest {
protected:
    // Each call writes a new STL file under the test directory and registers it with content hash
    // 0, scale 1 and no fix-up rotation.
    MeshId add_mesh(Robot& r, const std::string& name) {
        const std::string path = dir + "/" + name;
        write_bytes(path, write_binary_stl(tetrahedron()));
        MeshId id{allocate_id(r).value()};
        r.assets[id] = MeshAsset{path, 0, 1.0, std::nullopt};
        return id;
    }

    // Every link gets the material PLA, so a mesh on it yields a computed mass. A test calls
    // material.reset() to take that away. Only revolute joints get limits.
    LinkId add_link(Robot& r, LinkId parent, std::string name, JointKind kind) {
        LinkId link{allocate_id(r).value()};
        r.links[link].name = name;
        r.links[link].material = "PLA";
        Joint& j = r.joints[JointId{allocate_id(r).value()}];
        j = Joint{"j_" + name, kind, parent, link, {}, {0.0, 0.0, 2.0}, std::nullopt, {}};
        if (kind == JointKind::Revolute) j.limits = Limits{-1, 1, 1, 1};
        return link;
    }

    // Uses relative mesh paths and both formats. All refusals come back in one message with one
    // "cannot export:" line each, so the vector holds at most one string.
    std::vector<std::string> reasons(const Robot& r, bool floating_base = false) {
        auto planned = plan_export(r, load_mesh_store(r), ExportOptions{RelativeMeshPaths{}, floating_base, ExportFormat::Both});
        if (planned) return {};
        return {export_refusal_message(planned.error())};
    }
};

}  // namespace

TEST_F(ExportPlan, ModelInTreeOrderWithPositionsAndUnitAxes) {
    Robot r = new_robot("r");
    r.links.at(r.root).material = "PLA";
    const MeshId mesh = add_mesh(r, "tet.stl");
    const LinkId a = add_link(r, r.root, "a", JointKind::Revolute);
    const LinkId b = add_link(r, r.root, "b", JointKind::Fixed);  // massless, welded
    const LinkId c = add_link(r, a, "c", JointKind::Fixed);
    r.links.at(a).visuals.push_back(Geom{GeomId{allocate_id(r).value()}, mesh, {}, {}});
    r.links.at(a).collision = ConvexHull{};
    r.links.at(c).visuals.push_back(Geom{GeomId{allocate_id(r).value()}, mesh, {}, {}});
    auto model = plan_export(r, load_mesh_store(r), ExportOptions{});
    ASSERT_TRUE(model) << export_refusal_message(model.error());
    std::vector<std::string> names;
    for (const ExportLink& link : model->links) names.push_back(link.name);
    // Links are ordered depth-first: c, the child of a, follows a and comes before b, the root's
    // second child.
    EXPECT_EQ(names, (std::vector<std::string>{"base_link", "a", "c", "b"}));
    ASSERT_EQ(model->joints.size(), 3u);
    EXPECT_EQ(model->joints[1].name, "j_c");
    // Joint parent and child are indices into model->links, so j_c runs from a at index 1 to c at
    // index 2.
    EXPECT_EQ(model->joints[1].parent, 1u);
    EXPECT_EQ(model->joints[1].child, 2u);
    // The axis comes out of the plan with unit length.
    EXPECT_EQ(model->joints[0].axis, (Vec3{0.0, 0.0, 1.0}));
    EXPECT_FALSE(model->links[0].inertial);  // no geoms: no mass, and the root does not float
    // b has no geoms and sits on a fixed joint, so it gets no inertial and no refusal.
    EXPECT_FALSE(model->links[3].inertial);
    // The expected mass is the tetrahedron's volume of 1/6 times a PLA density of 1240.
    EXPECT_NEAR(model->links[1].inertial->mass, 1240.0 / 6.0, 1e-9);
    // One file for the mesh, one for its hull, both shared by their geoms.
    ASSERT_EQ(model->meshes.size(), 2u);
    // Mesh names come from the file stem, and the hull of a mesh gets a _hull suffix.
    EXPECT_TRUE(model->meshes.contains("tet"));
    EXPECT_TRUE(model->meshes.contains("tet_hull"));
    // A geom refers to the shared mesh entry rather than a copy, so c's visual equals the model's
    // "tet" entry.
    EXPECT_EQ(std::get<ExportMesh>(model->links[2].visuals[0]).mesh, model->meshes.at("tet"));
    (void)b;
}

TEST_F(ExportPlan, AnAxisWhoseSquaresOverflowKeepsItsDirection) {
    // The simulators turn about the axis the poses were computed with, not a
    // zero axis.
    Robot r = new_robot("r");
    const LinkId a = add_link(r, r.root, "a", JointKind::Revolute);
    // Squaring 1e200 overflows a double, so a length taken from the sum of squares would be
    // infinite. The expected axis is still the direction (1, 1, 0) / sqrt(2).
    r.joints.begin()->second.axis = {1e200, 1e200, 0.0};
    // The link has no geoms, so an explicit mass of 1 with unit inertia keeps the revolute link
    // from being refused.
    r.links.at(a).inertial = Override{1.0, {}, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
    auto model = plan_export(r, load_mesh_store(r), ExportOptions{});
    ASSERT_TRUE(model) << export_refusal_message(model.error());
    const double half = std::sqrt(0.5);
    EXPECT_NEAR(model->joints[0].axis[0], half, 1e-15);
    EXPECT_NEAR(model->joints[0].axis[1], half, 1e-15);
    EXPECT_EQ(model->joints[0].axis[2], 0.0);
}

TEST_F(ExportPlan, InvalidDocumentGivesItsIssuesThenMeshFailuresOnly) {
    // The slash in the robot name is the first issue.
    Robot r = new_robot("a/b");
    const MeshId mesh = add_mesh(r, "gone.stl");
    std::filesystem::remove(r.assets.at(mesh).path);
    r.links.at(r.root).visuals.push_back(Geom{GeomId{allocate_id(r).value()}, mesh, {}, {}});
    r.links[LinkId{40}].name = "orphan";  // no parent joint, no material: only the issue is reported
    const std::string path = r.assets.at(mesh).path;
    // Issues come first, in order, and then the mesh load failures. The mesh message repeats the
    // path because the reader's own error already begins with it.
    EXPECT_EQ(reasons(r), (std::vector<std::string>{
                              "cannot export: robot name \"a/b\" cannot be used as a file name\n"
                              "cannot export: link l40 has no parent joint\n"
                              "cannot export: mesh " + path + ": " + path + ": No such file or directory (os error 2)"}));
}

// With a floating base the root moves too, so the massless base_link is refused first. The other
// refusals follow link order.
TEST_F(ExportPlan, MovingLinksNeedMassAndUnsoundMassIsRefused) {
    Robot r = new_robot("r");
    const LinkId spin = add_link(r, r.root, "spin", JointKind::Revolute);
    r.links.at(spin).material.reset();
    const LinkId heavy = add_link(r, r.root, "heavy", JointKind::Fixed);
    // A negative mass counts as none, but the link is welded to its parent, so it is not refused
    // (see the failure note below).
    r.links.at(heavy).inertial = Override{-1.0, {}, {0, 0, 0, 0, 0, 0, 0, 0, 0}};
    const LinkId nothing = add_link(r, r.root, "nothing", JointKind::Revolute);
    // A zero mass override on a moving link counts as no mass.
    r.links.at(nothing).inertial = Override{0.0, {}, {}};
    const LinkId bare = add_link(r, r.root, "bare", JointKind::Revolute);  // a mesh, nothing to weigh it by
    r.links.at(bare).material.reset();
    // With no material, a mesh alone fails inside the inertial computation. The refusal is then
    // the wrapped InertialError text, not the no-mass message.
    r.links.at(bare).visuals.push_back(Geom{GeomId{allocate_id(r).value()}, add_mesh(r, "tet.stl"), {}, {}});
    EXPECT_EQ(reasons(r, true),
              (std::vector<std::string>{
                  "cannot export: link \"base_link\" moves but has no mass (add a mesh, a material, or an override)\n"
                  "cannot export: link \"spin\" moves but has no mass (add a mesh, a material, or an override)\n"
                  "cannot export: link \"nothing\" moves but has no mass (add a mesh, a material, or an override)\n"
                  "cannot export: link \"bare\": no material and no density override"}))
        << "heavy is welded to its parent: a mass of zero or less counts as none";
}

TEST_F(ExportPlan, WritesFilesInOrderAndStopsAtTheFirstFailure) {
    Robot r = new_robot("r");
    r.links.at(r.root).material = "PLA";
    const MeshId mesh = add_mesh(r, "tet.stl");
    r.links.at(r.root).visuals.push_back(Geom{GeomId{allocate_id(r).value()}, mesh, {}, {}});
    r.links.at(r.root).collision = ConvexHull{};
    auto model = plan_export(r, load_mesh_store(r), ExportOptions{});
    ASSERT_TRUE(model);
    const std::string out = dir + "/out/x";
    // With only URDF asked for, the single robot file is r.urdf. The meshes are still written
    // under meshes/.
    auto written = write_export(*model, ExportOptions{RelativeMeshPaths{}, false, ExportFormat::Urdf}, out);
    ASSERT_TRUE(written) << written.error().message();
    // Paths come back in write order: the robot file first, then each mesh file.
    EXPECT_EQ(*written, (std::vector<std::string>{out + "/r.urdf", out + "/meshes/tet.stl", out + "/meshes/tet_hull.stl"}));
    // A successful write leaves no temporary file anywhere under the output.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out)) {
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    }

    const std::string blocked = dir + "/blocked";
    std::filesystem::create_directory(blocked);
    // A plain file named meshes stands where the mesh directory must go, so the write stops with
    // the OS error for that path.
    write_bytes(blocked + "/meshes", "a file in the way");
    auto failed = write_export(*model, ExportOptions{}, blocked);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message(), blocked + "/meshes: File exists (os error 17)");
}
