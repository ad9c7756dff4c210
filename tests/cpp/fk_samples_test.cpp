/*
 * Checks the sampled joint configurations and their JSON text. fk_sample_sets lists the movable
 * joints' names and five samples, each with one value per listed joint and a pose per link name.
 * fk_samples_to_json writes the same data as indented JSON. The helper builds robots straight into
 * the link and joint maps, so ids, kinds, limits and origins are exact.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "core/json/json_reader.hpp"
#include "export/fk_samples.hpp"

using namespace kalder;

namespace {

// Names the child link and fills joint j{id} in place, returning a reference so the caller can set
// limits or an origin in the same expression.
Joint& add_joint(Robot& r, std::uint32_t id, std::uint32_t parent, std::uint32_t child, JointKind kind,
                 std::string link_name) {
    r.links[LinkId{child}].name = std::move(link_name);
    Joint& j = r.joints[JointId{id}];
    j.name = "j" + std::to_string(id);
    j.kind = kind;
    j.parent = LinkId{parent};
    j.child = LinkId{child};
    return j;
}

std::vector<double> values_of(const FkSamples& s, std::size_t joint) {
    std::vector<double> out;
    // Collects one joint's column across all samples; at() throws if a sample holds fewer values
    // than the index.
    for (const FkSample& sample : s.samples) out.push_back(sample.q.at(joint));
    return out;
}

}  // namespace

TEST(FkSamples, JointValuesByKindAndRange) {
    constexpr double pi = std::numbers::pi;
    Robot r = new_robot("r");
    add_joint(r, 10, 0, 1, JointKind::Revolute, "a").limits = Limits{0.0, 2.0, 1.0, 1.0};
    add_joint(r, 11, 1, 2, JointKind::Prismatic, "b").limits = Limits{-1.0, 1.0, 1.0, 1.0};
    add_joint(r, 12, 2, 3, JointKind::Continuous, "c").limits = Limits{-0.1, 0.1, 1.0, 1.0};
    add_joint(r, 13, 3, 4, JointKind::Fixed, "d");
    add_joint(r, 14, 4, 5, JointKind::Revolute, "e");  // no limits: half-turns
    const FkSamples s = fk_sample_sets(r);
    EXPECT_EQ(s.joints, (std::vector<std::string>{"j10", "j11", "j12", "j14"}));
    ASSERT_EQ(s.samples.size(), 5u);
    // Samples move from the middle of the range by fixed fractions of its half-width. Here the
    // middle is 1 and the half-width 1, so 1 - 0.7 gives the double 0.30000000000000004, and exact
    // equality pins that arithmetic.
    EXPECT_EQ(values_of(s, 0), (std::vector<double>{1.0, 1.5, 0.5, 1.9, 0.30000000000000004}));
    EXPECT_EQ(values_of(s, 1), (std::vector<double>{0.0, 0.5, -0.5, -0.3, 0.8}));
    // The continuous joint ignores its stored limits and is sampled over a half-width of π about
    // zero, as is the revolute joint without limits.
    EXPECT_EQ(values_of(s, 2), (std::vector<double>{0.0, 0.5 * pi, -0.5 * pi, 0.6 * pi, -0.2 * pi}));
    // The fourth movable joint starts the pattern again.
    EXPECT_EQ(values_of(s, 3), (std::vector<double>{0.0, 0.5 * pi, -0.5 * pi, 0.9 * pi, -0.7 * pi}));
}

TEST(FkSamples, RootOnlyText) {
    const std::string link = "      \"links\": {\n        \"base_link\": {\n          \"pos\": [\n            0.0,\n"
                             "            0.0,\n            0.0\n          ],\n          \"quat\": [\n"
                             "            1.0,\n            0.0,\n            0.0,\n            0.0\n          ]\n"
                             "        }\n      }\n";
    std::string sample = "    {\n      \"q\": [],\n" + link + "    }";
    std::string expected = "{\n  \"joints\": [],\n  \"samples\": [\n";
    for (int i = 0; i < 5; ++i) expected += sample + (i < 4 ? ",\n" : "\n");
    expected += "  ]\n}";
    EXPECT_EQ(fk_samples_to_json(new_robot("r")), expected);
}

TEST(FkSamples, LinksByteOrderPosedThroughFixedJoints) {
    Robot r = new_robot("r");
    add_joint(r, 1, 0, 1, JointKind::Fixed, "b").origin = Pose{{0.0, 0.0, 1.0}, {0.0, 0.0, 0.0, 2.0}};
    add_joint(r, 2, 1, 2, JointKind::Continuous, "a").origin = Pose{.t = {1.0, 0.0, 0.0}};
    add_joint(r, 3, 2, 3, JointKind::Fixed, "B").origin = Pose{.t = {1.0, 0.0, 0.0}};
    const FkSamples s = fk_sample_sets(r);
    EXPECT_EQ(s.joints, (std::vector<std::string>{"j2"}));
    const FkSample& half_turn = s.samples.at(1);  // the continuous joint at π/2
    std::vector<std::string> names;
    for (const auto& [name, pose] : half_turn.links) names.push_back(name);
    // Names come in byte order, so the capital B sorts before every lowercase name.
    EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "b", "base_link"}));
    const FkLinkPose& tip = half_turn.links.at(0).second;
    // At π/2 the joint turns B's offset (1,0,0) into (0,1,0), which adds to the fixed (0,0,1) and
    // the joint's (1,0,0) to give (1,1,1).
    EXPECT_NEAR(tip.pos[0], 1.0, 1e-12);
    EXPECT_NEAR(tip.pos[1], 1.0, 1e-12);
    EXPECT_NEAR(tip.pos[2], 1.0, 1e-12);
    // The stored non-unit quaternion is written normalised, w first.
    EXPECT_EQ(s.samples.at(0).links.at(2).second.quat, (std::array<double, 4>{1.0, 0.0, 0.0, 0.0}));
}
