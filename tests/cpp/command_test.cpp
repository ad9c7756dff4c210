/*
 * Tests apply_command on a Robot document. Each case builds a robot with new_robot, add_link or
 * the arm_robot fixture, applies commands, and then checks either the changed fields or the
 * refusal's kind and message through expect_refused. Together the cases pin down several rules. A
 * link and its joint take two consecutive ids from robot.next_id. Unknown ids are refused with
 * their text form, and validation reports only its first issue. Visual geoms, joints, materials
 * and per-link records are changed in place and leave unrelated parts alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/internal_error.hpp"
#include "core/command.hpp"
#include "test_support.hpp"

using namespace kalder;
using namespace kalder::testing;

namespace {

// Sets only the name and leaves every other field at its Joint default; AddLink replaces the
// endpoints anyway, as the first AddLink test shows.
Joint fixed_joint(std::string name) {
    Joint joint;
    joint.name = std::move(name);
    return joint;
}

// l0 with one child l1 "arm" (joint j2) carrying the asset m3 placed twice
// (g4, g5) and a collision-only geom g6.
Robot arm_robot() {
    // new_robot leaves the counter at 1 with base link l0, and add_link takes two ids, so the arm
    // link is l1 and its joint j2, leaving next_id at 3.
    Robot robot = new_robot("r");
    const LinkId arm = add_link(robot, LinkId{0}, "arm");
    robot.assets[MeshId{3}] = MeshAsset{.path = "/m/a.stl", .content_hash = 7};
    Link& link = robot.links.at(arm);
    link.visuals = {Geom{.id = GeomId{4}, .mesh = MeshId{3}}, Geom{.id = GeomId{5}, .mesh = MeshId{3}}};
    // g6 exists only in the collision Meshes policy, so the visual-geom commands must not find it;
    // the unknown-id cases rely on this.
    link.collision = Meshes{{Geom{.id = GeomId{6}, .mesh = MeshId{3}}}};
    // m3 and g4 to g6 are inserted by hand without the counter, so it is moved past them; left at
    // 3, the next allocation would hand out 3, already used by m3.
    robot.next_id = 7;
    return robot;
}

// Keeps stored order, so comparisons check both which geoms are present and their order in
// link.visuals.
std::vector<GeomId> visual_ids(const Link& link) {
    std::vector<GeomId> ids;
    for (const Geom& geom : link.visuals) ids.push_back(geom.id);
    return ids;
}

}  // namespace

// The joint's own endpoints l42 and l43 are discarded. The stored joint gets the AddLink parent l0
// and the new link's id, while origin is kept. With the counter at 7 the link takes 7, the joint
// 8, and the counter ends at 9.
TEST(AddLink, TakesTheNextTwoIdsAndItsRealEndpoints) {
    Robot robot = new_robot("r");
    robot.next_id = 7;
    Joint joint = fixed_joint("j");
    joint.parent = LinkId{42};
    joint.child = LinkId{43};
    joint.origin.t = {1.0, 2.0, 3.0};
    auto result = apply_command(robot, AddLink{LinkId{0}, joint, Link{.name = "arm"}});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, LinkId{7});
    EXPECT_EQ(robot.next_id, 9u);
    const Joint& stored = robot.joints.at(JointId{8});
    EXPECT_EQ(stored.parent, LinkId{0});
    EXPECT_EQ(stored.child, LinkId{7});
    EXPECT_EQ(stored.origin, joint.origin);
    EXPECT_EQ(robot.links.at(LinkId{7}).name, "arm");
}

TEST(AddLink, RefusalsComeBeforeOrAfterAllocationAsTheyShould) {
    Robot robot = new_robot("r");
    // An unknown parent is refused before any id is taken, so next_id is still 1 afterwards.
    expect_refused(apply_command(robot, AddLink{LinkId{9}, fixed_joint("j"), Link{.name = "arm"}}),
                   CommandErrorKind::UnknownId, "no link l9 in the document");
    EXPECT_EQ(robot.next_id, 1u);

    add_link(robot, LinkId{0}, "arm");
    // A second link named "arm" is caught by document validation and reported as InvalidDocument,
    // not as an id error.
    expect_refused(apply_command(robot, AddLink{LinkId{0}, fixed_joint("other"), Link{.name = "arm"}}),
                   CommandErrorKind::InvalidDocument, "two links are named \"arm\"");
}

// The link takes the last id; the joint finds none left.
TEST(AddLink, ExhaustedCounterIsRefused) {
    Robot robot = new_robot("r");
    // The counter sits at u32::MAX − 1, so only one of the two ids needed can be taken, and the
    // whole command is refused.
    robot.next_id = 4294967294u;
    expect_refused(apply_command(robot, AddLink{LinkId{0}, fixed_joint("j"), Link{.name = "arm"}}),
                   CommandErrorKind::IdsExhausted, "more than u32::MAX ids in one document");
}

TEST(ApplyCommand, UnknownIdsAreNamedByKindAndText) {
    struct Case {
        Command command;
        std::string message;
    };
    // l9, j9, m9 and g9 do not exist in arm_robot. l1 does exist, so its cases show that a missing
    // geom on an existing link is named by the geom's own id.
    const std::vector<Case> cases{
        {RemoveLink{LinkId{9}}, "no link l9 in the document"},
        {RenameLink{LinkId{9}, "x"}, "no link l9 in the document"},
        {RenameJoint{JointId{9}, "x"}, "no joint j9 in the document"},
        {AddGeom{LinkId{9}, Geom{}}, "no link l9 in the document"},
        {RemoveGeom{LinkId{9}, GeomId{4}}, "no link l9 in the document"},
        {RemoveGeom{LinkId{1}, GeomId{9}}, "no geom g9 in the document"},
        // Collision meshes are not reachable through the visual-geom commands.
        {RemoveGeom{LinkId{1}, GeomId{6}}, "no geom g6 in the document"},
        {SetGeomPose{LinkId{1}, GeomId{6}, Pose{}}, "no geom g6 in the document"},
        {SetJoint{JointId{9}, fixed_joint("x")}, "no joint j9 in the document"},
        {MoveJointFrame{JointId{9}, Pose{}, {0, 0, 1}}, "no joint j9 in the document"},
        {Reparent{LinkId{9}, LinkId{0}}, "no link l9 in the document"},
        {SetLinkMaterial{LinkId{9}, std::nullopt}, "no link l9 in the document"},
        {SetAsset{MeshId{9}, MeshAsset{}}, "no mesh m9 in the document"},
        {SetInertial{LinkId{9}, Hybrid{1.0}}, "no link l9 in the document"},
        {SetCollision{LinkId{9}, NoCollision{}}, "no link l9 in the document"},
        {SetRoot{LinkId{9}}, "no link l9 in the document"},
    };
    for (const Case& c : cases) {
        // A fresh fixture per case keeps any change made by one command out of the next case.
        Robot robot = arm_robot();
        // Command is a variant, so index() tells which alternative failed when messages repeat, as
        // the many l9 messages do.
        SCOPED_TRACE(c.message + " for command #" + std::to_string(c.command.index()));
        expect_refused(apply_command(robot, c.command), CommandErrorKind::UnknownId, c.message);
    }
}

TEST(ApplyCommand, ValidationRefusesWithTheFirstIssueOnly) {
    struct Case {
        Command command;
        std::string message;
    };
    // Several commands break more than one rule, and only the first issue is reported. The geom g5
    // also points at missing mesh m99, yet the duplicate id is named. "my steel" also has density
    // -1, yet only its name is named.
    const std::vector<Case> cases{
        {RenameLink{LinkId{1}, "2arm"},
         "link name \"2arm\" is not a valid identifier (letter or _ first, then letters, digits, _ . -)"},
        {AddGeom{LinkId{1}, Geom{.id = GeomId{5}, .mesh = MeshId{99}}}, "link l1 has two geoms with id g5"},
        {SetLinkMaterial{LinkId{1}, "unobtainium"}, "link l1 uses unknown material \"unobtainium\""},
        {UpsertMaterial{"my steel", Material{.density = -1.0}},
         "material name \"my steel\" is not a valid identifier (letter or _ first, then letters, digits, _ . -)"},
        {SetJoint{JointId{2}, Joint{.name = "arm_joint", .kind = JointKind::Revolute}},
         "joint j2 needs limits for its kind"},
    };
    for (const Case& c : cases) {
        Robot robot = arm_robot();
        SCOPED_TRACE(c.message);
        expect_refused(apply_command(robot, c.command), CommandErrorKind::InvalidDocument, c.message);
    }
}

TEST(Geoms, AddRemoveAndPoseWorkOnVisualsInOrder) {
    Robot robot = arm_robot();
    // The new geom is appended after g4 and g5.
    ASSERT_TRUE(apply_command(robot, AddGeom{LinkId{1}, Geom{.id = GeomId{7}, .mesh = MeshId{3}}}));
    EXPECT_EQ(visual_ids(robot.links.at(LinkId{1})), (std::vector<GeomId>{{4}, {5}, {7}}));

    // Poses are stored as given, without normalising the quaternion.
    const Pose odd{{1.0, 2.0, 3.0}, {0.0, 0.0, 2.0, 0.0}};
    ASSERT_TRUE(apply_command(robot, SetGeomPose{LinkId{1}, GeomId{5}, odd}));
    // visuals[1] is g5 because adding kept the order.
    EXPECT_EQ(robot.links.at(LinkId{1}).visuals[1].pose, odd);

    // Removing g4 keeps the rest in order and leaves the collision geom g6 in place, though it
    // uses the same mesh.
    ASSERT_TRUE(apply_command(robot, RemoveGeom{LinkId{1}, GeomId{4}}));
    EXPECT_EQ(visual_ids(robot.links.at(LinkId{1})), (std::vector<GeomId>{{5}, {7}}));
    EXPECT_EQ(std::get<Meshes>(robot.links.at(LinkId{1}).collision).items.size(), 1u);

    // A missing mesh reference is found by validation and reported as InvalidDocument, not
    // UnknownId.
    expect_refused(apply_command(robot, AddGeom{LinkId{1}, Geom{.id = GeomId{8}, .mesh = MeshId{99}}}),
                   CommandErrorKind::InvalidDocument, "geom g8 of link l1 refers to missing mesh m99");
}

TEST(Joints, RenameAndSetKeepTheEndpoints) {
    Robot robot = arm_robot();
    ASSERT_TRUE(apply_command(robot, RenameJoint{JointId{2}, "shoulder"}));
    EXPECT_EQ(robot.joints.at(JointId{2}).name, "shoulder");

    // The value swaps the endpoints to parent l1, child l0. SetJoint replaces every other field
    // but keeps the stored l0 to l1, so the expected value is the input with its endpoints put
    // back.
    Joint value{.name = "elbow", .kind = JointKind::Revolute, .parent = LinkId{1}, .child = LinkId{0},
                .origin = {{0.5, 0.0, 0.0}, {0.0, 0.0, 0.0, 1.0}}, .axis = {0.0, 1.0, 0.0},
                .limits = Limits{-1.0, 1.0, 10.0, 2.0}, .dynamics = {0.1, 0.2, 0.3}};
    ASSERT_TRUE(apply_command(robot, SetJoint{JointId{2}, value}));
    value.parent = LinkId{0};
    value.child = LinkId{1};
    EXPECT_EQ(robot.joints.at(JointId{2}), value);

    ASSERT_TRUE(apply_command(robot, RenameLink{LinkId{1}, "upper_arm"}));
    EXPECT_EQ(robot.links.at(LinkId{1}).name, "upper_arm");
}

TEST(Materials, UpsertReplacesOrAddsWhole) {
    Robot robot = new_robot("r");
    // steel already exists in a new robot and is replaced, while brass is added, which brings the
    // count to seven.
    const Material heavy{.density = 9000.0, .color = {1.0f, 0.0f, 0.0f, 1.0f}};
    ASSERT_TRUE(apply_command(robot, UpsertMaterial{"steel", heavy}));
    ASSERT_TRUE(apply_command(robot, UpsertMaterial{"brass", heavy}));
    EXPECT_EQ(robot.materials.at("steel"), heavy);
    EXPECT_EQ(robot.materials.at("brass"), heavy);
    EXPECT_EQ(robot.materials.size(), 7u);
    expect_refused(apply_command(robot, UpsertMaterial{"brass", Material{.density = -1.0}}),
                   CommandErrorKind::InvalidDocument, "density of material \"brass\" is not a finite number");
}

TEST(Materials, LinkMaterialCanBeSetAndCleared) {
    Robot robot = arm_robot();
    // A name from the robot's starting materials is accepted; passing std::nullopt afterwards
    // clears the link's material.
    ASSERT_TRUE(apply_command(robot, SetLinkMaterial{LinkId{1}, "PLA"}));
    EXPECT_EQ(robot.links.at(LinkId{1}).material, "PLA");
    ASSERT_TRUE(apply_command(robot, SetLinkMaterial{LinkId{1}, std::nullopt}));
    EXPECT_FALSE(robot.links.at(LinkId{1}).material);
}

TEST(Materials, RemoveNamesTheLowestLinkUsingIt) {
    Robot robot = new_robot("r");
    // Each add_link takes a link id and then a joint id, which is why the link ids are odd.
    for (const char* name : {"a", "b", "c", "d", "e"}) add_link(robot, LinkId{0}, name);  // l1, l3, l5, l7, l9
    // steel goes on l5 before l3. The refusal names l3, so the lowest link id is reported, not the
    // first assignment.
    ASSERT_TRUE(apply_command(robot, SetLinkMaterial{LinkId{5}, "steel"}));
    ASSERT_TRUE(apply_command(robot, SetLinkMaterial{LinkId{3}, "steel"}));
    expect_refused(apply_command(robot, RemoveMaterial{"steel"}), CommandErrorKind::MaterialInUse,
                   "material \"steel\" is used by link l3");
    // Material names are matched exactly, so "Steel" is unknown even though "steel" exists.
    expect_refused(apply_command(robot, RemoveMaterial{"Steel"}), CommandErrorKind::UnknownMaterial,
                   "no material \"Steel\" in the document");
    // No link uses PLA, so it can be removed.
    ASSERT_TRUE(apply_command(robot, RemoveMaterial{"PLA"}));
    EXPECT_FALSE(robot.materials.contains("PLA"));
}

TEST(Records, AssetInertialAndCollisionAreReplacedWhole) {
    Robot robot = arm_robot();
    // The path and content hash differ from the fixture's asset, so equality shows the record was
    // replaced rather than merged.
    const MeshAsset asset{.path = "/m/b.obj", .content_hash = 99, .scale = 0.001, .fix_up = Quat{0, 0, 1, 0}};
    ASSERT_TRUE(apply_command(robot, SetAsset{MeshId{3}, asset}));
    EXPECT_EQ(robot.assets.at(MeshId{3}), asset);

    const Override spec{.mass = 2.0, .com = {0.1, 0.0, 0.0}, .inertia = {1, 0, 0, 0, 1, 0, 0, 0, 1}};
    ASSERT_TRUE(apply_command(robot, SetInertial{LinkId{1}, spec}));
    EXPECT_EQ(robot.links.at(LinkId{1}).inertial, InertialSpec{spec});

    // The fixture's Meshes collision holding g6 is dropped for the new policy.
    ASSERT_TRUE(apply_command(robot, SetCollision{LinkId{1}, ConvexDecomposition{8}}));
    EXPECT_EQ(robot.links.at(LinkId{1}).collision, CollisionPolicy{ConvexDecomposition{8}});
}
