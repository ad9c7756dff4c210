/*
 * Tests the restructuring commands applied by apply_command (RemoveLink, Reparent, SetRoot and
 * MoveJointFrame) on a small tree built by arm_robot. Each refusal is checked for its error kind
 * and full message. Each success is checked for the ids that remain, for joint fields kept or
 * swapped, and for world poses from forward_kinematics staying within kPoseTolerance. Several
 * tests also require a refused command to leave the robot equal to its copy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/command.hpp"
#include "core/fk.hpp"
#include "core/validate.hpp"
#include "test_support.hpp"

using namespace kalder;
using namespace kalder::testing;

namespace {

// Poses reached through chains of compositions and inverses.
constexpr double kPoseTolerance = 1e-9;

// l0 ─j2 fixed─ l1 ─j4 revolute─ l3 ─j6 fixed─ l5 ─j8 fixed─ l7, and l0 ─j10 fixed─ l9.
// Every origin is turned and shifted so that pose mistakes show up.
Robot arm_robot() {
    Robot robot = new_robot("r");
    // Each add_link hangs a new link and its joint from the given parent; the fifth call gives the
    // root l0 a second child, l9.
    add_link(robot, LinkId{0}, "plate", joint_of(JointKind::Fixed, {{1.0, 0.0, 0.0}, about_z(M_PI / 2)}));
    add_link(robot, LinkId{1}, "upper", joint_of(JointKind::Revolute, {{0.0, 0.5, 0.0}, about_x(M_PI / 6)}));
    add_link(robot, LinkId{3}, "lower", joint_of(JointKind::Fixed, {{0.0, 0.0, 0.3}, about_z(0.4)}));
    add_link(robot, LinkId{5}, "tip", joint_of(JointKind::Fixed, {{0.1, 0.0, 0.2}, about_x(-0.7)}));
    add_link(robot, LinkId{0}, "side", joint_of(JointKind::Fixed, {{0.0, -2.0, 0.5}, about_x(1.1)}));
    return robot;
}

// The ids of a map's entries in its iteration order, compared against ascending lists below.
std::vector<std::uint32_t> keys_of(const auto& map) {
    std::vector<std::uint32_t> keys;
    for (const auto& [id, _] : map) keys.push_back(id.value);
    return keys;
}

// The inertia tensor expressed in world axes.
Mat3 world_inertia(const Pose& world, const Inertia& inertia) {
    const Mat3 r = quat_to_matrix(normalize(world.r));
    Mat3 out{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) out[i][k] += r[i][a] * inertia[3 * a + b] * r[k][b];
    return out;
}

}  // namespace

TEST(RemoveLink, RefusesTheRootAndUnknownLinks) {
    Robot robot = arm_robot();
    // The root check, then an unknown id, named with its "l" prefix.
    expect_refused(apply_command(robot, RemoveLink{LinkId{0}}), CommandErrorKind::CannotRemoveRoot,
                   "the root link cannot be removed");
    expect_refused(apply_command(robot, RemoveLink{LinkId{99}}), CommandErrorKind::UnknownId,
                   "no link l99 in the document");
}

TEST(RemoveLink, TakesTheSubtreeItsJointsAndFramesButNoAssets) {
    Robot robot = arm_robot();
    robot.assets[MeshId{20}] = MeshAsset{.path = "/m/tip.stl"};
    robot.links.at(LinkId{7}).visuals.push_back(Geom{.id = GeomId{21}, .mesh = MeshId{20}});
    robot.frames[FrameId{1}] = Frame{"on_plate", LinkId{1}, {}};
    robot.frames[FrameId{2}] = Frame{"on_upper", LinkId{3}, {}};
    robot.frames[FrameId{3}] = Frame{"on_tip", LinkId{7}, {}};

    // Removing l3 takes l5 and l7, joints j4, j6 and j8, and the frames on l3 and l7. The frame on
    // l1 stays, and so does mesh 20, though its only geom was on l7.
    ASSERT_TRUE(apply_command(robot, RemoveLink{LinkId{3}}));
    EXPECT_EQ(keys_of(robot.links), (std::vector<std::uint32_t>{0, 1, 9}));
    EXPECT_EQ(keys_of(robot.joints), (std::vector<std::uint32_t>{2, 10}));
    EXPECT_EQ(keys_of(robot.frames), (std::vector<std::uint32_t>{1}));
    EXPECT_TRUE(robot.assets.contains(MeshId{20}));
}

TEST(Reparent, OwnChecksInOrder) {
    struct Case {
        Reparent command;
        CommandErrorKind kind;
        std::string message;
    };
    // The checks run in order: an unknown child before an unknown parent (l98 is named, not l99),
    // then the root, then a cycle, whether the parent is the link itself or a descendant.
    const std::vector<Case> cases{
        {{LinkId{98}, LinkId{99}}, CommandErrorKind::UnknownId, "no link l98 in the document"},
        {{LinkId{3}, LinkId{99}}, CommandErrorKind::UnknownId, "no link l99 in the document"},
        {{LinkId{0}, LinkId{9}}, CommandErrorKind::CannotReparentRoot, "the root link cannot be reparented"},
        {{LinkId{3}, LinkId{3}}, CommandErrorKind::WouldCreateCycle,
         "cannot hang link l3 under l3: l3 is inside its subtree"},
        {{LinkId{3}, LinkId{7}}, CommandErrorKind::WouldCreateCycle,
         "cannot hang link l3 under l7: l7 is inside its subtree"},
    };
    for (const Case& c : cases) {
        Robot robot = arm_robot();
        SCOPED_TRACE(c.message);
        expect_refused(apply_command(robot, c.command), c.kind, c.message);
    }
}

TEST(Reparent, KeepsTheOriginOrTheWorldPose) {
    Robot plain = arm_robot();
    const Pose origin = plain.joints.at(JointId{4}).origin;
    // Without the flag, j4's origin is kept, so the subtree moves with its new parent.
    ASSERT_TRUE(apply_command(plain, Reparent{LinkId{3}, LinkId{9}}));
    EXPECT_EQ(plain.joints.at(JointId{4}).parent, LinkId{9});
    EXPECT_EQ(plain.joints.at(JointId{4}).origin, origin);

    Robot kept = arm_robot();
    const WorldPoses before = forward_kinematics(kept, {});
    // With the third field true, the origin is recomputed so that every link keeps its world pose.
    ASSERT_TRUE(apply_command(kept, Reparent{LinkId{3}, LinkId{9}, true}));
    EXPECT_EQ(kept.joints.at(JointId{4}).parent, LinkId{9});
    const WorldPoses after = forward_kinematics(kept, {});
    for (const auto& [link, pose] : before) {
        SCOPED_TRACE(to_string(link));
        expect_pose_near(after.at(link), pose, kPoseTolerance);
    }
}

TEST(SetRoot, OfTheRootChangesNothing) {
    Robot robot = arm_robot();
    const Robot before = robot;
    // Setting the current root gives a robot equal to the one before.
    ASSERT_TRUE(apply_command(robot, SetRoot{LinkId{0}}));
    EXPECT_EQ(robot, before);
}

// l0 ─j2 fixed─ l1 ─j4 fixed─ l3, and l0 ─j6 revolute─ l5; l3 becomes the root.
TEST(SetRoot, ReversesTheFixedPathAndKeepsEveryRelativePose) {
    Robot robot = new_robot("r");
    add_link(robot, LinkId{0}, "a", joint_of(JointKind::Fixed, {{1.0, 0.0, 0.0}, about_z(0.5)}));
    add_link(robot, LinkId{1}, "b", joint_of(JointKind::Fixed, {{0.0, 2.0, 0.0}, about_x(0.8)}));
    add_link(robot, LinkId{0}, "c", joint_of(JointKind::Revolute, {{0.0, 0.0, 3.0}, about_x(-0.3)}));
    // A non-default axis, limits and dynamics on j4 show that reversal keeps every field except
    // parent, child and origin.
    Joint& reversed = robot.joints.at(JointId{4});
    reversed.axis = {0.0, 1.0, 0.0};
    reversed.limits = Limits{-0.5, 0.5, 3.0, 4.0};
    reversed.dynamics = {0.1, 0.2, 0.3};
    // j6 is set to 0.7, so the moving branch off the old root is part of the pose check.
    const WorldPoses before = forward_kinematics(robot, {{JointId{6}, 0.7}});
    const Robot old = robot;

    ASSERT_TRUE(apply_command(robot, SetRoot{LinkId{3}}));
    EXPECT_EQ(robot.root, LinkId{3});
    for (JointId id : {JointId{2}, JointId{4}}) {
        SCOPED_TRACE(to_string(id));
        const Joint& now = robot.joints.at(id);
        const Joint& was = old.joints.at(id);
        EXPECT_EQ(now.parent, was.child);
        EXPECT_EQ(now.child, was.parent);
        EXPECT_EQ(now.name, was.name);
        // The new origin is the inverse of the old one, so composing them gives the identity.
        expect_pose_near(compose(was.origin, now.origin), Pose::identity(), kPoseTolerance);
        Joint kept = was;
        std::swap(kept.parent, kept.child);
        kept.origin = now.origin;
        EXPECT_EQ(now, kept);
    }
    EXPECT_EQ(robot.joints.at(JointId{6}), old.joints.at(JointId{6}));

    const WorldPoses after = forward_kinematics(robot, {{JointId{6}, 0.7}});
    const Pose new_root_was = before.at(LinkId{3});
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [link, pose] : before) {
        SCOPED_TRACE(to_string(link));
        // Every new world pose is the old one seen from l3, inverse(old l3) ∘ old pose, so l3
        // itself ends at the identity.
        expect_pose_near(after.at(link), compose(inverse(new_root_was), pose), kPoseTolerance);
    }
}

TEST(SetRoot, NamesTheMovableJointNearestTheNewRoot) {
    Robot robot = arm_robot();
    Joint slide = robot.joints.at(JointId{2});
    slide.kind = JointKind::Prismatic;
    slide.limits = Limits{0.0, 1.0, 1.0, 1.0};
    // j2 becomes prismatic, so both j2 and the revolute j4 lie on the path from l7.
    ASSERT_TRUE(apply_command(robot, SetJoint{JointId{2}, slide}));
    // From l7 the path crosses j8, j6, j4 and j2; j4 is named because it is the movable joint
    // nearest to l7.
    expect_refused(apply_command(robot, SetRoot{LinkId{7}}), CommandErrorKind::MovableJointOnRootPath,
                   "cannot change the root across movable joint j4; only fixed joints can be reversed");
    expect_refused(apply_command(robot, SetRoot{LinkId{1}}), CommandErrorKind::MovableJointOnRootPath,
                   "cannot change the root across movable joint j2; only fixed joints can be reversed");
}

// l3 hangs from the revolute j4. Moving j4's frame must leave everything on
// and below l3 where it was in the world, except the collision geometry.
TEST(MoveJointFrame, ReExpressesTheChildLinksContents) {
    Robot robot = arm_robot();
    robot.assets[MeshId{20}] = MeshAsset{.path = "/m/a.stl"};
    Link& upper = robot.links.at(LinkId{3});
    upper.visuals = {Geom{.id = GeomId{21}, .mesh = MeshId{20}, .pose = {{0.1, 0.2, 0.3}, about_x(0.9)}},
                     Geom{.id = GeomId{22}, .mesh = MeshId{20}, .pose = {{-0.4, 0.0, 0.1}, about_z(-1.3)}}};
    const Override inertial{.mass = 2.5, .com = {0.05, -0.02, 0.1}, .inertia = {1.0, 0.1, 0.2, 0.1, 2.0, 0.3, 0.2, 0.3, 3.0}};
    upper.inertial = inertial;
    const Primitives collision{{Box{{{0.0, 0.0, 0.1}, about_z(0.2)}, {0.1, 0.2, 0.3}}, Sphere{{}, 0.05}}};
    upper.collision = collision;
    robot.frames[FrameId{1}] = Frame{"tool", LinkId{3}, {{0.0, 0.3, 0.0}, about_x(0.25)}};
    robot.frames[FrameId{2}] = Frame{"elsewhere", LinkId{5}, {{0.0, 0.1, 0.0}, about_z(0.5)}};
    const Robot old = robot;
    const WorldPoses before = forward_kinematics(robot, {});

    // A quaternion of length 2 is stored as given and used normalised.
    const Pose moved{{0.2, 0.4, -0.1}, {0.0, 2 * std::sin(0.6), 0.0, 2 * std::cos(0.6)}};
    // Both the length-2 rotation and the axis (0, 0, 2) are stored exactly as given.
    ASSERT_TRUE(apply_command(robot, MoveJointFrame{JointId{4}, moved, {0.0, 0.0, 2.0}}));
    EXPECT_EQ(robot.joints.at(JointId{4}).origin, moved);
    EXPECT_EQ(robot.joints.at(JointId{4}).axis, (Vec3{0.0, 0.0, 2.0}));

    const WorldPoses after = forward_kinematics(robot, {});
    // l0, l1 and l9 are not below l3; l5 and l7 keep their poses because j6's origin is
    // re-expressed.
    for (LinkId link : {LinkId{0}, LinkId{1}, LinkId{5}, LinkId{7}, LinkId{9}}) {
        SCOPED_TRACE(to_string(link));
        expect_pose_near(after.at(link), before.at(link), kPoseTolerance);
    }
    const Link& now = robot.links.at(LinkId{3});
    for (std::size_t i = 0; i < now.visuals.size(); ++i) {
        SCOPED_TRACE("visual " + std::to_string(i));
        expect_pose_near(compose(after.at(LinkId{3}), now.visuals[i].pose),
                         compose(before.at(LinkId{3}), old.links.at(LinkId{3}).visuals[i].pose), kPoseTolerance);
    }
    expect_pose_near(compose(after.at(LinkId{3}), robot.frames.at(FrameId{1}).pose),
                     compose(before.at(LinkId{3}), old.frames.at(FrameId{1}).pose), kPoseTolerance);
    EXPECT_EQ(robot.frames.at(FrameId{2}), old.frames.at(FrameId{2}));
    // Only the joints leaving l3 are re-expressed.
    EXPECT_NE(robot.joints.at(JointId{6}).origin, old.joints.at(JointId{6}).origin);
    EXPECT_EQ(robot.joints.at(JointId{8}), old.joints.at(JointId{8}));

    // Mass is kept, while the centre of mass and the tensor are re-expressed, so both are compared
    // in world terms.
    const auto& spec = std::get<Override>(now.inertial);
    EXPECT_EQ(spec.mass, inertial.mass);
    const Vec3 com_was = transform_point(before.at(LinkId{3}), inertial.com);
    const Vec3 com_now = transform_point(after.at(LinkId{3}), spec.com);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(com_now[i], com_was[i], 1e-9);
    const Mat3 tensor_was = world_inertia(before.at(LinkId{3}), inertial.inertia);
    const Mat3 tensor_now = world_inertia(after.at(LinkId{3}), spec.inertia);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(tensor_now[i][k], tensor_was[i][k], 1e-9);

    // Collision primitives stay in the link's frame unchanged.
    EXPECT_EQ(now.collision, CollisionPolicy{collision});
}

TEST(MoveJointFrame, SameOriginChangesOnlyTheAxis) {
    Robot robot = arm_robot();
    robot.frames[FrameId{1}] = Frame{"tool", LinkId{3}, {{0.0, 0.3, 0.0}, about_x(0.25)}};
    const Robot old = robot;
    // Passing the current origin changes only the axis; the child's contents match within
    // tolerance.
    ASSERT_TRUE(apply_command(robot, MoveJointFrame{JointId{4}, old.joints.at(JointId{4}).origin, {1.0, 0.0, 0.0}}));
    EXPECT_EQ(robot.joints.at(JointId{4}).axis, (Vec3{1.0, 0.0, 0.0}));
    expect_pose_near(robot.joints.at(JointId{6}).origin, old.joints.at(JointId{6}).origin, kPoseTolerance);
    expect_pose_near(robot.frames.at(FrameId{1}).pose, old.frames.at(FrameId{1}).pose, kPoseTolerance);
}

// An origin whose rotation cannot be inverted would fill the child's poses,
// which validation does not check, with non-finite numbers.
TEST(MoveJointFrame, RefusesAnOriginWithoutAFiniteInverse) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Zero length, a squared length that underflows, an infinite component, and a NaN translation
    // all share one message.
    const std::vector<Pose> origins{
        {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 0.0}},
        {{0.0, 0.0, 0.0}, {1e-200, 0.0, 0.0, 1e-200}},  // its squared length underflows
        {{0.0, 0.0, 0.0}, {0.0, 0.0, inf, 1.0}},
        {{nan, 0.0, 0.0}, {0.0, 0.0, 0.0, 1.0}},
    };
    for (const Pose& origin : origins) {
        Robot robot = arm_robot();
        robot.frames[FrameId{1}] = Frame{"tool", LinkId{3}, {}};
        const Robot old = robot;
        expect_refused(apply_command(robot, MoveJointFrame{JointId{4}, origin, {0.0, 0.0, 1.0}}),
                       CommandErrorKind::InvalidDocument, "origin of joint j4 is not a finite number");
        // A refusal leaves the whole robot as it was.
        EXPECT_EQ(robot, old);
    }
}

// Collision meshes stay in the link's frame like primitives, and inertias
// derived from the meshes are left for the meshes to give.
TEST(MoveJointFrame, LeavesCollisionMeshesAndMeshDerivedInertiaAlone) {
    // For both Hybrid and Computed inertia, the link, including its collision meshes, must come
    // back equal.
    for (const InertialSpec& inertial : {InertialSpec{Hybrid{2.0}}, InertialSpec{Computed{500.0}}}) {
        Robot robot = arm_robot();
        robot.assets[MeshId{20}] = MeshAsset{.path = "/m/a.stl"};
        Link& upper = robot.links.at(LinkId{3});
        const Pose placed{{0.1, 0.2, 0.3}, about_x(0.9)};
        upper.collision = Meshes{{Geom{.id = GeomId{21}, .mesh = MeshId{20}, .pose = placed}}};
        upper.inertial = inertial;
        const Link old = upper;
        const Pose moved{{0.2, 0.4, -0.1}, about_z(1.2)};
        ASSERT_TRUE(apply_command(robot, MoveJointFrame{JointId{4}, moved, {0.0, 0.0, 1.0}}));
        EXPECT_EQ(robot.links.at(LinkId{3}), old);
    }
}

// Finite but huge contents of the child link can overflow when re-expressed;
// none of them is validated, so the move itself is refused.
TEST(MoveJointFrame, RefusesAReExpressionThatOverflows) {
    // The new origin sits 1e308 along x; re-expressing contents already at -1e308 passes the
    // largest double, and an inertia filled with 1e308 can overflow when turned.
    static constexpr double reach = 1e308;
    using Setup = void (*)(Robot&);
    const std::vector<std::pair<const char*, Setup>> cases{
        {"visual geom",
         [](Robot& r) {
             r.assets[MeshId{20}] = MeshAsset{.path = "/m/a.stl"};
             const Pose far{.t = {-reach, 0.0, 0.0}};
             r.links.at(LinkId{3}).visuals = {Geom{.id = GeomId{21}, .mesh = MeshId{20}, .pose = far}};
         }},
        {"frame", [](Robot& r) { r.frames[FrameId{1}] = Frame{"tool", LinkId{3}, Pose{.t = {-reach, 0.0, 0.0}}}; }},
        {"centre of mass",
         [](Robot& r) { r.links.at(LinkId{3}).inertial = Override{.mass = 1.0, .com = {-reach, 0.0, 0.0}}; }},
        {"inertia",
         [](Robot& r) {
             Override spec{.mass = 1.0};
             spec.inertia.fill(reach);
             r.links.at(LinkId{3}).inertial = spec;
         }},
    };
    for (const auto& [what, setup] : cases) {
        SCOPED_TRACE(what);
        Robot robot = arm_robot();
        setup(robot);
        // Validation accepts each setup first, so the refusal comes from the move itself.
        ASSERT_TRUE(validation_errors(robot).empty());
        expect_refused(apply_command(robot, MoveJointFrame{JointId{4}, Pose{.t = {reach, 0.0, 0.0}}, {0.0, 0.0, 1.0}}),
                       CommandErrorKind::InvalidDocument, "origin of joint j4 is not a finite number");
    }
}
