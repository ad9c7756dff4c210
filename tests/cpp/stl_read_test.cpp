/*
 * Feeds read_stl_bytes byte strings built in memory and checks the triangles it returns and its
 * exact error messages. binary_stl assembles binary files whose count may disagree with their
 * records, and ascii_facet supplies facet text. The expected messages show two routes. A first
 * line starting with "solid" is tried as text first, and if that fails, also as binary, with both
 * reasons joined. Any other file goes only to the binary read. text_attempt_reason cuts the text
 * reason out of the joined message so that the ASCII cases can compare it alone.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "mesh/mesh_read.hpp"

using namespace kalder;

namespace {

// Writes four bytes, lowest first, the little-endian order binary STL uses for the count and for
// every float.
void put_u32(std::string& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
}

// A binary STL: the header's first bytes, the count, then the records.
std::string binary_stl(std::string header_start, std::uint32_t count, const std::vector<std::array<float, 9>>& records) {
    std::string out = header_start;
    // Pads or cuts the header to exactly 80 bytes, so the count always lands at offset 80.
    out.resize(80, '\0');
    put_u32(out, count);
    for (const auto& r : records) {
        // 7.0 is not a valid normal for these corners, so a reader that copied it would fail the
        // face_normal check below.
        for (int k = 0; k < 3; ++k) put_u32(out, std::bit_cast<std::uint32_t>(7.0f));  // normal, ignored
        for (float v : r) put_u32(out, std::bit_cast<std::uint32_t>(v));
        // Two attribute bytes complete a 50-byte record: 12 floats of 4 bytes plus 2.
        out += std::string("\x01\x02", 2);  // attribute, ignored
    }
    return out;
}

// The corners are (0.1,0,0), (1,0,0) and (0,1,-2.5). 0.1 has no exact f32, so the checks expect
// double(0.1f), not 0.1.
const std::array<float, 9> RECORD{0.1f, 0, 0, 1, 0, 0, 0, 1, -2.5f};

// The default third vertex matches RECORD, so ASCII and binary reads are checked against the same
// positions.
std::string ascii_facet(const std::string& v3 = "vertex 0 1 -2.5") {
    return " facet normal 0 0 1\n  outer loop\n   vertex 0.1 0 0\n   vertex 1 0 0\n   " + v3 +
           "\n  endloop\n endfacet\n";
}

std::string text_error(const std::string& bytes) {
    auto mesh = read_stl_bytes(bytes, "p.stl");
    // A successful read returns "(read)", which matches no expected message, so an unexpected
    // success shows up as a mismatch.
    if (mesh) return "(read)";
    return mesh.error().text();
}

// The reason the text attempt gave, out of "p.stl: not ASCII STL ({}) and not binary STL (...)".
std::string text_attempt_reason(const std::string& bytes) {
    std::string text = text_error(bytes);
    const std::string head = "p.stl: not ASCII STL (";
    const std::string tail_start = ") and not binary STL (";
    if (!text.starts_with(head)) return "unexpected: " + text;
    // rfind takes the last occurrence, so the binary part of the message is the one cut off.
    std::size_t tail = text.rfind(tail_start);
    return text.substr(head.size(), tail - head.size());
}

}  // namespace

// The expected sizes follow 84 + 50 × count. Two facets need 184 bytes, so one extra byte fails. A
// count of 4294967295 needs 214748364834 bytes, which only fits when the size is computed wider
// than 32 bits. A "solid" with no space after it is still tried as text.
TEST(ReadStl, BinaryFilesAndTheirMessages) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* text;
    } cases[] = {
        {"empty", "", "p.stl: not binary STL (0 bytes is shorter than the 84-byte header)"},
        {"short", "abc", "p.stl: not binary STL (3 bytes is shorter than the 84-byte header)"},
        {"one byte too many", binary_stl("x", 2, {RECORD, RECORD}) + "!",
         "p.stl: not binary STL (header says 2 facets (184 bytes) but the file is 185 bytes)"},
        {"huge count, no records", binary_stl("x", 0xFFFFFFFFu, {}),
         "p.stl: not binary STL (header says 4294967295 facets (214748364834 bytes) but the file is 84 bytes)"},
        {"solid without space, short", "solidfoo",
         "p.stl: not ASCII STL (failed to fill whole buffer) and not binary STL (8 bytes is shorter than the 84-byte "
         "header)"},
        {"solid without space, missing record", binary_stl("solid", 2, {RECORD}),
         "p.stl: not ASCII STL (failed to fill whole buffer) and not binary STL (header says 2 facets (184 bytes) "
         "but the file is 134 bytes)"},
        {"solid without space, no facets, trailing bytes", binary_stl("solid", 0, {}) + "xyz",
         "p.stl: not ASCII STL (no facets) and not binary STL (header says 0 facets (84 bytes) but the file is 87 "
         "bytes)"},
    };
    for (const Case& c : cases) EXPECT_EQ(text_error(c.bytes), c.text) << c.name;
}

// Each binary record becomes three positions and three normals of its own, all carrying the face
// normal.
TEST(ReadStl, BinaryRecordsBecomeFlatShadedTriangles) {
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t triangles;
    } cases[] = {
        {"count zero", binary_stl("x", 0, {}), 0},
        {"plain", binary_stl("binary", 2, {RECORD, RECORD}), 2},
        // The text attempt fails on the records; the exact-length parse reads them.
        {"header begins with solid and a space", binary_stl("solid part\n", 1, {RECORD}), 1},
        // The binary read behind the probe ignores what follows the records.
        {"solid without space, trailing bytes", binary_stl("solid\xff", 1, {RECORD}) + "trailing", 1},
    };
    for (const Case& c : cases) {
        auto mesh = read_stl_bytes(c.bytes, "p.stl");
        ASSERT_TRUE(mesh) << c.name << ": " << mesh.error().text();
        ASSERT_EQ(mesh->triangle_count(), c.triangles) << c.name;
        ASSERT_EQ(mesh->positions.size(), 3 * c.triangles);
        ASSERT_EQ(mesh->normals.size(), 3 * c.triangles);
        if (c.triangles == 0) continue;
        EXPECT_EQ(mesh->positions[0], (Vec3{double(0.1f), 0, 0})) << c.name;
        EXPECT_EQ(mesh->positions[2], (Vec3{0, 1, -2.5})) << c.name;
        // The normal comes from face_normal of the corners, not from the 7.0 stored in the record.
        EXPECT_EQ(mesh->normals[1], face_normal(mesh->positions[0], mesh->positions[1], mesh->positions[2]));
    }
}

// 1048576 is one more triangle than the 1048575 allowed. Both routes must refuse it before
// building anything.
TEST(ReadStl, CountsAboveTheLimitAreRefusedWhole) {
    // Through the exact-length parse, and through the read behind "solid"
    // (which would also take trailing bytes).
    for (const char* header : {"x", "solid"}) {
        std::string bytes = binary_stl(header, 1048576, {});
        bytes.resize(84 + 50 * std::size_t{1048576} + 3, '\0');
        if (header[0] == 'x') bytes.resize(bytes.size() - 3);
        auto mesh = read_stl_bytes(bytes, "big.stl");
        ASSERT_FALSE(mesh) << header;
        EXPECT_EQ(mesh.error().text(), "big.stl: 1048576 triangles, more than the 1048575 the viewport can pick");
    }
}

// The second facet's last vertex "+1e0 1. .5" checks signs, a trailing dot and a leading dot, and
// should read as (1, 1, 0.5).
TEST(ReadStl, AsciiFacetsAreRead) {
    const std::string body = ascii_facet() + ascii_facet("vertex +1e0 1. .5");
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t triangles;
    } cases[] = {
        {"plain", "solid part\n" + body + "endsolid part\n", 2},
        {"CRLF, tabs, blank lines, no final newline", "solid \r\n\r\n" + std::string("\t") + ascii_facet() + "endsolid",
         1},
        {"nothing after endsolid is read", "solid x\n" + ascii_facet() + "endsolid x\n\xff\xfe garbage", 1},
        // U+00A0 and U+3000 separate tokens like spaces.
        {"unicode whitespace",
         "solid x\nfacet\xC2\xA0normal 0 0 1\nouter\xE3\x80\x80loop\nvertex 0.1 0 0\nvertex 1 0 0\nvertex 0 1 -2.5\n"
         "endloop\nendfacet\nendsolid\n",
         1},
    };
    for (const Case& c : cases) {
        auto mesh = read_stl_bytes(c.bytes, "p.stl");
        ASSERT_TRUE(mesh) << c.name << ": " << mesh.error().text();
        ASSERT_EQ(mesh->triangle_count(), c.triangles) << c.name;
        EXPECT_EQ(mesh->positions[0], (Vec3{double(0.1f), 0, 0})) << c.name;
        EXPECT_EQ(mesh->positions[2], (Vec3{0, 1, -2.5})) << c.name;
    }
    // Index 5 is the third corner of the second facet.
    auto second = read_stl_bytes("solid part\n" + body + "endsolid part\n", "p.stl");
    EXPECT_EQ(second->positions[5], (Vec3{1, 1, 0.5}));
}

// Each case stops at a different point of the facet grammar, and the reason names the first token
// or line that breaks it. The parse also checks keyword case and token counts, and it rejects hex,
// NaN and values beyond the f32 range.
TEST(ReadStl, AsciiFailuresNameTheFirstProblem) {
    const std::string head = "solid t\n";
    const std::string facet_head = head + "facet normal 0 0 1\n";
    const std::string loop = facet_head + "outer loop\n";
    const std::string three = loop + "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n";
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"no facets", "solid x\nendsolid x\n", "no facets"},
        {"no endsolid", head + ascii_facet(), "EOF while expecting facet or endsolid."},
        {"short facet header", head + "facet normal 0 0\n", "invalid facet header: [\"facet\", \"normal\", \"0\", \"0\"]"},
        {"keywords are case-sensitive", head + "FACET normal 0 0 1\n",
         "invalid facet header: [\"FACET\", \"normal\", \"0\", \"0\", \"1\"]"},
        {"quotes and controls are escaped", head + "fa\"c\\et\x01 x\n",
         "invalid facet header: [\"fa\\\"c\\\\et\\u{1}\", \"x\"]"},
        {"long facet header", head + "facet normal 0 0 1 2\t3\n",
         "invalid facet header: [\"facet\", \"normal\", \"0\", \"0\", \"1\", \"2\", \"3\"]"},
        {"bad normal", head + "facet normal 0 x 1\n", "invalid float literal"},
        {"NaN normal", head + "facet normal 0 NaN 1\n", "expected finite f32, got NaN which is Nan"},
        {"missing outer loop", facet_head, "EOF while expecting [\"outer\", \"loop\"]"},
        {"wrong outer loop", facet_head + "outer loops\n", "expected [\"outer\", \"loop\"], got [\"outer\", \"loops\"]"},
        {"missing vertex", loop + "vertex 0 0 0\n", "EOF while expecting vertex"},
        {"short vertex", loop + "vertex 1 2\n", "vertex f32 f32 f32, got [\"vertex\", \"1\", \"2\"]"},
        {"long vertex", loop + "vertex 1 2 3 4 5 6\n",
         "vertex f32 f32 f32, got [\"vertex\", \"1\", \"2\", \"3\", \"4\", \"5\", \"6\"]"},
        {"bad number", loop + "vertex 1 2 3x\n", "invalid float literal"},
        {"hex is no number", loop + "vertex 1 2 0x10\n", "invalid float literal"},
        {"overflowing number", loop + "vertex 1 2 1e39\n", "expected finite f32, got inf which is Infinite"},
        {"negative infinity", loop + "vertex 1 2 -inf\n", "expected finite f32, got -inf which is Infinite"},
        {"missing endloop", three, "EOF while expecting [\"endloop\"]"},
        {"wrong endloop", three + "vertex 0 0 1\n", "expected [\"endloop\"], got [\"vertex\", \"0\", \"0\", \"1\"]"},
        {"missing endfacet", three + "endloop\n", "EOF while expecting [\"endfacet\"]"},
        {"wrong endfacet", three + "endloop\nendfacet extra\n", "expected [\"endfacet\"], got [\"endfacet\", \"extra\"]"},
        {"later line not UTF-8", three + "endloop\n\xff\n", "stream did not contain valid UTF-8"},
    };
    for (const Case& c : cases) EXPECT_EQ(text_attempt_reason(c.bytes), c.reason) << c.name;
    // The text-only failure "no facets" on a 19-byte file also reports the binary reason, since
    // both routes are tried.
    EXPECT_EQ(text_error("solid x\nendsolid x\n"),
              "p.stl: not ASCII STL (no facets) and not binary STL (19 bytes is shorter than the 84-byte header)");
}

TEST(ReadStl, AFirstLineThatIsNotSolidTextTakesTheBinaryRead) {
    // Invalid UTF-8 on the first line: the lenient binary read, not the text parse.
    std::string bytes = binary_stl("solid \xff\n", 1, {RECORD});
    // The invalid UTF-8 on the first line sends these bytes down the binary route, which reads the
    // one record.
    EXPECT_TRUE(read_stl_bytes(bytes, "p.stl"));
    // The same first line followed by text fails the text attempt with the buffer message, not a
    // UTF-8 one.
    EXPECT_EQ(text_attempt_reason("solid \xff\nendsolid\n"), "failed to fill whole buffer");
}

TEST(ReadStl, PathsInMessagesAreShownLossily) {
    // Each invalid path byte is shown as U+FFFD, whose UTF-8 form is EF BF BD.
    EXPECT_EQ(read_stl_bytes("", std::string("a\xff\xfe.stl")).error().text(),
              "a\xEF\xBF\xBD\xEF\xBF\xBD.stl: not binary STL (0 bytes is shorter than the 84-byte header)");
}
