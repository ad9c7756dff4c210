#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "core/fk.hpp"
#include "core/robot.hpp"
#include "test_support.hpp"

using namespace kalder;
using namespace kalder::testing;

namespace {

// The joint j{id} and its child link l{child}, put straight into the document.
Joint& add_joint(Robot& r, std::uint32_t id, std::uint32_t parent, std::uint32_t child, JointKind kind,
                 Pose origin = {}, Vec3 axis = {0.0, 0.0, 1.0}) {
    r.links[LinkId{child}].name = "l" + std::to_string(child);
    return put_joint(r, id, parent, child, kind, origin, axis);
}

// Where the link frame's x axis points in the world.
Vec3 x_axis_of(const Pose& p) { return rotate(p.r, {1.0, 0.0, 0.0}); }

}  // namespace

TEST(ForwardKinematics, RootAloneSitsAtIdentity) {
    const WorldPoses world = forward_kinematics(new_robot("r"), {{JointId{5}, 1.0}});
    ASSERT_EQ(world.size(), 1u);
    EXPECT_EQ(world.at(LinkId{0}), Pose::identity());
}

TEST(ForwardKinematics, ZeroConfigurationComposesOriginsWithUnitQuaternions) {
    Robot r = new_robot("r");
    // A quarter turn about z, stored with length 2: renormalised, translations not rescaled.
    add_joint(r, 1, 0, 1, JointKind::Revolute, Pose{{1.0, 2.0, 3.0}, {0.0, 0.0, 2 * kHalf, 2 * kHalf}});
    add_joint(r, 2, 1, 2, JointKind::Prismatic, Pose{{1.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 1.0}});
    add_joint(r, 3, 0, 3, JointKind::Fixed, Pose{{0.0, 0.0, -1.0}, {0.0, 0.0, 0.0, 1.0}});
    const WorldPoses world = forward_kinematics(r, {});
    ASSERT_EQ(world.size(), 4u);
    EXPECT_EQ(world.at(LinkId{1}).t, (Vec3{1.0, 2.0, 3.0}));
    const Quat& r1 = world.at(LinkId{1}).r;
    EXPECT_NEAR(std::sqrt(r1[0] * r1[0] + r1[1] * r1[1] + r1[2] * r1[2] + r1[3] * r1[3]), 1.0, 1e-15);
    expect_pose_near(world.at(LinkId{2}), Pose{{1.0, 3.0, 3.0}, {0.0, 0.0, kHalf, kHalf}});
    EXPECT_EQ(world.at(LinkId{3}), (Pose{{0.0, 0.0, -1.0}, {0.0, 0.0, 0.0, 1.0}}));
}

TEST(ForwardKinematics, JointMotionByKind) {
    Robot r = new_robot("r");
    // Joint frame turned a quarter about x, so its z is the parent's -y.
    const Pose tilted{{1.0, 2.0, 3.0}, {kHalf, 0.0, 0.0, kHalf}};
    add_joint(r, 1, 0, 1, JointKind::Revolute, tilted, {0.0, 0.0, 2.0});
    add_joint(r, 2, 0, 2, JointKind::Continuous, Pose{}, {0.0, 0.0, 1.0});
    add_joint(r, 3, 0, 3, JointKind::Prismatic, Pose{{1.0, 0.0, 0.0}, {0.0, 0.0, kHalf, kHalf}}, {0.0, 3.0, 4.0});
    add_joint(r, 4, 0, 4, JointKind::Fixed, Pose{{0.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 1.0}});
    add_joint(r, 5, 0, 5, JointKind::Revolute, Pose{}, {1e200, 0.0, 0.0});
    const WorldPoses world = forward_kinematics(
        r, {{JointId{1}, kPi / 2}, {JointId{2}, 3 * kPi}, {JointId{3}, 1.0}, {JointId{4}, 7.0},
            {JointId{5}, kPi / 2}, {JointId{99}, 1.0}});

    // Turned about the joint frame's z: x goes to that frame's y, which is the parent's z.
    EXPECT_EQ(world.at(LinkId{1}).t, tilted.t);
    expect_near(x_axis_of(world.at(LinkId{1})), {0.0, 0.0, 1.0});
    // 3π, beyond any limits, is applied as given: x points backwards.
    expect_near(x_axis_of(world.at(LinkId{2})), {-1.0, 0.0, 0.0});
    expect_same_rotation(world.at(LinkId{2}).r, {0.0, 0.0, -1.0, 0.0});
    // 0.6 along y and 0.8 along z of the joint frame, seen turned a quarter about z.
    expect_pose_near(world.at(LinkId{3}), Pose{{0.4, 0.0, 0.8}, {0.0, 0.0, kHalf, kHalf}});
    EXPECT_EQ(world.at(LinkId{4}), (Pose{{0.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 1.0}}));
    // An axis whose squared length overflows still turns about its direction.
    expect_same_rotation(world.at(LinkId{5}).r, {kHalf, 0.0, 0.0, kHalf});
}

