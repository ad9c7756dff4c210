// The pretty text of the document: layout, member order, escapes and the
// forms of absent and non-finite values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/document_json.hpp"

using namespace kalder;

namespace {

// Wraps the robot in FileV1 with schema version 1 and writes it. A failed write is recorded as a
// non-fatal failure showing its error, and an empty string is returned, so the callers' find()
// checks fail instead of the test stopping.
std::string text_of(const Robot& robot) {
    auto text = serialize_file(FileV1{1, robot});
    EXPECT_TRUE(text) << text.error();
    return text ? *text : std::string();
}

// Builds the expected block for one entry of robot.materials: six spaces before the key, eight
// before the members and ten before each colour component. Alpha is always written as 1.0. `last`
// drops the comma after the final entry, because JSON allows no trailing comma.
std::string material_text(const char* name, const char* density, const char* r, const char* g, const char* b,
                          bool last) {
    return std::string("      \"") + name + "\": {\n        \"density\": " + density +
           ",\n        \"color\": [\n          " + r + ",\n          " + g + ",\n          " + b +
           ",\n          1.0\n        ]\n      }" + (last ? "\n" : ",\n");
}

}  // namespace

// The whole text of new_robot("r") fixes the layout: two-space indents, ": " after keys, empty
// maps and arrays as {} or [] on one line, and doubles with at least one decimal, such as 1040.0.
// The six materials come in byte order, so "ABS" and "PLA" precede the lowercase names.
TEST(JsonWriter, NewDocumentText) {
    std::string expected =
        "{\n"
        "  \"schema_version\": 1,\n"
        "  \"robot\": {\n"
        "    \"name\": \"r\",\n"
        "    \"links\": {\n"
        "      \"l0\": {\n"
        "        \"name\": \"base_link\",\n"
        "        \"visuals\": [],\n"
        "        \"collision\": \"SameAsVisual\",\n"
        "        \"inertial\": {\n"
        "          \"Computed\": {\n"
        "            \"density_override\": null\n"
        "          }\n"
        "        },\n"
        "        \"material\": null\n"
        "      }\n"
        "    },\n"
        "    \"joints\": {},\n"
        "    \"frames\": {},\n"
        "    \"assets\": {},\n"
        "    \"root\": \"l0\",\n"
        "    \"materials\": {\n" +
        material_text("ABS", "1040.0", "0.2", "0.45", "0.85", false) +
        material_text("PLA", "1240.0", "0.9", "0.55", "0.2", false) +
        material_text("aluminium", "2700.0", "0.77", "0.78", "0.8", false) +
        material_text("nylon", "1150.0", "0.92", "0.92", "0.85", false) +
        material_text("rubber", "1100.0", "0.15", "0.15", "0.15", false) +
        material_text("steel", "7850.0", "0.45", "0.47", "0.5", true) +
        "    },\n"
        "    \"next_id\": 1\n"
        "  }\n"
        "}";
    // Both writers must give the same bytes: serialize_file from a FileV1, and
    // document_to_json_text from an Envelope.
    EXPECT_EQ(text_of(new_robot("r")), expected);
    EXPECT_EQ(*document_to_json_text(Envelope{1, new_robot("r")}), expected);
}

// An alternative that carries data is written as an object with one key naming it, opening "{" on
// its member's key line. "SameAsVisual" shows that an alternative without data is a bare string.
TEST(JsonWriter, VariantsWithDataOpenOnTheirKeyLine) {
    Robot r = new_robot("r");
    r.links.at(LinkId{0}).collision = Primitives{{Sphere{Pose{}, 0.5}}};
    // Hybrid{2} gets an integer, yet mass is written as 2.0, a floating value. The default Pose{}
    // gives t as three zeros and r as 0, 0, 0, 1.
    r.links.at(LinkId{0}).inertial = Hybrid{2};
    std::string text = text_of(r);
    EXPECT_NE(text.find("        \"collision\": {\n"
                        "          \"Primitives\": [\n"
                        "            {\n"
                        "              \"Sphere\": {\n"
                        "                \"pose\": {\n"
                        "                  \"t\": [\n"
                        "                    0.0,\n"
                        "                    0.0,\n"
                        "                    0.0\n"
                        "                  ],\n"
                        "                  \"r\": [\n"
                        "                    0.0,\n"
                        "                    0.0,\n"
                        "                    0.0,\n"
                        "                    1.0\n"
                        "                  ]\n"
                        "                },\n"
                        "                \"radius\": 0.5\n"
                        "              }\n"
                        "            }\n"
                        "          ]\n"
                        "        },\n"
                        "        \"inertial\": {\n"
                        "          \"Hybrid\": {\n"
                        "            \"mass\": 2.0\n"
                        "          }\n"
                        "        },\n"),
              std::string::npos)
        << text;
}

