/*
 * Checks the JSON document reader and writer. A robot that sets every record, every variant and
 * every optional field must serialize, read back equal, and serialize again to the same bytes.
 * Malformed inputs must fail with one exact message. Most fault cases build an envelope through
 * RobotText or the with_link, with_joint and with_asset wrappers, and put a "|" where the fault
 * must be reported. unmark strips that mark and returns the text plus the suffix the expected
 * message must end with, and outcome() of the read is compared against the message plus that
 * suffix.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/document_json.hpp"
#include "test_support.hpp"

using namespace kalder;
using namespace kalder::testing;

namespace {

// Every pose built here shares one non-identity rotation whose components carry many significant
// digits, so round trips test full-precision float text and not only zeros and ones.
Pose pose_at(double x, double y, double z) {
    Pose p;
    p.t = {x, y, z};
    p.r = {0.0, 0.0, 0.38268343236508978, 0.92387953251128674};
    return p;
}

// A document that exercises every record, every variant and every optional
// field both present and absent.
Robot rich_robot() {
    // The name holds an escaped quote, a newline and a non-ASCII character, so string escaping is
    // exercised on both write and read.
    Robot r = new_robot("arm \"mk2\"\n\u00e9");
    r.links.at(LinkId{0}).material = "aluminium";
    r.links.at(LinkId{0}).visuals.push_back(Geom{GeomId{20}, MeshId{1}, pose_at(0.1, 0, 0), Rgba{1.0f, 0.5f, 0.25f, 1.0f}});
    // A second visual with a default pose and no colour covers the absent side of the optional
    // colour.
    r.links.at(LinkId{0}).visuals.push_back(Geom{GeomId{21}, MeshId{1}, Pose{}, std::nullopt});

    Link upper{.name = "upper"};
    // All four primitive shapes appear once, and the box's 1e-7 side forces a small-exponent float
    // through the writer.
    upper.collision = Primitives{{Box{pose_at(0, 0, 0.5), {0.1, 0.2, 1e-7}}, Cylinder{Pose{}, 0.05, 1.5},
                                  Sphere{pose_at(-1, 2, 3), 0.5}, Capsule{Pose{}, 0.02, 0.3}}};
    // The 3e16 inertia entry does the same for a large exponent.
    upper.inertial = Override{2.5, {0.0, 0.0, 0.25}, {1e-3, 0, 0, 0, 2e-3, 0, 0, 0, 3e16}};
    r.links.emplace(LinkId{2}, upper);

    Link lower{.name = "lower"};
    lower.collision = Meshes{{Geom{GeomId{22}, MeshId{10}, pose_at(0, 0, -0.1), std::nullopt}}};
    lower.inertial = Hybrid{0.75};
    lower.material = "PLA";
    r.links.emplace(LinkId{10}, lower);

    Link tool{.name = "tool"};
    // This is the largest u32, the top of the range that the max_hulls faults in VariantFaults
    // probe from above.
    tool.collision = ConvexDecomposition{4294967295u};
    tool.inertial = Computed{1250.5};
    r.links.emplace(LinkId{11}, tool);

    Link hull{.name = "hull"};
    hull.collision = ConvexHull{};
    r.links.emplace(LinkId{12}, hull);
    Link bare{.name = "bare"};
    bare.collision = NoCollision{};
    r.links.emplace(LinkId{13}, bare);
    Link empty{.name = "empty"};
    // An empty Primitives list is kept distinct from NoCollision and must survive the round trip
    // as an empty list.
    empty.collision = Primitives{};
    r.links.emplace(LinkId{16}, empty);

    Joint shoulder{.name = "shoulder", .kind = JointKind::Revolute, .parent = LinkId{0}, .child = LinkId{2}};
    shoulder.origin = pose_at(0, 0, 0.1);
    shoulder.axis = {0.0, 1.0, 0.0};
    shoulder.limits = Limits{-3.14159, 3.14159, 12.5, 1e-6};
    // The negative zero armature compares equal to 0.0 under ==, so only the byte-for-byte
    // comparison in the round-trip test would notice a lost sign.
    shoulder.dynamics = Dynamics{0.1, 0.0, -0.0};
    r.joints.emplace(JointId{3}, shoulder);
    r.joints.emplace(JointId{4}, Joint{.name = "elbow", .kind = JointKind::Continuous, .parent = LinkId{2}, .child = LinkId{10}});
    r.joints.emplace(JointId{5}, Joint{.name = "slide", .kind = JointKind::Prismatic, .parent = LinkId{10}, .child = LinkId{11},
                                       .limits = Limits{0, 0.25, 100, 0.5}});
    r.joints.emplace(JointId{14}, Joint{.name = "fixed", .kind = JointKind::Fixed, .parent = LinkId{0}, .child = LinkId{12}});
    r.joints.emplace(JointId{15}, Joint{.name = "fixed2", .kind = JointKind::Fixed, .parent = LinkId{0}, .child = LinkId{13}});

    // Frame ids are non-contiguous and inserted out of order (7 before 2).
    r.frames.emplace(FrameId{7}, Frame{"tcp", LinkId{11}, pose_at(0, 0, 0.05)});
    r.frames.emplace(FrameId{2}, Frame{"cam", LinkId{2}, Pose{}});

    // The first asset has no fix_up, and the second sets a fix_up quaternion and the largest u64
    // hash.
    r.assets.emplace(MeshId{1}, MeshAsset{"/meshes/base.stl", 0xcbf29ce484222325ull, 0.001, std::nullopt});
    r.assets.emplace(MeshId{10}, MeshAsset{"../lower arm.obj", 18446744073709551615ull, 1.0, Quat{0.70710678118654757, 0, 0, 0.70710678118654757}});
    // The material key holds a backslash and a space, so map keys are escaped as well as values.
    r.materials.emplace("Zinc \\ alloy", Material{7135.0, Rgba{0.5f, 0.5f, 0.55f, 0.125f}});
    // Ids used above run up to GeomId 22, so 23 is one past the highest id in the document.
    r.next_id = 23;
    return r;
}

}  // namespace

// Reading must give a robot equal to the original, and writing that robot again must give
// identical bytes. The header-only pass must then find version 1 in the same text.
TEST(DocumentJson, RichDocumentRoundTripsByteForByte) {
    FileV1 file{1, rich_robot()};
    auto text = serialize_file(file);
    ASSERT_TRUE(text) << text.error();
    auto back = read_file_v1(*text);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(back->schema_version, 1u);
    EXPECT_TRUE(back->robot == file.robot);
    auto again = serialize_file(*back);
    ASSERT_TRUE(again);
    // Byte equality catches differences that == cannot, such as the sign of the -0.0 armature.
    EXPECT_EQ(*again, *text);

    auto header = read_header(*text);
    ASSERT_TRUE(header) << header.error().to_string();
    EXPECT_EQ(*header, 1u);
}

// The Envelope path and the FileV1 path must produce the same text for the same robot, and the
// Envelope reader must read it back equal.
TEST(DocumentJson, EnvelopeTextMatchesFileTextAndReadsBack) {
    Envelope envelope{1, rich_robot()};
    auto text = document_to_json_text(envelope);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, *serialize_file(FileV1{1, rich_robot()}));
    auto back = document_from_json_text(*text);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_TRUE(back->robot == envelope.robot);
}

namespace {

// A minimal link and joint that read without fault, used as the base for edits and as filler in
// map-key tests.
const char* const valid_link =
    R"({"name":"b","visuals":[],"collision":"SameAsVisual","inertial":{"Computed":{}},"material":null})";
const char* const valid_joint =
    R"({"name":"j","kind":"Revolute","parent":"l0","child":"l0","origin":{"t":[0,0,0],"r":[0,0,0,1]},)"
    R"("axis":[0,0,1],"limits":null,"dynamics":{"damping":0,"friction":0,"armature":0}})";
const char* const identity_pose = R"({"t":[0,0,0],"r":[0,0,0,1]})";

// Splices caller-supplied collision and inertial JSON into an otherwise valid link, defaulting
// inertial to an empty Computed.
std::string link_with(std::string_view collision, std::string_view inertial = R"({"Computed":{}})") {
    return std::string(R"({"name":"b","visuals":[],"collision":)") + std::string(collision) +
           R"(,"inertial":)" + std::string(inertial) + R"(,"material":null})";
}

// Envelopes with one map entry alone on line 2.
std::string with_link(std::string_view link) {
    RobotText r;
    r.links = entry_on_own_line("l0", link);
    return r.envelope();
}
std::string with_joint(std::string_view joint) {
    RobotText r;
    r.joints = entry_on_own_line("j1", joint);
    return r.envelope();
}
std::string with_asset(std::string_view asset) {
    RobotText r;
    r.assets = entry_on_own_line("m1", asset);
    return r.envelope();
}

// marked is input text with one "|" at the expected fault position. message is the expected error
// without the position suffix that unmark supplies.
struct Case {
    std::string marked;
    std::string message;
};

// Each case is wrapped into a full envelope before the mark is stripped, so the expected suffix
// reflects where the fault sits in the final document. The marked text is streamed on failure to
// show which case broke.
void expect_faults(const std::vector<Case>& cases, std::string (*wrap)(std::string_view)) {
    for (const Case& c : cases) {
        MarkedText m = unmark(wrap(c.marked));
        EXPECT_EQ(outcome(document_from_json_text(m.text)), c.message + m.expected_suffix) << c.marked;
    }
}

// A failed read records a test failure and returns a default Robot, so a caller's later .at()
// lookup throws and the test stops there.
Robot read_robot(const std::string& text) {
    auto read = document_from_json_text(text);
    EXPECT_TRUE(read) << read.error().to_string();
    return read ? read->robot : Robot{};
}

// These strings are the expected-names tails of unknown-field and unknown-variant messages. They
// list the Link members and collision variants in the order the reader reports them.
const std::string link_fields = "one of `name`, `visuals`, `collision`, `inertial`, `material`";
const std::string collision_names =
    "one of `None`, `SameAsVisual`, `ConvexHull`, `Primitives`, `Meshes`, `ConvexDecomposition`";

}  // namespace

TEST(DocumentJson, RecordMemberFaults) {
    // These are link-level faults: unknown, duplicate and missing members, wrong member types, a
    // bare string, and the array form given four elements where Link takes five.
    expect_faults(
        {
            {R"({"Name"|:"b"})", "unknown field `Name`, expected " + link_fields},
            {R"({"name":"b","name"|:"b"})", "duplicate field `name`"},
            // A member name is refused as soon as it is read, before the blanks and ":" after it.
            {R"({"Name"| : "b"})", "unknown field `Name`, expected " + link_fields},
            {R"({"name":"b", "name"|  :"b"})", "duplicate field `name`"},
            {R"({"name":"b","visuals":[],"collision":"SameAsVisual","material":null}|)", "missing field `inertial`"},
            {R"({"name":"b","visuals":|{}})", "invalid type: map, expected a sequence"},
            {R"({"name":"b","visuals":[],"collision":"None","inertial":{"Computed":{}},"material":5|})",
             "invalid type: integer `5`, expected a string"},
            {R"(["b",[],"None",{"Hybrid":{"mass":1}}]|)", "invalid length 4, expected struct Link with 5 elements"},
            {R"("b"|)", "invalid type: string \"b\", expected struct Link"},
        },
        with_link);
    // Pose faults are reached through a visual geom. In the fixed-length array form, a surplus
    // element is refused at that element as trailing characters, not as a length error.
    expect_faults(
        {
            {R"({"t":[0,0,0],"r":[0,0,0,1],"x"|:1})", "unknown field `x`, expected `t` or `r`"},
            {R"([[0,0,0]]|)", "invalid length 1, expected struct Pose with 2 elements"},
            {R"([[0,0,0],[0,0,0,1],[|]])", "trailing characters"},
            {R"({"t":[0,0]|,"r":[0,0,0,1]})", "invalid length 2, expected a sequence of 3 f64 values"},
            {R"({"t":[0,0,0],"r":[0,0,0,1,0|]})", "trailing characters"},
            {R"({"t":[0,0,0],"r":[0,0,0,1,]|})", "trailing comma"},
            {R"({"t":[0,0,null|],"r":[0,0,0,1]})", "invalid type: null, expected f64"},
            {R"({"t":|{},"r":[0,0,0,1]})", "invalid type: map, expected a sequence of 3 f64 values"},
        },
        [](std::string_view pose) {
            // The pose text is placed inside the first visual of an otherwise plain link.
            return with_link(std::string(R"({"name":"b","visuals":[{"id":"g1","mesh":"m1","pose":)") +
                             std::string(pose) + R"(,"color":null}],"collision":"None","inertial":{"Computed":{}}})");
        });
    // Geom faults: the colour needs exactly four components, the id needs a "g" prefix, the mesh
    // reference must be a string, and pose is required.
    expect_faults(
        {
            {R"([{"id":"g1","mesh":"m1","pose":{"t":[0,0,0],"r":[0,0,0,1]},"color":[1,0,0]|}])",
             "invalid length 3, expected an array of length 4"},
            {R"([{"id":"x1"|,"mesh":"m1","pose":{"t":[0,0,0],"r":[0,0,0,1]}}])",
             "\"x1\" is not an id of the form \"g<number>\""},
            {R"([{"id":"g1","mesh":1|,"pose":{"t":[0,0,0],"r":[0,0,0,1]}}])",
             "invalid type: integer `1`, expected an id string like \"m3\""},
            {R"([{"id":"g1","mesh":"m1"}|])", "missing field `pose`"},
        },
        [](std::string_view visuals) {
            return with_link(std::string(R"({"name":"b","visuals":)") + std::string(visuals) +
                             R"(,"collision":"None","inertial":{"Computed":{}}})");
        });
}

// Each case edits valid_joint at one spot so that exactly one fault is present, and messages are
// attached afterwards by index.
TEST(DocumentJson, JointFaults) {
    std::string joint = valid_joint;
    auto replaced = [&](std::string_view from, std::string_view to) {
        std::string text = joint;
        // The edit applies at the first occurrence only. The search text must be present, because
        // find returning npos makes replace throw out_of_range. The only "null" in valid_joint is
        // the limits value.
        text.replace(text.find(from), from.size(), to);
        // The message is left empty here and filled by the index loop below.
        return Case{text, ""};
    };
    std::vector<Case> cases = {
        replaced(R"("Revolute")", R"("revolute"|)"),
        replaced(R"("parent":"l0")", R"("parent":0|)"),
        replaced(R"([0,0,1])", R"([0,0,1,0|])"),
        replaced(R"([0,0,1])", R"([0,1]|)"),
        replaced(R"(,"dynamics":{"damping":0,"friction":0,"armature":0}})", R"(}|)"),
        replaced(R"({"damping":0,"friction":0,"armature":0})", R"({"damping":0,"friction":0}|)"),
        replaced(R"(null)", R"({"lower":0,"upper":1,"effort":1,"velocity":1,"stiffness"|:0})"),
    };
    const char* messages[] = {
        "unknown variant `revolute`, expected one of `Fixed`, `Revolute`, `Continuous`, `Prismatic`",
        "invalid type: integer `0`, expected an id string like \"l3\"",
        "trailing characters",
        "invalid length 2, expected a sequence of 3 f64 values",
        "missing field `dynamics`",
        "missing field `armature`",
        "unknown field `stiffness`, expected one of `lower`, `upper`, `effort`, `velocity`",
    };
    // The messages array must keep the same order and count as cases, because a case without a
    // partner would read past the array's end.
    for (std::size_t i = 0; i < cases.size(); ++i) cases[i].message = messages[i];
    expect_faults(cases, with_joint);
}

// Each form here reads without fault: the kind as a single-key object, limits left out entirely,
// and the whole joint as a positional array.
TEST(DocumentJson, JointReadsOptionalAndAlternativeForms) {
    std::string joint = valid_joint;
    auto kind_as_object = joint;
    // 10 is the length of "Revolute" including its two quotes.
    kind_as_object.replace(kind_as_object.find(R"("Revolute")"), 10, R"({"Revolute":null})");
    // with_joint stores the entry under key "j1", which is why it is looked up as JointId 1.
    Joint j = read_robot(with_joint(kind_as_object)).joints.at(JointId{1});
    EXPECT_EQ(j.kind, JointKind::Revolute);
    EXPECT_FALSE(j.limits);

    auto without_limits = joint;
    // 14 is the length of ,"limits":null, so the comma and the member go together and the
    // remaining JSON stays valid.
    without_limits.erase(without_limits.find(R"(,"limits":null)"), 14);
    EXPECT_FALSE(read_robot(with_joint(without_limits)).joints.at(JointId{1}).limits);

    // The positional order is name, kind, parent, child, origin, axis, limits, dynamics. Limits
    // are lower, upper, effort, velocity, and dynamics start with damping, so 0.5 below is the
    // damping.
    const char* array_form =
        R"(["j","Prismatic","l0","l5",[[1,2,3],[0,0,0,1]],[1,0,0],[-1,1,10,2],[0.5,0,0]])";
    Joint a = read_robot(with_joint(array_form)).joints.at(JointId{1});
    EXPECT_EQ(a.kind, JointKind::Prismatic);
    EXPECT_EQ(a.child, LinkId{5});
    EXPECT_EQ(a.origin.t, (Vec3{1, 2, 3}));
    EXPECT_EQ(a.limits, (Limits{-1, 1, 10, 2}));
    EXPECT_EQ(a.dynamics.damping, 0.5);
}

// Variant faults: a bare name where a payload is required, objects with zero or two keys,
// non-string keys, a wrong payload type, and max_hulls values outside u32 such as 4294967296,
// which is one past the largest u32.
TEST(DocumentJson, VariantFaults) {
    expect_faults(
        {
            {link_with(R"("Primitives"|)"), "invalid type: unit variant, expected newtype variant"},
            {link_with(R"("ConvexDecomposition"|)"), "invalid type: unit variant, expected struct variant"},
            {link_with(R"({"None":null,|"ConvexHull":null})"), "expected value"},
            {link_with("\"None\"", R"({"Hybrid":{"mass":1} x|})"), "expected value"},
            {link_with(R"({}|)"), "expected value"},
            {link_with(R"({"None":0|})"), "invalid type: integer `0`, expected unit"},
            {link_with(R"({"None":nul,|"x"})"), "expected ident"},
            {link_with(R"(n|ull)"), "expected value"},
            {link_with(R"([|])"), "expected value"},
            {link_with(R"({"Unknown"|:null})"), "unknown variant `Unknown`, expected " + collision_names},
            {link_with(R"({1|:null})"), "key must be a string"},
            {link_with(R"({[|]:null})"), "key must be a string"},
            {link_with(R"({"Primitives":|{}})"), "invalid type: map, expected a sequence"},
            // A bare name is refused just after the string, wherever it stands.
            {link_with(R"({"Primitives":["Box"|]})"), "invalid type: unit variant, expected struct variant"},
            {link_with(R"({"Primitives":[ "Box"| ]})"), "invalid type: unit variant, expected struct variant"},
            {R"({"name":"b","visuals":[],"collision":"None","material":null,"inertial":"Hybrid"|})",
             "invalid type: unit variant, expected struct variant"},
            {link_with(R"("Meshes"| )"), "invalid type: unit variant, expected newtype variant"},
            {link_with(R"({"Primitives":[{"Box":[[1|,2,3],{"t":[0,0,0],"r":[0,0,0,1]}]}]})"),
             "invalid type: integer `1`, expected a sequence of 3 f64 values"},
            {link_with(R"({"Primitives":[{"Capsule":{"radius":1,"length":2}|}]})"), "missing field `pose`"},
            {link_with(R"({"Meshes":[{"id":"g1","mesh":"m1","pose":{"t":[0,0,0],"r":[0,0,0,1]},"colour"|:null}]})"),
             "unknown field `colour`, expected one of `id`, `mesh`, `pose`, `color`"},
            {link_with(R"({"ConvexDecomposition":{"max_hulls":4294967296|}})"),
             "invalid value: integer `4294967296`, expected u32"},
            {link_with(R"({"ConvexDecomposition":{"max_hulls":-1|}})"), "invalid value: integer `-1`, expected u32"},
            {link_with(R"({"ConvexDecomposition":{"max_hulls":8.0|}})"),
             "invalid type: floating point `8`, expected u32"},
            {link_with(R"({"ConvexDecomposition":{"max_hulls":"8"|}})"),
             "invalid type: string \"8\", expected u32"},
            {link_with("\"None\"", R"("Computed"|)"), "invalid type: unit variant, expected struct variant"},
            {link_with("\"None\"", R"({"Computed":null|})"),
             "invalid type: null, expected struct variant InertialSpec::Computed"},
            {link_with("\"None\"", R"({"Override":[1,[0,0,0]]|})"),
             "invalid length 2, expected struct variant InertialSpec::Override with 3 elements"},
            {link_with("\"None\"", R"({"Override":{"mass":1}|})"), "missing field `com`"},
            {link_with("\"None\"", R"({"Hybrid":{"mass":1,"mass"|:2}})"), "duplicate field `mass`"},
            {link_with("\"None\"", R"({"Override":{"mass":1,"com":[0,0,0],"inertia":[1,2,3,4,5,6,7,8]|}})"),
             "invalid length 8, expected a sequence of 9 f64values"},
        },
        with_link);
}

// Payload forms the reader accepts: struct variants as positional arrays, Computed as [null], and
// unknown payload members skipped.
TEST(DocumentJson, VariantsReadInEveryAcceptedForm) {
    auto link = [](std::string_view collision, std::string_view inertial) {
        return read_robot(with_link(link_with(collision, inertial))).links.at(LinkId{0});
    };
    std::string box_array = std::string(R"({"Primitives":[{"Box":[)") + identity_pose + R"(,[1,2,3]]}]})";
    // [null] reads as Computed with no density override, so it equals a default Computed.
    Link l = link(box_array, R"({"Computed":[null]})");
    EXPECT_EQ(l.collision, CollisionPolicy(Primitives{{Box{Pose{}, {1, 2, 3}}}}));
    EXPECT_EQ(l.inertial, InertialSpec(Computed{}));

    l = link(R"({"None":null})", R"({"Override":[2,[0,0,1],[1,0,0,0,1,0,0,0,1]]})");
    EXPECT_EQ(l.collision, CollisionPolicy(NoCollision{}));
    EXPECT_EQ(l.inertial, InertialSpec(Override{2, {0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1}}));

    // Unknown members of a variant's fields are skipped, whatever they hold.
    l = link(R"({"ConvexDecomposition":{"note":{"deep":[1,"x",null]},"max_hulls":3,"z":[]}})",
             R"({"Computed":{"density_override":1e3,"extra":true}})");
    EXPECT_EQ(l.collision, CollisionPolicy(ConvexDecomposition{3}));
    EXPECT_EQ(l.inertial, InertialSpec(Computed{1000.0}));

    l = link(R"({"Primitives":[]})", R"({"Computed":{}})");
    EXPECT_EQ(l.collision, CollisionPolicy(Primitives{}));
    EXPECT_EQ(l.inertial, InertialSpec(Computed{}));

    l = link(R"({"ConvexDecomposition":{"max_hulls":4294967295}})", R"({"Hybrid":{"mass":3}})");
    EXPECT_EQ(l.collision, CollisionPolicy(ConvexDecomposition{4294967295u}));
}

// "l7" and "l007" both name LinkId 7, so the map keeps one entry, the later one, and writing it
// back uses the unpadded key "l7".
TEST(DocumentJson, IdsAndMapKeys) {
    RobotText r;
    r.links = std::string(R"({"l7":)") + valid_link + R"(,"l007":)" + link_with("\"ConvexHull\"") + "}";
    Robot robot = read_robot(r.envelope());
    ASSERT_EQ(robot.links.size(), 1u);
    EXPECT_EQ(robot.links.at(LinkId{7}).collision, CollisionPolicy(ConvexHull{}));  // the later entry
    EXPECT_NE(serialize_file(FileV1{1, robot})->find("\"l7\": {"), std::string::npos);

    // Refused keys cover the wrong prefix, a negative number, no digits, an uppercase prefix, a
    // value one past the u32 range, and the empty string.
    for (std::string_view key : {"j3", "l-1", "l", "L3", "l4294967296", ""}) {
        RobotText bad;
        bad.links = "{\"" + std::string(key) + "\"|:" + valid_link + "}";
        MarkedText m = unmark(bad.envelope());
        EXPECT_EQ(outcome(document_from_json_text(m.text)),
                  "\"" + std::string(key) + "\" is not an id of the form \"l<number>\"" + m.expected_suffix);
    }
    // Even with blanks between a bad key and its colon, the fault is reported right after the key
    // string.
    RobotText spaced;
    spaced.links = std::string(R"({"j0"|  :)") + valid_link + "}";
    MarkedText key_then_blanks = unmark(spaced.envelope());
    EXPECT_EQ(outcome(document_from_json_text(key_then_blanks.text)),
              "\"j0\" is not an id of the form \"l<number>\"" + key_then_blanks.expected_suffix);
    // root must be an id string like "l3", not a bare integer.
    RobotText root;
    root.root = "0|";
    MarkedText m = unmark(root.envelope());
    EXPECT_EQ(outcome(document_from_json_text(m.text)),
              "invalid type: integer `0`, expected an id string like \"l3\"" + m.expected_suffix);
}

// next_id accepts 4294967295 but refuses a float, a negative number, one past the u32 range, and a
// boolean.
TEST(DocumentJson, UnsignedAndFloatFields) {
    struct Case {
        const char* next_id;
        std::string message;
    };
    for (const Case& c : {Case{"4294967295", ""}, Case{"1.0|", "invalid type: floating point `1`, expected u32"},
                          Case{"-1|", "invalid value: integer `-1`, expected u32"},
                          Case{"4294967296|", "invalid value: integer `4294967296`, expected u32"},
                          Case{"true|", "invalid type: boolean `true`, expected u32"}}) {
        RobotText r;
        r.next_id = c.next_id;
        // The valid case has no mark, so its text is used unchanged and the expected outcome is
        // "ok".
        MarkedText m = c.message.empty() ? MarkedText{r.envelope(), ""} : unmark(r.envelope());
        EXPECT_EQ(outcome(document_from_json_text(m.text)), c.message.empty() ? "ok" : c.message + m.expected_suffix);
    }

    auto asset = [](std::string_view hash) {
        return std::string(R"({"path":"a.stl","content_hash":)") + std::string(hash) + R"(,"scale":1,"fix_up":null})";
    };
    // The largest u64 hash reads exactly and is written back as a plain integer.
    Robot max_hash = read_robot(with_asset(asset("18446744073709551615")));
    EXPECT_EQ(max_hash.assets.at(MeshId{1}).content_hash, 18446744073709551615ull);
    EXPECT_NE(serialize_file(FileV1{1, max_hash})->find("\"content_hash\": 18446744073709551615,"), std::string::npos);
    // 18446744073709551616 overflows u64, so it is taken as a float, and the message shows that
    // float's shortest text, 18446744073709552000.
    expect_faults(
        {
            {asset("18446744073709551616|"), "invalid type: floating point `18446744073709552000`, expected u64"},
            {asset("-1|"), "invalid value: integer `-1`, expected u64"},
            {R"({"path":5|,"content_hash":0,"scale":1})", "invalid type: integer `5`, expected path string"},
            {R"({"path":"a","content_hash":0,"scale":null|})", "invalid type: null, expected f64"},
            {R"({"path":"a","content_hash":0,"scale":1,"fix_up":[0,0,1]|})",
             "invalid length 3, expected a sequence of 4 f64 values"},
        },
        with_asset);

    // A float given as an integer reads as that float and is written back with ".0";
    // colour components are rounded to 32 bits.
    RobotText r;
    // The colour components are rounded to float: 0.77 becomes the nearest float, 1e300 overflows
    // to infinity, -0.0 keeps its sign, and 16777217 (2^24+1) has no float form, so it rounds to
    // 16777216.
    r.materials = R"({"m":{"density":3,"color":[0.77,1e300,-0.0,16777217]}})";
    Robot robot = read_robot(r.envelope());
    const Material& m = robot.materials.at("m");
    EXPECT_EQ(m.density, 3.0);
    EXPECT_EQ(m.color[0], 0.77f);
    EXPECT_EQ(m.color[1], std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::signbit(m.color[2]));
    EXPECT_EQ(m.color[3], 16777216.0f);
    EXPECT_NE(serialize_file(FileV1{1, robot})->find("\"density\": 3.0,"), std::string::npos);
}

// At the top level, member order is free, a positional [version, robot] array is accepted, and
// whitespace around the document is ignored.
TEST(DocumentJson, EnvelopeTopLevel) {
    const std::string robot = RobotText{}.robot();
    Robot expected = read_robot(RobotText{}.envelope());
    EXPECT_TRUE(read_robot(R"({"robot":)" + robot + R"(,"schema_version":1})") == expected);
    EXPECT_TRUE(read_robot("[1," + robot + "]") == expected);
    EXPECT_TRUE(read_robot(" \n" + RobotText{}.envelope() + "\n\t\r\n ") == expected);

    // Versions 0 and 2 still read. Only the value is reported back.
    for (const char* version : {"2", "0"}) {
        auto read = document_from_json_text(std::string(R"({"schema_version":)") + version + R"(,"robot":)" + robot + "}");
        ASSERT_TRUE(read);  // the version is the caller's check
        EXPECT_EQ(read->schema_version, static_cast<std::uint32_t>(std::stoul(version)));
    }
    // Top-level faults: an unknown member even when it holds valid JSON, missing and duplicate
    // members, a negative version, a short array, null, and a second document after the first.
    for (const auto& [marked, message] : std::vector<std::pair<std::string, std::string>>{
             {R"({"schema_version":1,"comment"|:{"valid":"json"},"robot":)" + robot + "}",
              "unknown field `comment`, expected `schema_version` or `robot`"},
             {"{}|", "missing field `schema_version`"},
             {R"({"schema_version":1}|)", "missing field `robot`"},
             {R"({"robot":)" + robot + "}|", "missing field `schema_version`"},
             {R"({"schema_version":1,"robot":)" + robot + R"(,"robot"|:1})", "duplicate field `robot`"},
             {R"({"schema_version":-1|,"robot":)" + robot + "}", "invalid value: integer `-1`, expected u32"},
             {"[1]|", "invalid length 1, expected struct Envelope with 2 elements"},
             {"null|", "invalid type: null, expected struct Envelope"},
             {RobotText{}.envelope() + " " + RobotText{}.envelope().substr(0, 1) + "|", "trailing characters"},
         }) {
        MarkedText m = unmark(marked);
        EXPECT_EQ(outcome(document_from_json_text(m.text)), message + m.expected_suffix) << marked;
    }
    // Unknown robot members name all eight fields.
    RobotText extra;
    // Text after next_id's value injects one more robot member, so the fault falls inside the
    // robot object.
    extra.next_id = "1,\"extra\"|:1";
    MarkedText m = unmark(extra.envelope());
    EXPECT_EQ(outcome(document_from_json_text(m.text)),
              "unknown field `extra`, expected one of `name`, `links`, `joints`, `frames`, `assets`, `root`, "
              "`materials`, `next_id`" + m.expected_suffix);
}

// read_header and read_file_v1 are run on the same texts to show where the two passes differ.
TEST(DocumentJson, FileAndHeaderPassesDifferOnlyWhereExpected) {
    const std::string robot = RobotText{}.robot();
    // An extra member passes the Header pass and is refused by FileV1.
    std::string extra = R"({"schema_version":1,"robot":)" + robot + R"(,"comment"|:"x"})";
    // The header pass ignores the extra comment member that FileV1 refuses.
    MarkedText m = unmark(extra);
    EXPECT_EQ(outcome(read_header(m.text)), "ok");
    EXPECT_EQ(outcome(read_file_v1(m.text)),
              "unknown field `comment`, expected `schema_version` or `robot`" + m.expected_suffix);
    // The array form: FileV1 alone accepts it; the Header pass holds one element only.
    m = unmark("[1,{|" + robot.substr(1) + "]");
    EXPECT_EQ(outcome(read_header(m.text)), "trailing characters" + m.expected_suffix);
    EXPECT_EQ(outcome(read_file_v1(m.text)), "ok");
    m = unmark("[1]|");
    EXPECT_EQ(outcome(read_file_v1(m.text)), "invalid length 1, expected struct FileV1 with 2 elements" + m.expected_suffix);
    // FileV1 checks the robot member's type, reporting an integer where a Robot object is
    // required.
    m = unmark("{\"schema_version\":1,\"robot\":5|}");
    EXPECT_EQ(outcome(read_file_v1(m.text)), "invalid type: integer `5`, expected struct Robot" + m.expected_suffix);
}