TEST(ForwardKinematics, DegenerateAxesGiveNoMotion) {
    Robot r = new_robot("r");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    add_joint(r, 1, 0, 1, JointKind::Revolute, Pose{}, {0.0, 0.0, 0.0});
    add_joint(r, 2, 0, 2, JointKind::Continuous, Pose{}, {nan, 0.0, 1.0});
    add_joint(r, 3, 0, 3, JointKind::Prismatic, Pose{}, {inf, 0.0, 0.0});
    add_joint(r, 4, 0, 4, JointKind::Revolute, Pose{}, {1e-200, 0.0, 0.0});
    const WorldPoses world = forward_kinematics(
        r, {{JointId{1}, 1.0}, {JointId{2}, 1.0}, {JointId{3}, 1.0}, {JointId{4}, 1.0}});
    for (std::uint32_t id = 1; id <= 4; ++id) EXPECT_EQ(world.at(LinkId{id}), Pose::identity()) << id;
}

TEST(ForwardKinematics, AnyJointGraphEnds) {
    // l1 has two parent joints, and l2 leads back to l1.
    Robot r = new_robot("r");
    add_joint(r, 1, 0, 1, JointKind::Fixed, Pose{{1.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 1.0}});
    add_joint(r, 2, 0, 1, JointKind::Fixed, Pose{{2.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 1.0}});
    add_joint(r, 3, 1, 2, JointKind::Fixed);
    add_joint(r, 4, 2, 1, JointKind::Fixed);
    add_joint(r, 5, 2, 99, JointKind::Fixed);  // a child that is not among the links
    r.links.erase(LinkId{99});
    add_joint(r, 6, 7, 8, JointKind::Fixed);  // not reachable from the root
    const WorldPoses world = forward_kinematics(r, {});
    EXPECT_EQ(world.size(), 4u);
    EXPECT_TRUE(world.contains(LinkId{2}));
    EXPECT_TRUE(world.contains(LinkId{99}));
    EXPECT_FALSE(world.contains(LinkId{8}));
    // The lowest parent joint's pose is the one left standing.
    EXPECT_EQ(world.at(LinkId{1}).t, (Vec3{1.0, 0.0, 0.0}));
}

TEST(ForwardKinematics, DeepChainNeedsNoRecursion) {
    constexpr std::uint32_t n = 200000;
    Robot r = new_robot("r");
    for (std::uint32_t i = 1; i <= n; ++i) {
        add_joint(r, n + i, i - 1, i, JointKind::Prismatic, Pose{{0.0, 0.0, 1.0}, {0.0, 0.0, 0.0, 1.0}},
                  {1.0, 0.0, 0.0});
    }
    const WorldPoses world = forward_kinematics(r, {{JointId{n + 1}, 0.5}});
    ASSERT_EQ(world.size(), n + 1);
    EXPECT_EQ(world.at(LinkId{n}).t, (Vec3{0.5, 0.0, static_cast<double>(n)}));
}

TEST(OriginForWorld, NoneWithoutAReachableParent) {
    Robot r = new_robot("r");
    add_joint(r, 1, 5, 6, JointKind::Fixed);  // l5 hangs nowhere
    const Pose world{{1.0, 2.0, 3.0}, {0.0, 0.0, 0.0, 1.0}};
    EXPECT_FALSE(origin_for_world_of(r, LinkId{0}, world).has_value());
    EXPECT_FALSE(origin_for_world_of(r, LinkId{42}, world).has_value());
    EXPECT_FALSE(origin_for_world_of(r, LinkId{6}, world).has_value());
}

TEST(OriginForWorld, StoredOriginPutsTheLinkAtTheWantedPose) {
    Robot r = new_robot("r");
    add_joint(r, 1, 0, 1, JointKind::Revolute, Pose{{0.5, 0.0, 0.2}, {0.0, kHalf, 0.0, kHalf}}, {1.0, 0.0, 0.0});
    add_joint(r, 2, 1, 2, JointKind::Prismatic, Pose{{0.0, 1.0, 0.0}, {0.1, 0.2, 0.3, 0.9}}, {0.0, 1.0, 0.0});

    // Below the root the result is the wanted pose with its quaternion normalised.
    const Pose doubled{{1.0, 2.0, 3.0}, {0.0, 0.0, 0.0, 2.0}};
    const auto at_root = origin_for_world_of(r, LinkId{1}, doubled);
    ASSERT_TRUE(at_root.has_value());
    EXPECT_EQ(*at_root, (Pose{{1.0, 2.0, 3.0}, {0.0, 0.0, 0.0, 1.0}}));

    const Pose wanted{{-0.3, 0.7, 1.1}, {0.2, -0.4, 0.1, 0.8}};
    const auto origin = origin_for_world_of(r, LinkId{2}, wanted);
    ASSERT_TRUE(origin.has_value());
    r.joints.at(JointId{2}).origin = *origin;
    // Joint values play no part in the answer, only the zero configuration.
    expect_pose_near(forward_kinematics(r, {}).at(LinkId{2}), Pose{wanted.t, normalize(wanted.r)});
}
