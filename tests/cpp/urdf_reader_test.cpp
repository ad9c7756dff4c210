/*
 * Tests the URDF reader: which number forms read_number takes, the defaults read_urdf fills in,
 * how vector attributes are split and counted, the exact refusal messages, that no DTD entity is
 * expanded, and that very deep or wide documents still read. read_error turns one parse into a
 * single string, so success and each refusal compare the same way. Positions in the messages are
 * counted over the whole text, so robot_with's 16-character prefix shifts every column. Example:
 * in robot_with("<link name='a'><visual/></link>"), <visual> starts at column 16 + 15 + 1 = 32.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "import/urdf_reader.hpp"

using namespace kalder;
using namespace kalder::urdf;

namespace {

const double Inf = std::numeric_limits<double>::infinity();

// Returns "read" on success and the error message otherwise.
std::string read_error(const std::string& text) {
    auto model = read_urdf(text);
    return model ? "read" : model.error();
}

// Wraps the body in a robot named "r", the smallest document that passes the top-level checks.
std::string robot_with(const std::string& body) { return "<robot name=\"r\">" + body + "</robot>"; }

}  // namespace

// read_number takes an optional sign, digits with an optional point on either side, an optional
// exponent, and the words inf, Infinity and nan. It refuses an empty text, lone or doubled signs,
// hex, a leading space, trailing characters and $(...) substitutions. Exponents out of range give
// ±infinity or zero instead of a refusal, so "0.0000e99999" is 0.
TEST(UrdfNumbers, ReadTheDecimalAndNamedFormsAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const std::vector<Case> cases = {
        {"1", 1.0},       {"-2.5", -2.5},   {"+3", 3.0},       {".5", 0.5},        {"5.", 5.0},
        {"1e3", 1000.0},  {"1E-3", 0.001},  {"-0", -0.0},      {"inf", Inf},       {"-Infinity", -Inf},
        {"1e400", Inf},   {"-1e400", -Inf}, {"1e-400", 0.0},   {"0.0000e99999", 0.0},
        {"", std::nullopt},    {"+", std::nullopt},     {"-", std::nullopt},  {"+-1", std::nullopt},
        {"1.5.", std::nullopt}, {"0x10", std::nullopt},  {"1e", std::nullopt}, {" 1", std::nullopt},
        {"1,", std::nullopt},  {"nan(1)", std::nullopt}, {"e5", std::nullopt}, {"$(arg x)", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_number(c.text), c.value) << c.text;
        // EXPECT_EQ treats 0.0 and -0.0 as equal, so the sign of each zero result is checked
        // apart. "-0" must give negative zero, while "1e-400" and "0.0000e99999" give positive
        // zero.
        if (c.value && *c.value == 0.0) EXPECT_EQ(std::signbit(*read_number(c.text)), std::signbit(*c.value)) << c.text;
    }
    // NaN never compares equal, so these spellings are checked with isnan. value() throws on an
    // empty optional, which fails the test. "-nan" is accepted, while "nan(1)" above is refused.
    for (const char* text : {"nan", "NaN", "-nan"}) EXPECT_TRUE(std::isnan(read_number(text).value())) << text;
}

// Whatever the file leaves out takes a default: the robot name, origins, the colour of a material
// given only by name, the mesh scale, the joint axis (1, 0, 0), and the lower, upper and effort
// limits. A link with no <inertial> has none. Mimic and safety_controller stay empty unless their
// elements appear, and an empty <safety_controller/> still counts. Friction is 0 when only damping
// is given.
TEST(UrdfReader, FillsTheDefaultsOfWhatAFileLeavesOut) {
    auto model = read_urdf(
        "<?xml version='1.0'?><robot>"
        "<link name='a'><visual><geometry><mesh filename='m.stl'/></geometry><material name='red'/></visual></link>"
        "<link name='b'><inertial><mass value='2'/>"
        "<inertia ixx='1' ixy='0' ixz='0' iyy='1' iyz='0' izz='1'/></inertial></link>"
        "<joint name='j' type='revolute'><parent link='a'/><child link='b'/><limit velocity='3'/></joint>"
        "<joint name='k' type='fixed'><parent link='a'/><child link='b'/><mimic joint='j'/><safety_controller/>"
        "<dynamics damping='0.5'/></joint>"
        "</robot>");
    ASSERT_TRUE(model) << model.error();
    EXPECT_EQ(model->name, "");
    ASSERT_EQ(model->links.size(), 2u);
    const Visual& visual = model->links[0].visuals.at(0);
    EXPECT_EQ(visual.origin.xyz, (Vec3{0, 0, 0}));
    EXPECT_EQ(visual.origin.rpy, (Vec3{0, 0, 0}));
    EXPECT_FALSE(visual.color);  // a material named only
    EXPECT_FALSE(std::get<MeshShape>(visual.geometry).scale);
    EXPECT_FALSE(model->links[0].inertial);
    EXPECT_EQ(model->links[1].inertial->mass, 2.0);
    const Joint& j = model->joints[0];
    EXPECT_EQ(j.axis, (Vec3{1, 0, 0}));
    EXPECT_EQ(j.limit.lower, 0.0);
    EXPECT_EQ(j.limit.upper, 0.0);
    EXPECT_EQ(j.limit.effort, 0.0);
    EXPECT_EQ(j.limit.velocity, 3.0);
    EXPECT_FALSE(j.mimic_joint);
    EXPECT_FALSE(j.safety_controller);
    const Joint& k = model->joints[1];
    EXPECT_EQ(k.mimic_joint, "j");
    EXPECT_TRUE(k.safety_controller);
    EXPECT_EQ(k.damping, 0.5);
    EXPECT_EQ(k.friction, 0.0);
}

// Vector attributes are split on whitespace. Tokens that are not numbers are dropped, and the
// numbers left must match the expected count exactly. The error quotes the raw attribute text in
// brackets.
TEST(UrdfReader, VectorsSkipTokensThatAreNoNumbersAndNeedExactlyTheirCount) {
    // Returns either the reader's error or the collision origin printed with std::to_string, so
    // each call compares as one string.
    auto origin_xyz = [](const std::string& xyz) -> std::string {
        auto model = read_urdf(robot_with("<link name='a'><collision><origin xyz='" + xyz +
                                          "'/><geometry><sphere radius='1'/></geometry></collision></link>"));
        if (!model) return model.error();
        const Vec3 v = model->links[0].collisions[0].origin.xyz;
        return std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]);
    };
    EXPECT_EQ(origin_xyz("1 2 3"), "1.000000 2.000000 3.000000");
    EXPECT_EQ(origin_xyz("  1\t2\n 3  "), "1.000000 2.000000 3.000000");
    // "x" is not a number and is skipped, leaving exactly three values.
    EXPECT_EQ(origin_xyz("1 x 2 3"), "1.000000 2.000000 3.000000");
    EXPECT_EQ(origin_xyz("1\xC2\xA0" "2 3"), "1.000000 2.000000 3.000000");  // a no-break space separates too
    // "1," and "2," are not numbers, leaving only 3, so one element is found.
    EXPECT_EQ(origin_xyz("1, 2, 3"), "Wrong vector element count, expected 3 found 1 for [1, 2, 3]");
    EXPECT_EQ(origin_xyz("1 2 3 4"), "Wrong vector element count, expected 3 found 4 for [1 2 3 4]");
    EXPECT_EQ(origin_xyz(""), "Wrong vector element count, expected 3 found 0 for []");
    // A visual material's rgba needs exactly four values.
    EXPECT_EQ(read_error(robot_with("<link name='a'><visual><geometry><mesh filename='m'/></geometry>"
                                    "<material><color rgba='1 0 0'/></material></visual></link>")),
              "Wrong vector element count, expected 4 found 3 for [1 0 0]");
    // A material of the robot is read by the same rules, though the import uses none.
    EXPECT_EQ(read_error(robot_with("<material name='red'><color rgba='1 0 0 1 1'/></material>")),
              "Wrong vector element count, expected 4 found 5 for [1 0 0 1 1]");
    // A robot-level material with only a texture and no colour reads without error.
    EXPECT_EQ(read_error(robot_with("<material name='red'><texture filename='t.png'/></material>")), "read");
}

// Each refusal names the broken rule with a 1-based line and column. For an element this is the
// column of its opening `<`. Example: for the duplicate `z`, the prefix (16) plus "<link
// name='a'>" (15) plus "<x>" (3) puts <y> at 35. An unknown shape such as <plane> is not counted,
// so it reports found 0. The upper bound 0x10FFFF is accepted, while 0x110000, the surrogate
// 0xD800 and a value past 32 bits are refused.
TEST(UrdfReader, RefusalsNameWhatIsWrongAndWhere) {
    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"", "no <robot> element"},
        {"<?xml version='1.0'?>\n<!-- nothing -->\n", "no <robot> element"},
        {"<robot>\n  <link name='a'>\n</robot>", "Start-end tags mismatch at line 3 column 3"},
        {"<robot/><robot/>", "a second top-level element <robot> at line 1 column 9"},
        {"<model/>", "the top-level element is <model>, not <robot>, at line 1 column 1"},
        {"junk<robot/>", "text outside the top-level element at line 1 column 1"},
        {"<robot/>\n  trailing", "text outside the top-level element at line 2 column 3"},
        {"<robot/><![CDATA[x]]>", "text outside the top-level element at line 1 column 18"},
        {robot_with("<link name='a'><x><y z='1' w='2' z='3'/></x></link>"),
         "attribute `z` appears twice in <y> at line 1 column 35"},
        // A reference to a character XML does not allow would cut the name
        // short (NUL) or leave bytes that are not UTF-8; in a comment or a
        // CDATA section it is no reference.
        {robot_with("<link name='a&#0;b'/>"),
         "a character reference to a character that XML does not allow, &#0;, at line 1 column 30"},
        {robot_with("<link name='a&#x0;b'/>"),
         "a character reference to a character that XML does not allow, &#x0;, at line 1 column 30"},
        {robot_with("<link name='a&#xD800;'/>"),
         "a character reference to a character that XML does not allow, &#xD800;, at line 1 column 30"},
        {robot_with("<link name='a&#x110000;'/>"),
         "a character reference to a character that XML does not allow, &#x110000;, at line 1 column 30"},
        {robot_with("<link name='a&#4294967361;'/>"),
         "a character reference to a character that XML does not allow, &#4294967361;, at line 1 column 30"},
        {robot_with("\n<link name='a'>&#1;</link>"),
         "a character reference to a character that XML does not allow, &#1;, at line 2 column 16"},
        {robot_with("<link name='a&#x10FFFF;&#9;&#xFFFD;&#65'/><!-- &#0; --><link name='b'><![CDATA[&#0;]]></link>"),
         "read"},
        {robot_with("\n<link/>"), "<link> has no `name` attribute at line 2 column 1"},
        {robot_with("<link name='a'><visual/></link>"), "<visual> has no <geometry> element at line 1 column 32"},
        {robot_with("<link name='a'><collision><geometry/></collision></link>"),
         "<geometry> needs exactly one of <box>, <cylinder>, <capsule>, <sphere> and <mesh>, found 0 at line 1 "
         "column 43"},
        {robot_with("<link name='a'><collision><geometry><box size='1 1 1'/><sphere radius='1'/></geometry>"
                    "</collision></link>"),
         "<geometry> needs exactly one of <box>, <cylinder>, <capsule>, <sphere> and <mesh>, found 2 at line 1 "
         "column 43"},
        {robot_with("<link name='a'><collision><geometry><plane normal='0 0 1'/></geometry></collision></link>"),
         "<geometry> needs exactly one of <box>, <cylinder>, <capsule>, <sphere> and <mesh>, found 0 at line 1 "
         "column 43"},
        {robot_with("<link name='a'><inertial><inertia ixx='1' ixy='0' ixz='0' iyy='1' iyz='0' izz='1'/></inertial>"
                    "</link>"),
         "<inertial> has no <mass> element at line 1 column 32"},
        {robot_with("<link name='a'><inertial><mass value='1'/><inertia ixx='1' ixy='0' ixz='0' iyy='1' iyz='0'/>"
                    "</inertial></link>"),
         "<inertia> has no `izz` attribute at line 1 column 59"},
        {robot_with("<link name='a'><inertial><mass value='1kg'/></inertial></link>"),
         "invalid number \"1kg\" in the `value` attribute of <mass> at line 1 column 42"},
        {robot_with("<link name='a'><collision><geometry><cylinder radius='1'/></geometry></collision></link>"),
         "<cylinder> has no `length` attribute at line 1 column 53"},
        {robot_with("<link name='a'><visual><geometry><mesh/></geometry></visual></link>"),
         "<mesh> has no `filename` attribute at line 1 column 50"},
        {robot_with("<joint name='j'><parent link='a'/><child link='b'/></joint>"),
         "<joint> has no `type` attribute at line 1 column 17"},
        {robot_with("<joint name='j' type='Revolute'><parent link='a'/><child link='b'/></joint>"),
         "unknown joint type \"Revolute\" at line 1 column 17"},
        {robot_with("<joint type='fixed'><parent link='a'/><child link='b'/></joint>"),
         "<joint> has no `name` attribute at line 1 column 17"},
        {robot_with("<joint name='j' type='fixed'><child link='b'/></joint>"),
         "<joint> has no <parent> element at line 1 column 17"},
        {robot_with("<joint name='j' type='fixed'><parent link='a'/><child/></joint>"),
         "<child> has no `link` attribute at line 1 column 64"},
        {robot_with("<joint name='j' type='fixed'><parent link='a'/><child link='b'/><axis/></joint>"),
         "<axis> has no `xyz` attribute at line 1 column 81"},
        {robot_with("<joint name='j' type='revolute'><parent link='a'/><child link='b'/><limit effort='1'/></joint>"),
         "<limit> has no `velocity` attribute at line 1 column 84"},
        {robot_with("<joint name='j' type='fixed'><parent link='a'/><child link='b'/><mimic/></joint>"),
         "<mimic> has no `joint` attribute at line 1 column 81"},
    };
    // Every case runs through read_error, so an unexpected success shows up as "read" against the
    // expected message.
    for (const auto& c : cases) EXPECT_EQ(read_error(c.text), c.message) << c.text;
}

// Thirty entities each double the previous one, so l29 would stand for 2^29 copies of "ha", about
// a gigabyte. The robot name keeps both entity references as written. The predefined &lt; and the
// character reference &#62; in the link name are still replaced.
TEST(UrdfReader, ReadsNoDtdAndExpandsNoEntity) {
    // An internal entity, an external one and a "billion laughs" chain: none
    // is expanded, none is fetched; the references stay as written.
    std::string laughs = "<!DOCTYPE robot [<!ENTITY l0 'ha'>";
    // Entity li is defined as two references to l(i-1).
    for (int i = 1; i < 30; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " '&l" + std::to_string(i - 1) + ";&l" + std::to_string(i - 1) +
                  ";'>";
    }
    laughs += "<!ENTITY ext SYSTEM 'file:///etc/passwd'>]>";
    auto model = read_urdf(laughs + "<robot name='&l29;&ext;'><link name='&lt;a&#62;'/></robot>");
    ASSERT_TRUE(model) << model.error();
    EXPECT_EQ(model->name, "&l29;&ext;");
    EXPECT_EQ(model->links.at(0).name, "<a>");  // the predefined and character references are replaced
}

// A million nested unknown elements inside one link must read and still give exactly one link. The
// reader therefore cannot use one call frame per nesting level.
TEST(UrdfReader, DeeplyNestedElementsDoNotExhaustTheStack) {
    const int depth = 1'000'000;
    std::string text = "<robot name='deep'><link name='a'>";
    for (int i = 0; i < depth; ++i) text += "<x>";
    for (int i = 0; i < depth; ++i) text += "</x>";
    text += "</link></robot>";
    auto model = read_urdf(text);
    ASSERT_TRUE(model) << model.error();
    EXPECT_EQ(model->links.size(), 1u);

    // One element with very many attributes, then very many elements with
    // some: each element's check costs what it holds.
    std::string wide = "<robot name='wide'><link name='a'><x";
    // The attribute names a0..a199999 are all distinct, so no duplicate is reported. This is
    // followed by 200000 siblings with two attributes each.
    for (int i = 0; i < 200'000; ++i) wide += " a" + std::to_string(i) + "='1'";
    wide += "/>";
    for (int i = 0; i < 200'000; ++i) wide += "<y b='1' c='2'/>";
    wide += "</link></robot>";
    ASSERT_TRUE(read_urdf(wide));

    // Unclosed, too: refused where the text ends.
    auto unclosed = read_urdf(text.substr(0, text.size() / 2));
    ASSERT_FALSE(unclosed);
    EXPECT_NE(unclosed.error().find("at line 1 column"), std::string::npos) << unclosed.error();
}
