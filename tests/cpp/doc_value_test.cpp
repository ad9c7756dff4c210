/*
 * Tests DocValue construction and its describe_found messages, the *_from_value readers with their
 * exact refusal messages, ids_to_strings and ids_to_ints, and the *_to_value writers. Trees are
 * built from a small JSON-like parser, so each case reads like the value a caller hands over.
 * Reader cases go through a name-to-reader table that turns every read into "ok" or the error
 * message, so one string comparison covers success and failure. The writer tests end by reading
 * written records back, which ties the writers to the readers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "values/doc_ids.hpp"
#include "values/doc_read.hpp"
#include "values/doc_value.hpp"
#include "values/doc_write.hpp"

using namespace kalder;

namespace {

// Builds a tree from compact JSON so that the cases below read like the
// values a caller hands over. Integers without fraction or exponent become
// integer nodes, as Python ints do.
class TreeText {
public:
    explicit TreeText(std::string_view text) : text_(text) {}

    // Reads one value and refuses anything but spaces after it, so a malformed case throws instead
    // of being silently cut short.
    DocValue parse() {
        DocValue value = next();
        skip_blanks();
        if (at_ != text_.size()) throw std::runtime_error("trailing text in test tree");
        return value;
    }

private:
    // Only the space character counts as blank.
    void skip_blanks() {
        while (at_ < text_.size() && text_[at_] == ' ') ++at_;
    }
    // After skipping blanks, consumes c only when it comes next and reports whether it did;
    // callers use this both to test for punctuation and to step over it.
    bool take(char c) {
        skip_blanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    std::string string_body() {
        std::string out;
        while (text_[at_] != '"') {
            if (text_[at_] == '\\') ++at_;
            out += text_[at_++];
        }
        ++at_;
        return out;
    }
    // Chooses by the first non-blank character: object, array, string, keyword, and otherwise a
    // number.
    DocValue next() {
        skip_blanks();
        if (take('{')) {
            DocObject object;
            // Empty containers are checked first so the member loop never runs on a closing "}" or
            // "]".
            if (take('}')) return DocValue::from_object(std::move(object));
            do {
                take('"');
                std::string key = string_body();
                take(':');
                // insert_or_assign means a repeated key keeps its last value.
                object.insert_or_assign(std::move(key), next());
            } while (take(','));
            take('}');
            return DocValue::from_object(std::move(object));
        }
        if (take('[')) {
            DocValue::Array elements;
            if (take(']')) return DocValue::from_array(std::move(elements));
            do elements.push_back(next());
            while (take(','));
            take(']');
            return DocValue::from_array(std::move(elements));
        }
        if (take('"')) return DocValue::from_string(string_body());
        // The keywords are matched as prefixes of the remaining text, so "nullx" reads as null and
        // leaves "x" for the trailing-text check.
        for (auto [word, value] : {std::pair{"null", DocValue::null()}, std::pair{"true", DocValue::from_bool(true)},
                                   std::pair{"false", DocValue::from_bool(false)}}) {
            if (text_.substr(at_).starts_with(word)) {
                at_ += std::string_view(word).size();
                return value;
            }
        }
        // A number runs up to the next comma, closing bracket or brace, or space, or else to the
        // end of the text.
        std::size_t end = text_.find_first_of(",]} ", at_);
        std::string number(text_.substr(at_, end - at_));
        at_ = end == std::string_view::npos ? text_.size() : end;
        // A '.', 'e' or 'E' makes a float node even for a whole value; otherwise a leading minus
        // gives a signed integer and anything else an unsigned one. For example "8.0" gives float
        // 8, "-1" gives from_signed(-1) and "4294967296" gives an unsigned node.
        if (number.find_first_of(".eE") != std::string::npos) return DocValue::from_double(std::stod(number));
        if (number[0] == '-') return DocValue::from_signed(std::stoll(number));
        return DocValue::from_unsigned(std::stoull(number));
    }

    // A view into the caller's text, so that text must outlive the parser.
    std::string_view text_;
    std::size_t at_ = 0;
};

DocValue tree(std::string_view text) { return TreeText(text).parse(); }

// The reader's message, or "ok" when it accepts the tree.
template <class T>
std::string outcome(const DocRead<T>& read) {
    return read ? "ok" : read.error().message;
}

using Reader = std::function<std::string(const DocValue&)>;

// Read is a reader function passed as a template argument. The lambda captures nothing and turns
// the reader's DocRead, whatever its record type, into one string, so readers of different types
// share the Reader signature.
template <auto Read>
Reader reader() {
    return [](const DocValue& value) { return outcome(Read(value)); };
}

struct ReaderCase {
    const char* reader;
    const char* tree;
    const char* message;
};

const std::map<std::string, Reader>& readers() {
    // Built once on first use; the keys are the reader names used by ReaderCase, and at() throws
    // for a name that is not in the table.
    static const std::map<std::string, Reader> table = {
        {"pose", reader<pose_from_value>()},
        {"joint", reader<joint_from_value>()},
        {"limits", reader<limits_from_value>()},
        {"dynamics", reader<dynamics_from_value>()},
        {"color", reader<color_from_value>()},
        {"material", reader<material_from_value>()},
        {"asset", reader<mesh_asset_from_value>()},
        {"fix_up", reader<vec4_from_value>()},
        {"kind", reader<joint_kind_from_value>()},
        {"inertial", reader<inertial_spec_from_value>()},
        {"collision", reader<collision_policy_from_value>()},
        {"link id", reader<link_id_from_value>()},
        {"geom id", reader<geom_id_from_value>()},
        {"mesh id", reader<mesh_id_from_value>()},
    };
    return table;
}

// Written with t first, though the object stores keys in byte order with r first.
constexpr const char* pose_json = R"({"t": [0, 0, 1], "r": [0, 0, 0, 1]})";

// Builds the text of a valid revolute joint without limits. A replace_key that matches a member
// changes it: a non-empty with replaces its value, and an empty with drops it. Any other key is
// appended with the given value. For example, joint_json("axis") omits axis, and
// joint_json("limits", "null") adds limits: null.
std::string joint_json(std::string_view replace_key = "", std::string_view with = "") {
    std::vector<std::pair<std::string, std::string>> members = {
        {"name", R"("j")"},          {"kind", R"("Revolute")"},  {"parent", R"("l0")"},
        {"child", R"("l1")"},        {"origin", pose_json},      {"axis", "[0, 0, 1]"},
        {"dynamics", R"({"damping": 0, "friction": 0, "armature": 0})"},
    };
    std::string out = "{";
    bool replaced = false;
    for (auto& [key, value] : members) {
        if (key == replace_key) {
            replaced = true;
            if (with.empty()) continue;
            value = with;
        }
        // out holds only "{" until the first member is written, so commas go only between members.
        if (out.size() > 1) out += ", ";
        out += "\"" + key + "\": " + value;
    }
    if (!replaced && !replace_key.empty()) out += ", \"" + std::string(replace_key) + "\": " + std::string(with);
    return out + "}";
}

}  // namespace

// Keys are stored in byte order: uppercase "Z" before lowercase, and the key whose first byte is
// 0xC3 after all ASCII keys. Inserting "r" again replaces its value instead of adding a second
// entry, and find gives nullptr for an absent key.
TEST(DocValue, ObjectsKeepKeysUniqueInByteOrder) {
    DocObject object;
    for (const char* key : {"t", "r", "Z", "axis", "\xc3\xa9", "a"}) object.insert_or_assign(key, DocValue::null());
    object.insert_or_assign("r", DocValue::from_unsigned(2));
    std::vector<std::string> keys;
    for (const DocMember& member : object) keys.push_back(member.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"Z", "a", "axis", "r", "t", "\xc3\xa9"}));
    EXPECT_EQ(object.find("r")->as_unsigned(), 2u);
    EXPECT_EQ(object.find("q"), nullptr);
}

TEST(DocValue, NumberKindsFollowTheSign) {
    // from_signed chooses the kind by sign, so 0 and 5 are Unsigned just as from_unsigned would
    // give. NaN and infinities become null, while -0.0 stays a float.
    EXPECT_EQ(DocValue::from_signed(5).kind(), DocValue::Kind::Unsigned);
    EXPECT_EQ(DocValue::from_signed(0).kind(), DocValue::Kind::Unsigned);
    EXPECT_EQ(DocValue::from_signed(-5).kind(), DocValue::Kind::Negative);
    EXPECT_TRUE(DocValue::from_double(std::nan("")).is_null());
    EXPECT_TRUE(DocValue::from_double(-INFINITY).is_null());
    EXPECT_EQ(DocValue::from_double(-0.0).kind(), DocValue::Kind::Float);
}

TEST(DocValue, DescribesWhatWasFound) {
    struct Case {
        DocValue value;
        const char* text;
    };
    const Case cases[] = {
        {DocValue::null(), "null"},
        {DocValue::from_bool(true), "boolean `true`"},
        {DocValue::from_bool(false), "boolean `false`"},
        {DocValue::from_unsigned(18446744073709551615ull), "integer `18446744073709551615`"},
        {DocValue::from_signed(std::numeric_limits<std::int64_t>::min()), "integer `-9223372036854775808`"},
        // Floats in the message form: positional, a whole value without fraction.
        {DocValue::from_double(8.0), "floating point `8`"},
        {DocValue::from_double(-0.0), "floating point `-0`"},
        {DocValue::from_double(0.1), "floating point `0.1`"},
        {DocValue::from_double(-1.5e-7), "floating point `-0.00000015`"},
        {DocValue::from_double(1e21), "floating point `1000000000000000000000`"},
        {DocValue::from_double(18446744073709551616.0), "floating point `18446744073709552000`"},
        {DocValue::from_string("base"), "string \"base\""},
        {DocValue::from_string("a\"b\\c\n\t\x01\x7f\xc3\xa9"), "string \"a\\\"b\\\\c\\n\\t\\u{1}\\u{7f}\xc3\xa9\""},
        {DocValue::from_array({}), "sequence"},
        {DocValue::from_object({}), "map"},
    };
    for (const Case& c : cases) EXPECT_EQ(describe_found(c.value), c.text);
}

TEST(DocValueRead, RefusesWithTheReaderMessage) {
    // Present members are checked in byte order of their keys, so {"t": "a", "r": [1]} reports r,
    // while missing fields are named in declaration order, t before r. A too-short array names the
    // expected count, and a too-long one says "fewer elements". A whole float such as 1.0 is a
    // type error for u64 and u32, while a negative integer is a value error. Struct variants
    // accept only the map form, though a record inside one may still be an array.
    const ReaderCase cases[] = {
        // Records: member and array forms, first failure in key order.
        {"pose", R"({"t": [0, 0, 1], "r": [0, 0, 0, 1], "x": 1})", "unknown field `x`, expected `t` or `r`"},
        {"pose", R"({"t": "a", "r": [1]})", "invalid length 1, expected a sequence of 4 f64 values"},
        {"pose", R"({})", "missing field `t`"},
        {"pose", R"({"r": [0, 0, 0, 1]})", "missing field `t`"},
        {"pose", R"({"t": [0, 0, 1]})", "missing field `r`"},
        {"pose", R"({"t": [0, 0, 1, 0], "r": [0, 0, 0, 1]})", "invalid length 4, expected fewer elements in array"},
        {"pose", R"({"t": [0, 0, 1], "r": [0, 0, 1]})", "invalid length 3, expected a sequence of 4 f64 values"},
        {"pose", R"({"t": [true, 0, 0], "r": [0, 0, 0, 1]})", "invalid type: boolean `true`, expected f64"},
        {"pose", R"({"t": [null, 0, 0], "r": [0, 0, 0, 1]})", "invalid type: null, expected f64"},
        {"pose", R"({"t": {}, "r": [0, 0, 0, 1]})", "invalid type: map, expected a sequence of 3 f64 values"},
        {"pose", R"("abc")", "invalid type: string \"abc\", expected struct Pose"},
        {"pose", "null", "invalid type: null, expected struct Pose"},
        {"pose", "1.5", "invalid type: floating point `1.5`, expected struct Pose"},
        {"pose", "[[0, 0, 1]]", "invalid length 1, expected struct Pose with 2 elements"},
        {"pose", "[]", "invalid length 0, expected struct Pose with 2 elements"},
        {"pose", "[[0, 0, 1], [0, 0, 0, 1], 3]", "invalid length 3, expected fewer elements in array"},
        {"pose", "[[0, 0, 0, 1], [0, 0, 1]]", "invalid length 4, expected fewer elements in array"},
        {"limits", "[1, 2, 3]", "invalid length 3, expected struct Limits with 4 elements"},
        {"limits", R"({"lower": 0})", "missing field `upper`"},
        {"limits", R"({"lower": 0, "upper": 1, "effort": 1, "velocity": 1, "soft": 1})",
         "unknown field `soft`, expected one of `lower`, `upper`, `effort`, `velocity`"},
        {"dynamics", "\"x\"", "invalid type: string \"x\", expected struct Dynamics"},
        {"dynamics", "[0, 0, 0, 0]", "invalid length 4, expected fewer elements in array"},
        // Colours and fix-ups.
        {"color", "[1, 2, 3]", "invalid length 3, expected an array of length 4"},
        {"color", "[1, 2, 3, 4, 5]", "invalid length 5, expected fewer elements in array"},
        {"color", R"(["a", 0, 0, 1])", "invalid type: string \"a\", expected f32"},
        {"color", "\"red\"", "invalid type: string \"red\", expected an array of length 4"},
        {"fix_up", "[0, 0, 1]", "invalid length 3, expected a sequence of 4 f64 values"},
        // Materials and assets.
        {"material", R"({"density": 1, "color": [1, 1, 1, 1], "name": "x"})",
         "unknown field `name`, expected `density` or `color`"},
        {"material", "{}", "missing field `density`"},
        {"material", R"({"density": 1})", "missing field `color`"},
        {"material", "[1]", "invalid length 1, expected struct Material with 2 elements"},
        {"material", R"({"density": "dense", "color": [1, 1, 1, 1]})", "invalid type: string \"dense\", expected f64"},
        {"material", "5", "invalid type: integer `5`, expected struct Material"},
        {"asset", R"({"path": "/a", "content_hash": "x", "scale": 1})", "invalid type: string \"x\", expected u64"},
        {"asset", R"({"path": "/a", "content_hash": -1, "scale": 1})", "invalid value: integer `-1`, expected u64"},
        {"asset", R"({"path": "/a", "content_hash": 1.0, "scale": 1})",
         "invalid type: floating point `1`, expected u64"},
        {"asset", R"({"path": 5, "content_hash": 0, "scale": 1})", "invalid type: integer `5`, expected path string"},
        {"asset", R"({"path": "/a", "content_hash": 0, "scale": 1, "fix_up": [0, 0, 1]})",
         "invalid length 3, expected a sequence of 4 f64 values"},
        {"asset", R"({"path": "/a", "content_hash": 0, "scale": 1, "hash": 0})",
         "unknown field `hash`, expected one of `path`, `content_hash`, `scale`, `fix_up`"},
        {"asset", R"({"path": "/a", "content_hash": 0})", "missing field `scale`"},
        {"asset", R"(["/a", 0, 1])", "invalid length 3, expected struct MeshAsset with 4 elements"},
        // Ids.
        {"link id", "3", "invalid type: integer `3`, expected an id string like \"l3\""},
        {"link id", "\"base\"", "\"base\" is not an id of the form \"l<number>\""},
        {"link id", "\"l4294967296\"", "\"l4294967296\" is not an id of the form \"l<number>\""},
        {"geom id", "\"l3\"", "\"l3\" is not an id of the form \"g<number>\""},
        {"mesh id", "null", "invalid type: null, expected an id string like \"m3\""},
        // Variant types.
        {"kind", "\"revolute\"",
         "unknown variant `revolute`, expected one of `Fixed`, `Revolute`, `Continuous`, `Prismatic`"},
        {"kind", R"({"Fixed": 0})", "invalid type: integer `0`, expected unit"},
        {"kind", "null", "invalid type: null, expected string or map"},
        {"collision", R"({"None": null, "ConvexHull": null})", "invalid value: map, expected map with a single key"},
        {"collision", "{}", "invalid value: map, expected map with a single key"},
        {"collision", "[]", "invalid type: sequence, expected string or map"},
        {"collision", "true", "invalid type: boolean `true`, expected string or map"},
        {"collision", "\"Primitives\"", "invalid type: unit variant, expected newtype variant"},
        {"collision", "\"Meshes\"", "invalid type: unit variant, expected newtype variant"},
        {"collision", "\"ConvexDecomposition\"", "invalid type: unit variant, expected struct variant"},
        {"collision", R"({"None": 0})", "invalid type: integer `0`, expected unit"},
        {"collision", R"({"Primitives": 5})", "invalid type: integer `5`, expected a sequence"},
        {"collision", R"({"Meshes": {}})", "invalid type: map, expected a sequence"},
        {"collision", R"({"Primitives": ["Box"]})", "invalid type: unit variant, expected struct variant"},
        {"collision", R"({"Primitives": [{"Box": [[[0, 0, 0], [0, 0, 0, 1]], [1, 1, 1]]}]})",
         "invalid type: sequence, expected struct variant"},
        {"collision", R"({"Primitives": [{"Box": {"size": [1, 1, 1]}}]})", "missing field `pose`"},
        {"collision", R"({"Primitives": [{"Cone": {}}]})",
         "unknown variant `Cone`, expected one of `Box`, `Cylinder`, `Sphere`, `Capsule`"},
        {"collision", R"({"Primitives": [{"Sphere": {"pose": null, "radius": 1}}]})",
         "invalid type: null, expected struct Pose"},
        {"collision", R"({"Meshes": [{"id": "g1", "mesh": "m1", "pose": {"t": [0, 0, 0], "r": [0, 0, 0, 1]}, "x": 1}]})",
         "unknown field `x`, expected one of `id`, `mesh`, `pose`, `color`"},
        {"collision", R"({"Meshes": [{"id": "g1", "pose": {"t": [0, 0, 0], "r": [0, 0, 0, 1]}}]})",
         "missing field `mesh`"},
        {"collision", R"({"Meshes": [["g1", "m1"]]})", "invalid length 2, expected struct Geom with 4 elements"},
        {"collision", R"({"Meshes": [5]})", "invalid type: integer `5`, expected struct Geom"},
        {"collision", R"({"ConvexDecomposition": {"max_hulls": 4294967296}})",
         "invalid value: integer `4294967296`, expected u32"},
        {"collision", R"({"ConvexDecomposition": {"max_hulls": -1}})", "invalid value: integer `-1`, expected u32"},
        {"collision", R"({"ConvexDecomposition": {"max_hulls": 8.0}})",
         "invalid type: floating point `8`, expected u32"},
        {"collision", R"({"ConvexDecomposition": {"max_hulls": "8"}})", "invalid type: string \"8\", expected u32"},
        {"collision", R"({"ConvexDecomposition": {}})", "missing field `max_hulls`"},
        {"collision", "\"none\"",
         "unknown variant `none`, expected one of `None`, `SameAsVisual`, `ConvexHull`, `Primitives`, `Meshes`, "
         "`ConvexDecomposition`"},
        {"inertial", "\"Computed\"", "invalid type: unit variant, expected struct variant"},
        {"inertial", R"({"Computed": null})", "invalid type: null, expected struct variant"},
        {"inertial", R"({"Override": [1, [0, 0, 0], [1, 0, 0, 0, 1, 0, 0, 0, 1]]})",
         "invalid type: sequence, expected struct variant"},
        {"inertial", R"({"Override": {"mass": 1}})", "missing field `com`"},
        {"inertial", R"({"Override": {"mass": 1, "com": [0, 0, 0], "inertia": [1, 0, 0, 0, 1, 0, 0, 0, 1, 0]}})",
         "invalid length 10, expected fewer elements in array"},
        {"inertial", R"({"Override": {"mass": 1, "com": [0, 0, 0], "inertia": [1, 0, 0, 0, 1, 0, 0, 0]}})",
         "invalid length 8, expected a sequence of 9 f64values"},
        {"inertial", R"({"Override": {"mass": 1, "com": [0, 0, 0], "inertia": 1}})",
         "invalid type: integer `1`, expected a sequence of 9 f64values"},
        {"inertial", R"({"Override": {"mass": "x", "com": 1, "inertia": []}})",
         "invalid type: integer `1`, expected a sequence of 3 f64 values"},
        {"inertial", R"({"Hybrid": {"mass": true}})", "invalid type: boolean `true`, expected f64"},
        {"inertial", R"({"Computed": {"density_override": "x"}})", "invalid type: string \"x\", expected f64"},
        {"inertial", R"({"Exact": {}})", "unknown variant `Exact`, expected one of `Computed`, `Override`, `Hybrid`"},
    };
    // at() throws for a misspelt reader name, so such a case fails rather than being skipped; the
    // reader name and tree are printed for a failing case.
    for (const ReaderCase& c : cases)
        EXPECT_EQ(readers().at(c.reader)(tree(c.tree)), c.message) << c.reader << " " << c.tree;
}

TEST(DocValueRead, JointReportsTheFirstBadMemberInKeyOrder) {
    struct Case {
        std::string tree;
        const char* message;
    };
    // In the array form a joint has eight elements, with limits as null in the seventh place.
    const Case cases[] = {
        {joint_json("axis", "[0, 1]"), "invalid length 2, expected a sequence of 3 f64 values"},
        {joint_json("dynamics"), "missing field `dynamics`"},
        {joint_json("axis"), "missing field `axis`"},
        {joint_json("parent", R"("base")"), "\"base\" is not an id of the form \"l<number>\""},
        {joint_json("parent", "-1"), "invalid type: integer `-1`, expected an id string like \"l3\""},
        {joint_json("name", "5"), "invalid type: integer `5`, expected a string"},
        {joint_json("kind", R"("revolute")"),
         "unknown variant `revolute`, expected one of `Fixed`, `Revolute`, `Continuous`, `Prismatic`"},
        {joint_json("limits", R"({"lower": 0})"), "missing field `upper`"},
        {joint_json("mimic", "1"),
         "unknown field `mimic`, expected one of `name`, `kind`, `parent`, `child`, `origin`, `axis`, `limits`, "
         "`dynamics`"},
        {R"(["j", "Fixed", 1, 2, {"t": [0, 0, 0], "r": [0, 0, 0, 1]}, [0, 0, 1], null, [0, 0, 0]])",
         "invalid type: integer `1`, expected an id string like \"l3\""},
        {R"(["j", "Fixed", "l1", "l2"])", "invalid length 4, expected struct Joint with 8 elements"},
        {"7", "invalid type: integer `7`, expected struct Joint"},
    };
    // A joint whose axis and name are both bad reports the axis, which sorts first.
    std::string axis_and_name = joint_json("axis", "[0, 1]");
    // Replaces the 11 characters of "name": "j" with a number, so the joint has a second bad
    // member besides the short axis.
    axis_and_name.replace(axis_and_name.find(R"("name": "j")"), 11, R"("name": 5)");
    EXPECT_EQ(outcome(joint_from_value(tree(axis_and_name))), cases[0].message);
    for (const Case& c : cases) EXPECT_EQ(outcome(joint_from_value(tree(c.tree))), c.message) << c.tree;
}

TEST(DocValueRead, AcceptsIntsForDoublesAndBothRecordForms) {
    // Integers are accepted where doubles are expected, in both the member form and the array form
    // of a record.
    Pose expected{{0.0, 0.0, 1.0}, {0.0, 0.0, 0.0, 1.0}};
    EXPECT_EQ(*pose_from_value(tree(pose_json)), expected);
    EXPECT_EQ(*pose_from_value(tree("[[0, 0, 1], [0, 0, 0, 1]]")), expected);

    // An explicit null and a missing limits member both read as no limits.
    auto joint = joint_from_value(tree(joint_json("limits", "null")));
    ASSERT_TRUE(joint) << joint.error().message;
    EXPECT_EQ(joint->kind, JointKind::Revolute);
    EXPECT_EQ(joint->child, LinkId{1});
    EXPECT_FALSE(joint->limits);
    EXPECT_FALSE(joint_from_value(tree(joint_json()))->limits);
    // Array form of limits, in the order lower, upper, effort, velocity.
    auto limited = joint_from_value(tree(joint_json("limits", "[-1, 1, 10, 2.5]")));
    EXPECT_EQ(limited->limits, (Limits{-1.0, 1.0, 10.0, 2.5}));

    EXPECT_EQ(*joint_kind_from_value(tree(R"({"Prismatic": null})")), JointKind::Prismatic);
    // Leading zeros are accepted in an id's number.
    EXPECT_EQ(*link_id_from_value(tree("\"l007\"")), LinkId{7});

    // Integers convert to the nearest double. u64::MAX rounds up to 2^64, and -(2^53 + 1) lies
    // halfway between -2^53 and -(2^53 + 2), so the tie goes to the even mantissa, -2^53.
    auto big = vec3_from_value(tree("[18446744073709551615, -9007199254740993, 0.5]"));
    EXPECT_EQ(*big, (Vec3{18446744073709551616.0, -9007199254740992.0, 0.5}));
}

TEST(DocValueRead, NarrowsColoursToSinglePrecisionKeepingTheSign) {
    // Narrowing to float keeps the sign of -0.0, and values past the float range, 1e300 and -1e39,
    // become ±infinity instead of failing.
    auto color = color_from_value(tree("[1e300, -0.0, 0.77, -1e39]"));
    ASSERT_TRUE(color);
    EXPECT_EQ((*color)[0], std::numeric_limits<float>::infinity());
    EXPECT_EQ((*color)[1], 0.0f);
    EXPECT_TRUE(std::signbit((*color)[1]));
    EXPECT_EQ((*color)[2], 0.77f);
    EXPECT_EQ((*color)[3], -std::numeric_limits<float>::infinity());
    // Within half an ulp of the largest float the value rounds down to it.
    auto near_max = color_from_value(DocValue::from_array(
        {DocValue::from_double(0x1.fffffefffffffp+127), DocValue::from_double(0x1.ffffffp+127),
         DocValue::from_unsigned(16777217), DocValue::from_signed(-3)}));
    // 0x1.ffffffp+127 lies exactly halfway between the largest float and 2^128. Ties go to the
    // even mantissa, which here is 2^128, so it becomes infinity, while the value just below it
    // rounds down. 16777217 is 2^24 + 1, the first integer a float cannot hold, and it rounds to
    // 2^24.
    EXPECT_EQ((*near_max)[0], std::numeric_limits<float>::max());
    EXPECT_EQ((*near_max)[1], std::numeric_limits<float>::infinity());
    EXPECT_EQ((*near_max)[2], 16777216.0f);
    EXPECT_EQ((*near_max)[3], -3.0f);
}

TEST(DocValueRead, VariantsWithFieldsSkipUnknownMembers) {
    // Inside a struct variant an unknown member such as "extra" is skipped, unlike plain records,
    // which refuse unknown fields. 4294967295, the largest u32, is accepted.
    EXPECT_EQ(*collision_policy_from_value(tree(R"({"ConvexDecomposition": {"max_hulls": 4294967295, "extra": [1]}})")),
              CollisionPolicy(ConvexDecomposition{4294967295u}));
    // An absent density_override and an explicit null both read as Computed with no override.
    EXPECT_EQ(*inertial_spec_from_value(tree(R"({"Computed": {}})")), InertialSpec(Computed{}));
    EXPECT_EQ(*inertial_spec_from_value(tree(R"({"Computed": {"density_override": null}})")),
              InertialSpec(Computed{}));
    EXPECT_EQ(*inertial_spec_from_value(tree(R"({"Computed": {"density_override": 900}})")),
              InertialSpec(Computed{900.0}));
    EXPECT_EQ(*collision_policy_from_value(tree(R"({"None": null})")), CollisionPolicy(NoCollision{}));
    // A unit variant may be written as a plain string or as a one-key map whose value is null.
    EXPECT_EQ(*collision_policy_from_value(tree(R"("ConvexHull")")), CollisionPolicy(ConvexHull{}));
    EXPECT_EQ(*collision_policy_from_value(tree(R"({"Primitives": []})")), CollisionPolicy(Primitives{}));
    auto capsule = collision_policy_from_value(
        tree(R"({"Primitives": [{"Capsule": {"radius": 1, "length": 2, "pose": [[0, 0, 1], [0, 0, 0, 1]]}}]})"));
    ASSERT_TRUE(capsule) << capsule.error().message;
    EXPECT_EQ(*capsule, CollisionPolicy(Primitives{{Capsule{Pose{{0, 0, 1}, {0, 0, 0, 1}}, 1.0, 2.0}}}));
}

TEST(DocValueIds, RewritesIdMembersAtAnyDepthOnly) {
    // ids_to_strings rewrites unsigned integers under the keys id, mesh, parent and child at any
    // depth, adding g, m or l in front. Negative and float values and other keys are left alone,
    // as is an id member holding an object, though that object's own id is rewritten. 4294967296
    // is rewritten even though it exceeds u32.
    DocValue value = tree(
        R"({"visuals": [{"id": 7, "mesh": 3, "color": null}], "parent": 0, "child": -1, "name": 5,)"
        R"( "origin": {"parent": 4294967296}, "mesh": 1.0, "nested": [[{"child": 2}]], "id": {"id": 9}})");
    ids_to_strings(value);
    EXPECT_EQ(value, tree(R"({"visuals": [{"id": "g7", "mesh": "m3", "color": null}], "parent": "l0", "child": -1,)"
                          R"( "name": 5, "origin": {"parent": "l4294967296"}, "mesh": 1.0,)"
                          R"( "nested": [[{"child": "l2"}]], "id": {"id": "g9"}})"));

    // ids_to_ints turns id strings back into numbers and drops leading zeros, as in "l007". "L3",
    // "l", "l-1", "", "mm3" and "l4294967296", one past u32::MAX, stay strings, and so does any
    // value under a key such as name.
    DocValue back = tree(R"({"id": "g7", "mesh": "x3", "parent": "l007", "child": "L3", "name": "l3",)"
                         R"( "list": [{"parent": "l4294967295"}, {"parent": "l4294967296"}, {"child": "l"},)"
                         R"( {"child": "l-1"}, {"id": ""}, {"mesh": "mm3"}]})");
    ids_to_ints(back);
    EXPECT_EQ(back, tree(R"({"id": 7, "mesh": 3, "parent": 7, "child": "L3", "name": "l3",)"
                         R"( "list": [{"parent": 4294967295}, {"parent": "l4294967296"}, {"child": "l"},)"
                         R"( {"child": "l-1"}, {"id": ""}, {"mesh": "mm3"}]})"));

    // Both placeholder endpoints carry the text id of l0.
    auto endpoints = placeholder_endpoints();
    EXPECT_EQ(endpoints[0].first, "parent");
    EXPECT_EQ(endpoints[1].first, "child");
    EXPECT_EQ(endpoints[0].second, DocValue::from_string("l0"));
    EXPECT_EQ(endpoints[1].second, DocValue::from_string("l0"));
}

TEST(DocValueWrite, WritesQueryShapes) {
    Geom red{GeomId{7}, MeshId{2}, Pose{}, Rgba{1.0f, 0.0f, 0.0f, 1.0f}};
    // plain has a NaN translation and no colour, and both are written as null.
    Geom plain{GeomId{8}, MeshId{2}, Pose{{std::nan(""), 0, 0}, {0, 0, 0, 1}}, std::nullopt};
    DocValue geoms = geoms_to_value({red, plain});
    // The expected tree uses integer ids, so the written text ids are converted first.
    ids_to_ints(geoms);
    // Members appear in byte order of their keys. The float nodes match literals like 1.0, which
    // the test parser reads as floats.
    EXPECT_EQ(geoms, tree(R"([{"color": [1.0, 0.0, 0.0, 1.0], "id": 7, "mesh": 2,)"
                          R"( "pose": {"r": [0.0, 0.0, 0.0, 1.0], "t": [0.0, 0.0, 0.0]}},)"
                          R"( {"color": null, "id": 8, "mesh": 2,)"
                          R"( "pose": {"r": [0.0, 0.0, 0.0, 1.0], "t": [null, 0.0, 0.0]}}])"));

    DocValue materials = materials_to_value(default_materials());
    std::vector<std::string> names;
    for (const DocMember& member : materials.as_object()) names.push_back(member.key);
    // In byte order uppercase names sort before lowercase ones.
    EXPECT_EQ(names, (std::vector<std::string>{"ABS", "PLA", "aluminium", "nylon", "rubber", "steel"}));
    const DocValue& aluminium = *materials.as_object().find("aluminium");
    // The component is the float 0.77f widened exactly to double, not the decimal 0.77.
    EXPECT_EQ(aluminium.as_object().find("color")->as_array()[0].as_float(), 0.7699999809265137);
    EXPECT_EQ(aluminium.as_object().find("density")->as_float(), 2700.0);

    Robot robot = new_robot("r");
    // The base link of a fresh robot has the name base_link, no visuals, SameAsVisual collision,
    // and Computed inertial with a null density_override.
    EXPECT_EQ(link_to_value(robot.links.at(LinkId{0})),
              tree(R"({"collision": "SameAsVisual", "inertial": {"Computed": {"density_override": null}},)"
                   R"( "material": null, "name": "base_link", "visuals": []})"));

    Joint joint{"j", JointKind::Continuous, LinkId{0}, LinkId{3}, Pose{}, {0, 0, 1}, std::nullopt, Dynamics{}};
    DocValue joint_value = joint_to_value(joint);
    EXPECT_EQ(*joint_value.as_object().find("limits"), DocValue::null());
    EXPECT_EQ(*joint_value.as_object().find("child"), DocValue::from_string("l3"));
    EXPECT_EQ(*joint_value.as_object().find("kind"), DocValue::from_string("Continuous"));

    EXPECT_EQ(frame_to_value(Frame{"tip", LinkId{2}, Pose{}}),
              tree(R"({"name": "tip", "parent": "l2", "pose": {"r": [0.0, 0.0, 0.0, 1.0], "t": [0.0, 0.0, 0.0]}})"));

    // A content_hash of u64::MAX stays an integer node, while the infinite scale and the absent
    // fix_up are written as null.
    MeshAsset asset{"/m/a.stl", 18446744073709551615ull, INFINITY, std::nullopt};
    EXPECT_EQ(*mesh_asset_to_value(asset),
              tree(R"({"content_hash": 18446744073709551615, "fix_up": null, "path": "/m/a.stl", "scale": null})"));
    // Byte 0xFF can never occur in UTF-8, so this path is refused.
    asset.path = "/m/\xff.stl";
    EXPECT_EQ(mesh_asset_to_value(asset).error(), "path contains invalid UTF-8 characters");
}

TEST(DocValueWrite, RecordsReadBackUnchanged) {
    Pose tilted{{1.0, -2.5, 3.0}, {0.0, 0.70710678118654757, 0.0, 0.70710678118654757}};
    Joint joint{"elbow", JointKind::Revolute, LinkId{4}, LinkId{9}, tilted, {0, 1, 0},
                Limits{-1.5, 1.5, 20.0, 3.0}, Dynamics{0.1, 0.2, 0.3}};
    // A joint that is written and then read back must compare equal, endpoints and limits
    // included.
    EXPECT_EQ(*joint_from_value(joint_to_value(joint)), joint);

    Material material{1240.0, {0.9f, 0.55f, 0.2f, 1.0f}};
    EXPECT_EQ(*material_from_value(material_to_value(material)), material);

    MeshAsset asset{"/m/a.stl", 42, 0.001, Quat{0, 0, 1, 0}};
    EXPECT_EQ(*mesh_asset_from_value(*mesh_asset_to_value(asset)), asset);

    Geom geom{GeomId{5}, MeshId{1}, tilted, Rgba{0.1f, 0.2f, 0.3f, 0.4f}};
    // One value for each collision policy named in the reader's variant list, with non-default
    // poses and one absent colour.
    const CollisionPolicy policies[] = {
        NoCollision{},
        SameAsVisual{},
        ConvexHull{},
        Primitives{{Box{tilted, {1, 2, 3}}, Cylinder{Pose{}, 0.5, 2}, Sphere{tilted, 0.25}, Capsule{Pose{}, 1, 4}}},
        Meshes{{geom, Geom{GeomId{6}, MeshId{1}, Pose{}, std::nullopt}}},
        ConvexDecomposition{16},
    };
    for (const CollisionPolicy& policy : policies) {
        // Only the collision member of the written link is read back here.
        Link link{"l", {}, policy, Computed{}, std::nullopt};
        DocValue written = link_to_value(link);
        // policy.index() in the failure output names the alternative that did not read back.
        EXPECT_EQ(*collision_policy_from_value(*written.as_object().find("collision")), policy) << policy.index();
    }
    // Computed with and without density_override, plus Override and Hybrid; each is written inside
    // a link and read back from its inertial member.
    const InertialSpec specs[] = {Computed{}, Computed{7.5}, Override{2.0, {0, 0, 0.1}, {1, 0, 0, 0, 2, 0, 0, 0, 3}},
                                  Hybrid{4.0}};
    for (const InertialSpec& spec : specs) {
        Link link{"l", {}, SameAsVisual{}, spec, std::nullopt};
        DocValue written = link_to_value(link);
        EXPECT_EQ(*inertial_spec_from_value(*written.as_object().find("inertial")), spec) << spec.index();
    }
}
