/*
 * Checks a fresh document, the id counter and the tree queries. put_joint writes joints straight
 * into the maps, so the trees queried here can give a link two parent joints or let joints loop,
 * which the commands would refuse.
 */
#include <gtest/gtest.h>

#include <set>

#include "base/internal_error.hpp"
#include "core/robot.hpp"
#include "test_support.hpp"

using namespace kalder;
using namespace kalder::testing;

TEST(NewRobot, HoldsRootAndDefaultMaterials) {
    Robot r = new_robot("r");
    ASSERT_EQ(r.links.size(), 1u);
    EXPECT_EQ(r.links.at(LinkId{0}).name, "base_link");
    EXPECT_EQ(r.root, LinkId{0});
    EXPECT_EQ(r.next_id, 1u);
    EXPECT_TRUE(r.joints.empty() && r.frames.empty() && r.assets.empty());
    std::vector<std::string> names;
    for (const auto& [name, _] : r.materials) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"ABS", "PLA", "aluminium", "nylon", "rubber", "steel"}));
    EXPECT_EQ(r.materials.at("aluminium").color[0], 0.77f);
}

TEST(AllocateId, StopsAtTheEndOfTheRange) {
    Robot r = new_robot("r");
    r.next_id = 4294967294u;
    EXPECT_EQ(allocate_id(r), 4294967294u);
    // The second call finds next_id at the largest uint32 value, which is never handed out, so it
    // throws and leaves the counter there.
    EXPECT_THROW(allocate_id(r), InternalError);
    EXPECT_EQ(r.next_id, 4294967295u);
}

TEST(AllocateId, PassesOverIdsAlreadyInUse) {
    Robot r = new_robot("r");
    r.next_id = 0;  // a stored counter that lags behind l0
    // Id 0 already belongs to base_link, so the allocator passes over it, returns 1 and leaves the
    // counter one past it.
    EXPECT_EQ(allocate_id(r), 1u);
    EXPECT_EQ(r.next_id, 2u);
}

TEST(TreeQueries, SubtreeIsDepthFirstByJointId) {
    Robot r = new_robot("r");
    // The map's operator[] creates these links without any command.
    for (std::uint32_t i = 1; i <= 3; ++i) r.links[LinkId{i}].name = "l";
    put_joint(r, 10, 0, 3);
    put_joint(r, 11, 0, 1);
    put_joint(r, 12, 1, 2);
    // Children are visited in order of joint id, not link id: j10 reaches l3 before j11 reaches l1
    // and then l2. An unknown link yields only itself.
    EXPECT_EQ(subtree_of(r, LinkId{0}), (std::vector<LinkId>{{0}, {3}, {1}, {2}}));
    EXPECT_EQ(subtree_of(r, LinkId{99}), (std::vector<LinkId>{{99}}));
    EXPECT_EQ(subtree_set_of(r, LinkId{1}), (std::set<LinkId>{{1}, {2}}));
    EXPECT_TRUE(is_in_subtree(r, LinkId{2}, LinkId{2}));
    EXPECT_TRUE(is_in_subtree(r, LinkId{2}, LinkId{0}));
    EXPECT_FALSE(is_in_subtree(r, LinkId{3}, LinkId{1}));
    EXPECT_FALSE(parent_joint_of(r, LinkId{0}));
    put_joint(r, 9, 3, 2);
    // l2 now has two parent joints, j9 and j12, and j9 is the one reported.
    EXPECT_EQ(parent_joint_of(r, LinkId{2}), JointId{9});
}

TEST(TreeQueries, SubtreeOfJointsThatLoopListsEachLinkOnce) {
    Robot r = new_robot("r");
    for (std::uint32_t i = 1; i <= 2; ++i) r.links[LinkId{i}].name = "l";
    put_joint(r, 10, 0, 1);
    put_joint(r, 11, 1, 2);
    put_joint(r, 12, 2, 1);
    put_joint(r, 13, 2, 0);
    // Starting from l1, j11 reaches l2, j12 back to l1 is passed over and j13 reaches l0, so each
    // link is listed once.
    EXPECT_EQ(subtree_of(r, LinkId{1}), (std::vector<LinkId>{{1}, {2}, {0}}));
    EXPECT_EQ(subtree_set_of(r, LinkId{2}), (std::set<LinkId>{{0}, {1}, {2}}));
}