// LinkId keys sort as numbers, so l2 precedes l10 although "l10" < "l2" as text. Material keys
// sort by bytes, so 'Z' (0x5A) puts "Zinc" after "PLA" and before "aluminium", which starts with
// 'a' (0x61).
TEST(JsonWriter, MapsInIdAndByteOrder) {
    Robot r = new_robot("r");
    r.links.emplace(LinkId{10}, Link{.name = "ten"});
    r.links.emplace(LinkId{2}, Link{.name = "two"});
    r.materials.emplace("Zinc", Material{});
    std::string text = text_of(r);
    EXPECT_LT(text.find("\"l0\""), text.find("\"l2\""));
    EXPECT_LT(text.find("\"l2\""), text.find("\"l10\""));
    EXPECT_LT(text.find("\"PLA\""), text.find("\"Zinc\""));
    EXPECT_LT(text.find("\"Zinc\""), text.find("\"aluminium\""));
}

TEST(JsonWriter, StringEscapes) {
    std::string name = "q\" b\\ s/ \b\f\n\r\t";
    // Adds the 27 control bytes from 0x00 to 0x1f that have no short escape; the five excluded are
    // 0x08, 0x09, 0x0a, 0x0c and 0x0d.
    for (char c = 0; c < 0x20; ++c)
        if (c != '\b' && c != '\f' && c != '\n' && c != '\r' && c != '\t') name += c;
    name += "\x7f \xC3\xA9 \xE2\x82\xAC";
    std::string text = text_of(new_robot(name));
    EXPECT_NE(text.find("\"name\": \"q\\\" b\\\\ s/ \\b\\f\\n\\r\\t"
                        "\\u0000\\u0001\\u0002\\u0003\\u0004\\u0005\\u0006\\u0007\\u000b\\u000e\\u000f"
                        "\\u0010\\u0011\\u0012\\u0013\\u0014\\u0015\\u0016\\u0017\\u0018\\u0019\\u001a"
                        "\\u001b\\u001c\\u001d\\u001e\\u001f\x7f \xC3\xA9 \xE2\x82\xAC\",\n"),
              std::string::npos)
        << text;
    // The escaped text must read back to exactly the original name.
    auto back = read_file_v1(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->robot.name, name);
}

// NaN, plus and minus infinity, and an empty optional are all written as null.
TEST(JsonWriter, AbsentAndNonFiniteValuesAreNull) {
    const double nan = std::nan("");
    Robot r = new_robot("r");
    r.links.at(LinkId{0}).inertial = Computed{nan};
    r.links.at(LinkId{0}).visuals.push_back(Geom{GeomId{2}, MeshId{1}, Pose{}, Rgba{1, 0, std::numeric_limits<float>::infinity(), 1}});
    r.assets.emplace(MeshId{1}, MeshAsset{"a.stl", 0, -std::numeric_limits<double>::infinity(), std::nullopt});
    std::string text = text_of(r);
    EXPECT_NE(text.find("\"density_override\": null"), std::string::npos);
    // The infinite third colour component sits at its place in the colour array as null.
    EXPECT_NE(text.find("              1.0,\n              0.0,\n              null,\n              1.0\n"), std::string::npos);
    EXPECT_NE(text.find("\"scale\": null,\n        \"fix_up\": null\n"), std::string::npos);

    // Where a number is required, null does not read back.
    auto back = read_file_v1(text);
    // density_override may be null, so the failing member is the colour component, which is the
    // one that needs an f32.
    ASSERT_FALSE(back);
    EXPECT_EQ(back.error().message, "invalid type: null, expected f32");
}

// A path of valid multi-byte UTF-8 is written verbatim. An invalid one makes both writers fail
// with the same message instead of giving text.
TEST(JsonWriter, PathMustBeUtf8) {
    Robot r = new_robot("r");
    r.assets.emplace(MeshId{1}, MeshAsset{"/m/\xC3\xA9.stl", 0, 1.0, std::nullopt});
    EXPECT_NE(text_of(r).find("\"path\": \"/m/\xC3\xA9.stl\""), std::string::npos);

    // Each of these byte sequences is invalid UTF-8 in a different way. The same robot is reused
    // each time, with only the asset path replaced.
    for (const char* bad : {"/m/\xFF.stl", "/m/\xC3.stl", "/m/\xED\xA0\x80.stl", "/m/\xC0\xAF.stl"}) {
        r.assets.at(MeshId{1}).path = bad;
        auto file = serialize_file(FileV1{1, r});
        ASSERT_FALSE(file);
        EXPECT_EQ(file.error(), "path contains invalid UTF-8 characters");
        auto text = document_to_json_text(Envelope{1, r});
        ASSERT_FALSE(text);
        EXPECT_EQ(text.error(), "path contains invalid UTF-8 characters");
    }
}
