/*
 * Tests validation_errors and first_validation_error: the message and kind of each issue and the
 * fixed order of the checks. Structure comes first (root, parents, loops, missing links), then
 * geoms, materials and frames, names, finite numbers, axes and limits, and zero-length rotations
 * last. A document starts from new_robot, which has link l0 as root and materials such as steel,
 * ABS, PLA, aluminium, nylon and rubber. The helpers add links and joints by numeric id, and star
 * builds a valid tree. messages and kinds rerun validation on every call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/robot.hpp"
#include "core/validate.hpp"
#include "test_support.hpp"

using namespace kalder;
using namespace kalder::testing;

namespace {

// Keeps only the messages, in report order.
std::vector<std::string> messages(const Robot& robot) {
    std::vector<std::string> out;
    for (const ValidationIssue& issue : validation_errors(robot)) out.push_back(issue.message);
    return out;
}

// Keeps only the kinds, in the same order as messages.
std::vector<IssueKind> kinds(const Robot& robot) {
    std::vector<IssueKind> out;
    for (const ValidationIssue& issue : validation_errors(robot)) out.push_back(issue.kind);
    return out;
}

// operator[] creates the link when absent, so this adds a link or renames one. Without a name it
// is called l<id>, matching the names in the messages.
void put_link(Robot& r, std::uint32_t id, std::string name = "") {
    r.links[LinkId{id}].name = name.empty() ? "l" + std::to_string(id) : std::move(name);
}

// l0 root with children l1..l{n} hanging from it by fixed joints j{100+i}.
Robot star(std::uint32_t n) {
    Robot r = new_robot("r");
    for (std::uint32_t i = 1; i <= n; ++i) {
        put_link(r, i);
        put_joint(r, 100 + i, 0, i);
    }
    return r;
}

}  // namespace

// A name needs an ASCII letter or underscore first, then only letters, digits, underscore, dot or
// hyphen. Empty names, whitespace, slashes, non-ASCII bytes and an embedded NUL are refused. The
// NUL case passes length 3 so the string really holds all three bytes.
TEST(IdentifierRule, AcceptsLetterOrUnderscoreThenNameCharacters) {
    struct Case {
        std::string name;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"base_link", true}, {"_a.b-c9", true}, {"PLA", true},     {"x", true},       {"_", true},
        {"", false},         {"2arm", false},   {"my steel", false}, {".a", false},   {"-a", false},
        {"a b", false},      {"a/b", false},    {"a\tb", false},   {"\xc3\xa9t\xc3\xa9", false},
        {"a\xc3\xa9", false}, {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_valid_identifier(c.name), c.valid) << '"' << c.name << '"';
}

// The joint to l5 is added before l5 exists. Only the finished document is validated, so the order
// of additions does not matter.
TEST(Validation, NewDocumentAndTreeAreValid) {
    EXPECT_TRUE(validation_errors(new_robot("r")).empty());
    Robot r = star(3);
    put_link(r, 4);
    put_joint(r, 9, 2, 4, JointKind::Revolute);
    put_joint(r, 10, 4, 5, JointKind::Continuous);
    put_link(r, 5);
    EXPECT_TRUE(validation_errors(r).empty());
    EXPECT_FALSE(first_validation_error(r).has_value());
}

// With the root pointing at a missing l7, l0 is just a link without a parent joint. The bad name
// of l1 is still found, so a missing root does not stop the later checks. first_validation_error
// returns the first of these issues.
TEST(Validation, MissingRootComesFirstAndTheRestIsStillChecked) {
    Robot r = star(1);
    r.root = LinkId{7};
    r.links.at(LinkId{1}).name = "bad name";
    EXPECT_EQ(messages(r), (std::vector<std::string>{
                               "root link l7 does not exist",
                               "link l0 has no parent joint",
                               "link name \"bad name\" is not a valid identifier (letter or _ first, then "
                               "letters, digits, _ . -)",
                           }));
    const auto first = first_validation_error(r);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->kind, IssueKind::RootMissing);
    EXPECT_EQ(first->message, "root link l7 does not exist");
}

// Each joint into l0 makes the root a child, one issue per joint, and then l0's first two parent
// joints are reported as a pair. For l2, whose first parent is j102 from star, each later parent
// is paired with j102, not with the one before it.
TEST(Validation, ParentJointsOfTheRootAndOfSharedChildren) {
    Robot r = star(2);
    put_joint(r, 1, 1, 0);
    put_joint(r, 2, 2, 0);
    // l2 gets two more parent joints: each is reported against the first.
    put_joint(r, 200, 1, 2);
    put_joint(r, 201, 0, 2);
    EXPECT_EQ(messages(r), (std::vector<std::string>{
                               "joint j1 makes the root link a child",
                               "joint j2 makes the root link a child",
                               "link l0 has two parent joints, j1 and j2",
                               "link l2 has two parent joints, j102 and j200",
                               "link l2 has two parent joints, j102 and j201",
                           }));
}

// A loop gives a single issue, listed from its smallest link id and following parent links. Here
// l1's parent is l2, hence "l1 → l2". No link in a loop is also reported as lacking a parent.
TEST(Validation, LoopsAreReportedOnceFromTheirSmallestId) {
    Robot two = new_robot("r");
    put_link(two, 1);
    put_link(two, 2);
    put_joint(two, 3, 1, 2);
    put_joint(two, 4, 2, 1);
    EXPECT_EQ(messages(two), (std::vector<std::string>{"links form a loop: l1 \u2192 l2"}));

    // l5's parent is l3, l3's is l9, l9's is l5; l1 hangs below l5 and starts the walk.
    Robot hanging = new_robot("r");
    for (std::uint32_t id : {1u, 3u, 5u, 9u}) put_link(hanging, id);
    put_joint(hanging, 10, 5, 1);
    put_joint(hanging, 11, 3, 5);
    put_joint(hanging, 12, 9, 3);
    put_joint(hanging, 13, 5, 9);
    // The walk from l1 reaches the loop at l5, yet the loop is listed from l3. It then follows
    // parents l3 → l9 → l5, and l1 itself gives no issue.
    EXPECT_EQ(messages(hanging), (std::vector<std::string>{"links form a loop: l3 \u2192 l9 \u2192 l5"}));

    // A link that is its own parent is a loop of one.
    Robot self = new_robot("r");
    put_link(self, 1);
    put_joint(self, 2, 1, 1);
    EXPECT_EQ(messages(self), (std::vector<std::string>{"links form a loop: l1"}));
}

// l1 has no parent, and l2, l3 and l4 hang below it. Only l1, the top of the detached subtree, is
// reported.
TEST(Validation, DetachedSubtreeReportsOnlyItsTop) {
    Robot r = new_robot("r");
    for (std::uint32_t id = 1; id <= 4; ++id) put_link(r, id);
    put_joint(r, 10, 1, 2);
    put_joint(r, 11, 2, 3);
    put_joint(r, 12, 1, 4);
    EXPECT_EQ(messages(r), (std::vector<std::string>{"link l1 has no parent joint"}));

    // Hanging below a link that is not in the document: the walk stops there.
    Robot missing = new_robot("r");
    put_link(missing, 1);
    put_link(missing, 2);
    // l1's parent l99 does not exist, so only the dangling joint is reported. Neither l1 nor l2 is
    // reported as detached.
    put_joint(missing, 10, 99, 1);
    put_joint(missing, 11, 1, 2);
    EXPECT_EQ(messages(missing), (std::vector<std::string>{"joint j10 refers to missing link l99"}));
}

// Both missing ends are reported, parent first, and the missing links cause no other issue.
TEST(Validation, DanglingJointEndsParentFirst) {
    Robot r = new_robot("r");
    put_joint(r, 3, 8, 9);
    EXPECT_EQ(messages(r), (std::vector<std::string>{
                               "joint j3 refers to missing link l8",
                               "joint j3 refers to missing link l9",
                           }));
}

// Within l1, visuals are checked before collision geoms, each geom in order. The second visual g5
// is reported as a repeat and then for its missing mesh m51. The collision g5 repeats the id once
// more, so geom ids must be unique across a link's visuals and collision. Material and frame
// checks follow; f4, on an existing link, passes.
TEST(Validation, GeomsMaterialsAndFrames) {
    Robot r = star(2);
    r.assets[MeshId{50}] = MeshAsset{"/m.stl", 0, 1.0, std::nullopt};
    Link& l1 = r.links.at(LinkId{1});
    l1.visuals = {Geom{GeomId{5}, MeshId{50}, {}, {}}, Geom{GeomId{5}, MeshId{51}, {}, {}}};
    l1.collision = Meshes{{Geom{GeomId{6}, MeshId{50}, {}, {}}, Geom{GeomId{5}, MeshId{50}, {}, {}}}};
    l1.material = "unobtainium";
    // The same geom id on another link is fine; a Primitives policy holds no geoms.
    Link& l2 = r.links.at(LinkId{2});
    l2.visuals = {Geom{GeomId{5}, MeshId{50}, {}, {}}};
    l2.material = "steel";
    r.frames[FrameId{4}] = Frame{"tool", LinkId{2}, {}};
    r.frames[FrameId{7}] = Frame{"gone", LinkId{42}, {}};
    EXPECT_EQ(messages(r), (std::vector<std::string>{
                               "link l1 has two geoms with id g5",
                               "geom g5 of link l1 refers to missing mesh m51",
                               "link l1 has two geoms with id g5",
                               "link l1 uses unknown material \"unobtainium\"",
                               "frame f7 refers to missing link l42",
                           }));
}

// Names are checked link by link in id order, then materials, then joints. A repeated name is
// reported at each later holder, so three links named "arm" give two issues. An empty joint name
// counts as invalid.
TEST(Validation, NamesOfLinksMaterialsAndJoints) {
    Robot r = star(4);
    r.links.at(LinkId{1}).name = "arm";
    r.links.at(LinkId{2}).name = "arm";
    r.links.at(LinkId{3}).name = "arm";
    r.links.at(LinkId{4}).name = "2arm";
    r.materials["my steel"] = Material{100.0, {}};
    r.joints.at(JointId{101}).name = "hinge";
    r.joints.at(JointId{102}).name = "hinge";
    r.joints.at(JointId{103}).name = "";
    const std::string rule = " is not a valid identifier (letter or _ first, then letters, digits, _ . -)";
    EXPECT_EQ(messages(r), (std::vector<std::string>{
                               "two links are named \"arm\"",
                               "two links are named \"arm\"",
                               "link name \"2arm\"" + rule,
                               "material name \"my steel\"" + rule,
                               "two joints are named \"hinge\"",
                               "joint name \"\"" + rule,
                           }));
    EXPECT_EQ(kinds(r)[0], IssueKind::DuplicateLinkName);
    EXPECT_EQ(kinds(r)[2], IssueKind::InvalidName);
}

// When one name is both invalid and repeated, the invalid-name issue comes before the repeat. l1
// gives one issue; l2 gives its own invalid name and then the duplicate.
TEST(Validation, InvalidAndRepeatedLinkNameGivesBothInOrder) {
    Robot r = star(2);
    r.links.at(LinkId{1}).name = "a b";
    r.links.at(LinkId{2}).name = "a b";
    EXPECT_EQ(kinds(r), (std::vector<IssueKind>{IssueKind::InvalidName, IssueKind::InvalidName,
                                                IssueKind::DuplicateLinkName}));
}

// -1.0 gets the same "not a finite number" wording as NaN and ±infinity, while -0.0 and 0.0 pass.
// Materials are reported in byte order of their names, capitals first, so ABS comes before nylon.
TEST(Validation, MaterialDensities) {
    Robot r = new_robot("r");
    r.materials.at("steel").density = -1.0;
    r.materials.at("ABS").density = kNaN;
    r.materials.at("PLA").density = -0.0;
    r.materials.at("aluminium").density = 0.0;
    r.materials.at("nylon").density = kInf;
    r.materials.at("rubber").density = -kInf;
    EXPECT_EQ(messages(r), (std::vector<std::string>{
                               "density of material \"ABS\" is not a finite number",
                               "density of material \"nylon\" is not a finite number",
                               "density of material \"rubber\" is not a finite number",
                               "density of material \"steel\" is not a finite number",
                           }));
}

// Colours are checked as floats: float max is finite and passes, a NaN or infinite channel fails,
// and a geom with no colour is skipped. Geom colours are reported link by link, visuals before
// collision, then material colours in name order.
TEST(Validation, ColoursMustBeFiniteAsFloats) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    Robot r = star(2);
    r.assets[MeshId{50}] = MeshAsset{"/m.stl", 0, 1.0, std::nullopt};
    Link& l1 = r.links.at(LinkId{1});
    l1.visuals = {Geom{GeomId{5}, MeshId{50}, {}, Rgba{1.0f, nan, 0.0f, 1.0f}},
                  Geom{GeomId{6}, MeshId{50}, {}, Rgba{std::numeric_limits<float>::max(), 0.0f, 0.0f, 1.0f}},
                  Geom{GeomId{7}, MeshId{50}, {}, std::nullopt}};
    l1.collision = Meshes{{Geom{GeomId{8}, MeshId{50}, {}, Rgba{0.0f, 0.0f, 0.0f, -inf}}}};
    r.links.at(LinkId{2}).visuals = {Geom{GeomId{9}, MeshId{50}, {}, Rgba{inf, inf, inf, inf}}};
    r.materials.at("steel").color[0] = inf;
    r.materials.at("ABS").color[3] = nan;
    r.joints.at(JointId{101}).origin.t[0] = kNaN;  // the joints' numbers come first
    EXPECT_EQ(messages(r), (std::vector<std::string>{
                               "origin of joint j101 is not a finite number",
                               "color of geom g5 of link l1 is not a finite number",
                               "color of geom g8 of link l1 is not a finite number",
                               "color of geom g9 of link l2 is not a finite number",
                               "color of material \"ABS\" is not a finite number",
                               "color of material \"steel\" is not a finite number",
                           }));
}

// Over star(8)'s joints j101..j108, limits are required for revolute but not continuous joints. A
// NaN axis (j106) is reported as a zero axis, the infinite bound is reported as not finite, and
// there is no ordering message. For j108 the axis 1e-150 squares to 1e-300, which is above zero,
// and negative values in the last two limit fields give no issue.
TEST(Validation, JointAxesAndLimits) {
    Robot r = star(8);
    const auto joint = [&](std::uint32_t i) -> Joint& { return r.joints.at(JointId{100 + i}); };
    joint(1).kind = JointKind::Revolute;  // no limits
    joint(2).kind = JointKind::Continuous;  // needs none
    joint(3).kind = JointKind::Prismatic;
    joint(3).limits = Limits{2.0, 2.0, 0.0, 0.0};  // equal bounds pass
    joint(3).axis = {0.0, 0.0, 0.0};
    joint(4).axis = {0.0, 0.0, 0.0};  // fixed: the axis is not looked at
    joint(5).kind = JointKind::Continuous;
    joint(5).axis = {1e-200, 0.0, 0.0};  // the squares underflow to zero
    joint(6).kind = JointKind::Revolute;
    joint(6).axis = {kNaN, 0.0, 1.0};
    joint(6).limits = Limits{0.0, kInf, 0.0, 0.0};  // not finite: no ordering check
    joint(7).limits = Limits{1.0, -1.0, kNaN, kNaN};  // limits on a fixed joint are checked too
    joint(8).kind = JointKind::Revolute;
    joint(8).axis = {1e-150, 0.0, 0.0};  // small but its square is not zero
    joint(8).limits = Limits{0.0, 1.0, -5.0, -5.0};
    EXPECT_EQ(messages(r), (std::vector<std::string>{
                               "joint j101 needs limits for its kind",
                               "joint j103 has a zero axis",
                               "joint j105 has a zero axis",
                               "joint j106 has a zero axis",
                               "limits of joint j106 is not a finite number",
                               "joint j107 limits are unordered: 1 > -1",
                           }));
}

// Several bad components in one origin, rotation or translation, give one issue per joint.
TEST(Validation, OriginWithSeveralBadNumbersGivesOneIssue) {
    Robot r = star(2);
    r.joints.at(JointId{101}).origin.r = {kNaN, kNaN, 0.0, 1.0};
    r.joints.at(JointId{102}).origin.t = {0.0, -kInf, 0.0};
    EXPECT_EQ(messages(r), (std::vector<std::string>{
                               "origin of joint j101 is not a finite number",
                               "origin of joint j102 is not a finite number",
                           }));
}

// Both bounds are written as plain decimals, never in exponent form: 1e21 with all 21 zeros, 1e-7
// as 0.0000001, -0.0 as -0. The two nullptr cases have texts too long to write out, so the loop
// builds them.
TEST(Validation, UnorderedLimitsWriteShortestPlainDecimals) {
    struct Case {
        double lower;
        double upper;
        const char* text;
    };
    const std::vector<Case> cases = {
        {1.0, -1.0, "1 > -1"},
        {0.5, 0.25, "0.5 > 0.25"},
        {0.5, -0.0, "0.5 > -0"},
        {0.1, 0.0, "0.1 > 0"},
        {1e21, 1.0, "1000000000000000000000 > 1"},
        {1e23, 1e22, "100000000000000000000000 > 10000000000000000000000"},
        {1e-7, -123.456, "0.0000001 > -123.456"},
        {1.7976931348623157e308, 0.0, nullptr},  // 17 digits, then 292 zeros
        {5e-324, 0.0, nullptr},  // 323 zeros after the point, then 5
        {123456789.125, 1234.5678, "123456789.125 > 1234.5678"},
        {-1e-5, -2.5e15, "-0.00001 > -2500000000000000"},
    };
    for (const Case& c : cases) {
        Robot r = star(1);
        Joint& j = r.joints.at(JointId{101});
        j.limits = Limits{c.lower, c.upper, 0.0, 0.0};
        std::string expected_numbers;
        if (c.text) {
            expected_numbers = c.text;
        } else if (c.lower > 1.0) {
            expected_numbers = "17976931348623157" + std::string(292, '0') + " > 0";
        } else {
            expected_numbers = "0." + std::string(323, '0') + "5 > 0";
        }
        EXPECT_EQ(messages(r), (std::vector<std::string>{"joint j101 limits are unordered: " + expected_numbers}));
    }
}

// One document trips most kinds of issue, so the list fixes the overall order. The NoParentJoint
// issues are l0 (no longer the root) and l3. The JointMissingLink issues are j1's child l60 and
// then j2's parent l70. The two NotFinite issues come from j102's NaN origin and the -2.0 density
// of "x y". l2 renamed "l1" and j101 renamed "j102" give the duplicates.
TEST(Validation, EveryStepInItsFixedOrder) {
    Robot r = star(2);
    r.root = LinkId{60};
    put_link(r, 3);                       // no parent joint
    put_joint(r, 1, 2, 60);               // makes the (missing) root a child
    put_joint(r, 2, 70, 2);               // second parent of l2, missing parent link
    r.links.at(LinkId{1}).visuals = {Geom{GeomId{9}, MeshId{9}, {}, {}}};
    r.links.at(LinkId{1}).material = "gold";
    r.frames[FrameId{1}] = Frame{"f", LinkId{80}, {}};
    r.links.at(LinkId{2}).name = "l1";
    r.materials["x y"] = Material{-2.0, {}};
    r.joints.at(JointId{101}).name = "j102";
    Joint& movable = r.joints.at(JointId{102});
    movable.kind = JointKind::Prismatic;
    movable.axis = {0.0, 0.0, 0.0};
    movable.origin.t[0] = kNaN;
    EXPECT_EQ(kinds(r), (std::vector<IssueKind>{
                            IssueKind::RootMissing,
                            IssueKind::RootIsChild,
                            IssueKind::TwoParentJoints,
                            IssueKind::NoParentJoint,
                            IssueKind::NoParentJoint,
                            IssueKind::JointMissingLink,
                            IssueKind::JointMissingLink,
                            IssueKind::GeomMissingMesh,
                            IssueKind::UnknownLinkMaterial,
                            IssueKind::FrameMissingLink,
                            IssueKind::DuplicateLinkName,
                            IssueKind::InvalidName,
                            IssueKind::DuplicateJointName,
                            IssueKind::NotFinite,
                            IssueKind::NotFinite,
                            IssueKind::ZeroAxis,
                            IssueKind::MissingLimits,
                        }));
    EXPECT_EQ(messages(r)[3], "link l0 has no parent joint");
    EXPECT_EQ(messages(r)[5], "joint j1 refers to missing link l60");
}

TEST(Validation, LargeDocumentsWithoutRecursionOrQuadraticScans) {
    // A long valid chain, then a long loop detached from the root.
    constexpr std::uint32_t n = 100000;
    Robot chain = new_robot("r");
    for (std::uint32_t i = 1; i <= n; ++i) {
        put_link(chain, i);
        put_joint(chain, n + i, i - 1, i, JointKind::Continuous);
    }
    EXPECT_TRUE(validation_errors(chain).empty());

    // Moving l1 under l100000 cuts l1..l100000 off from the root into one loop. It is reported
    // once, from l1, its smallest id, following parents down to l2.
    chain.joints.at(JointId{n + 1}).parent = LinkId{n};  // l1 now hangs below the chain's end
    const auto issues = validation_errors(chain);
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].kind, IssueKind::LinkLoop);
    EXPECT_TRUE(issues[0].message.starts_with("links form a loop: l1 \u2192 l100000 \u2192 l99999 \u2192 "));
    EXPECT_TRUE(issues[0].message.ends_with(" \u2192 l3 \u2192 l2"));
}

// Zero-length rotations are checked in a final pass: geoms and primitives of each link first, then
// joint origins, frames and mesh fix_ups. Collision primitives are numbered from 0, so the sphere
// is primitive 1. Its 1e-170 squares to about 1e-340, which underflows to 0. The joint's 1e-160
// squares to about 1e-320, a nonzero subnormal, so it passes.
TEST(Validation, RotationsOfZeroLengthComeLastInFileOrder) {
    Robot r = star(4);
    const Pose zero{{0.0, 0.0, 0.1}, {0.0, 0.0, 0.0, 0.0}};
    r.assets[MeshId{9}] = MeshAsset{.path = "/m.stl", .fix_up = Quat{0.0, 0.0, 0.0, 0.0}};
    r.assets[MeshId{8}] = MeshAsset{.path = "/n.stl", .fix_up = Quat{0.0, 0.0, 0.0, 2.0}};  // not unit: kept
    r.links.at(LinkId{1}).visuals = {Geom{GeomId{10}, MeshId{9}, zero, {}}};
    r.links.at(LinkId{2}).collision =
        Primitives{{Box{{}, {1.0, 1.0, 1.0}}, Sphere{Pose{{}, {1e-170, 0.0, 0.0, 0.0}}, 1.0}}};
    r.links.at(LinkId{3}).collision = Meshes{{Geom{GeomId{11}, MeshId{9}, zero, {}}}};
    r.joints.at(JointId{101}).origin.r = {1e-160, 0.0, 0.0, 0.0};  // short, but normalisable
    r.joints.at(JointId{102}).origin = zero;
    r.joints.at(JointId{103}).origin.r = {kNaN, 0.0, 0.0, 0.0};  // not finite, reported as such only
    r.joints.at(JointId{104}).kind = JointKind::Revolute;         // an older step's issue stays first
    r.frames[FrameId{1}] = Frame{"tcp", LinkId{4}, zero};
    EXPECT_EQ(messages(r), (std::vector<std::string>{
                               "origin of joint j103 is not a finite number",
                               "joint j104 needs limits for its kind",
                               "pose of geom g10 of link l1 has a rotation of zero length",
                               "pose of collision primitive 1 of link l2 has a rotation of zero length",
                               "pose of geom g11 of link l3 has a rotation of zero length",
                               "origin of joint j102 has a rotation of zero length",
                               "pose of frame f1 has a rotation of zero length",
                               "fix_up of mesh m9 has a rotation of zero length",
                           }));
    EXPECT_EQ(kinds(r).back(), IssueKind::ZeroLengthRotation);
}
