// The JSON reader's syntax faults and their positions, on the typed path
// (reading the envelope) and on the skipping path (the Header pass over a
// member it does not know). Each text marks the expected point with '|'.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "core/document_json.hpp"
#include "test_support.hpp"

using namespace kalder;
using namespace kalder::testing;

namespace {

// `marked` holds a text with one '|' at the expected fault position; `message` is the expected
// text without the position.
struct Case {
    std::string marked;
    std::string_view message;
};

// For each case, the text is optionally wrapped into a larger document and the mark is removed.
// The reader's outcome must then equal the message followed by the position suffix that `unmark`
// derived from the mark.
template <class Read>
void expect_faults(const std::vector<Case>& cases, Read read, std::string (*wrap)(std::string_view) = nullptr) {
    for (const Case& c : cases) {
        // Wrapping happens before unmarking, so the position is counted in the wrapped document.
        MarkedText m = unmark(wrap ? wrap(c.marked) : c.marked);
        EXPECT_EQ(outcome(read(m.text)), std::string(c.message) + m.expected_suffix) << c.marked;
    }
}

std::string with_name(std::string_view fragment) {
    RobotText r;
    r.name = "\n" + std::string(fragment) + "\n";
    return r.envelope();
}

// A Header pass over a document whose robot member is `fragment` on line 2.
std::string header_skipping(std::string_view fragment) {
    return "{\"schema_version\":1,\"robot\":\n" + std::string(fragment) + "\n}";
}

auto read_envelope = [](const std::string& text) { return document_from_json_text(text); };

}  // namespace

TEST(JsonReader, StructureFaultsAtTopLevel) {
    const std::string robot = RobotText{}.robot();
    // Positions fall just after the byte at which a fault becomes certain. Examples are the quote
    // that follows 1 without a comma, and the closing bracket after a trailing comma. The envelope
    // may also be an array; a third element is reported as trailing characters at its first byte.
    expect_faults(
        {
            {"|", "EOF while parsing a value"},
            {"  \n |", "EOF while parsing a value"},
            {"{|", "EOF while parsing an object"},
            {"{\"schema_version\"|", "EOF while parsing an object"},
            {"{\"schema_version\" 1|}", "expected `:`"},
            {"{\"schema_version\": |", "EOF while parsing a value"},
            {"{\"schema_version\":1,\"robot\":{\"name\":|", "EOF while parsing a value"},
            {"{\"schema_version\":1,\"robot\":{\"name\":\"r\",\"links\":{\"l0\":{\"collision\":|", "EOF while parsing a value"},
            {"{\"schema_version\":1,\"robot\":{\"name\":\"r\",\"links\":{\"l0\":{\"visuals\":[|", "EOF while parsing a list"},
            {"{\"schema_version\":1,\"robot\":{\"name\":\"r\",\"links\":{\"l0\":{\"collision\":{ |", "EOF while parsing an object"},
            {"{\"schema_version\":1,\"robot\":{\"name\":\"r\",\"links\":{\"l0\":{\"collision\":{\"None\"|", "EOF while parsing an object"},
            {"{\"schema_version\":1,\"robot\":{\"name\":\"r\",\"links\":{\"l0\":{\"collision\":{\"None\":null|", "EOF while parsing an object"},
            {"{\"schema_version\":1 \"|robot\":{}}", "expected `,` or `}`"},
            {"{1|:2}", "key must be a string"},
            {"{\"schema_version\":1,}|", "trailing comma"},
            {"[1,]|", "trailing comma"},
            {"[1 2|]", "expected `,` or `]`"},
            {"[1,|", "EOF while parsing a value"},
            {"[1," + robot + ",]|", "trailing comma"},
            {"[1," + robot + ",2|]", "trailing characters"},
            {"[1," + robot + "|", "EOF while parsing a list"},
            {RobotText{}.envelope() + "\n x|", "trailing characters"},
            {RobotText{}.envelope() + "{|}", "trailing characters"},
            {"\xEF|\xBB\xBF{}", "expected value"},  // a byte-order mark is no whitespace
        },
        read_envelope);
}

TEST(JsonReader, NumberFaults) {
    // A number fault is reported just after the first byte that cannot continue it. So "1."
    // followed by '}' points past the brace, while "1." at the end of the text is an EOF.
    expect_faults(
        {
            {"{\"schema_version\":01|}", "invalid number"},
            {"{\"schema_version\":1.}|", "invalid number"},
            {"{\"schema_version\":1.|", "EOF while parsing a value"},
            {"{\"schema_version\":1e}|", "invalid number"},
            {"{\"schema_version\":1e+|", "EOF while parsing a value"},
            {"{\"schema_version\":-x|}", "invalid number"},
            {"{\"schema_version\":-|", "EOF while parsing a value"},
            {"{\"schema_version\":+|1}", "expected value"},
            {"{\"schema_version\":.|5}", "expected value"},
            {"{\"schema_version\":1e999|}", "number out of range"},
            {"{\"schema_version\":-1e999|}", "number out of range"},
            // An exponent beyond 32 bits is refused at the digit that passes it ...
            {"{\"schema_version\":1e9999999999|9}", "number out of range"},
            // ... unless the value is zero or the exponent negative.
            {"{\"schema_version\":0e99999999999|}", "invalid type: floating point `0`, expected u32"},
            {"{\"schema_version\":1e-99999999999|}", "invalid type: floating point `0`, expected u32"},
            {"{\"schema_version\":-0|}", "invalid type: floating point `-0`, expected u32"},
            {"{\"schema_version\":tru}|", "expected ident"},
            {"{\"schema_version\":tr|", "EOF while parsing a value"},
        },
        read_envelope);
}

TEST(JsonReader, StringFaults) {
    // The tab is a raw control byte inside the string and is refused just after it.
    expect_faults(
        {
            {R"("a\q|b")", "invalid escape"},
            {R"("\u12G|4")", "invalid escape"},  // just after the digit at fault
            {R"("\uDC00|")", "lone leading surrogate in hex escape"},
            {R"("\uD800x|")", "unexpected end of hex escape"},
            {R"("\uD800\n|")", "unexpected end of hex escape"},
            {R"("\uD800\u0041|")", "lone leading surrogate in hex escape"},
            {"\"a\t|b\"", "control character (\\u0000-\\u001F) found while parsing a string"},
        },
        read_envelope);
    // The same faults inside a whole document, on line 2.
    expect_faults({{R"("a\q|b")", "invalid escape"}, {R"("\uD800x|")", "unexpected end of hex escape"}},
                  read_envelope, with_name);
    // An unfinished string is an EOF, even in the middle of an escape.
    expect_faults(
        {
            {R"("ab|)", "EOF while parsing a string"},
            {R"("a\|)", "EOF while parsing a string"},
            {R"("\u12|)", "EOF while parsing a string"},
            {R"("\uD800|)", "EOF while parsing a string"},
        },
        read_envelope);
}

TEST(JsonReader, StringsDecodeEveryEscape) {
    // The surrogate pair must decode to the single code point U+1F600. Upper- and lower-case hex
    // digits both read, and the raw UTF-8 after the escapes passes through unchanged.
    auto read = document_from_json_text(with_name(R"("\"\\\/\b\f\n\r\t\u00e9\u20AC\ud83d\ude00 é")"));
    ASSERT_TRUE(read) << read.error().to_string();
    EXPECT_EQ(read->robot.name, "\"\\/\b\f\n\r\t\u00e9\u20ac\U0001F600 \u00e9");
}

TEST(JsonReader, NumbersReadCorrectlyRounded) {
    struct Case {
        const char* text;
        double value;
    };
    // 1e-400 underflows to 0 instead of being out of range. Integers beyond 64 bits, and one below
    // -2^63, round to the nearest double. A 20-digit decimal rounds correctly.
    for (Case c : {Case{"3", 3.0}, Case{"-3", -3.0}, Case{"0.1", 0.1}, Case{"2.5E-3", 0.0025},
                   Case{"1e-400", 0.0}, Case{"-0", -0.0}, Case{"4.9406564584124654e-324", 5e-324},
                   Case{"123456789012345678901234567890", 1.2345678901234568e29},
                   Case{"-9223372036854775809", -9223372036854775808.0},
                   Case{"0.30000000000000004441", 0.30000000000000004}}) {
        RobotText r;
        r.materials = std::string(R"({"m":{"density":)") + c.text + R"(,"color":[0,0,0,0]}})";
        auto read = document_from_json_text(r.envelope());
        ASSERT_TRUE(read) << c.text << ": " << read.error().to_string();
        double density = read->robot.materials.at("m").density;
        EXPECT_EQ(density, c.value) << c.text;
        // The sign is checked apart from the value, since -0.0 == 0.0.
        EXPECT_EQ(std::signbit(density), std::signbit(c.value)) << c.text;
    }
}

TEST(JsonReader, HeaderSkipsAnyWellFormedMember) {
    // The top-level object is the first level; 126 skipped arrays reach the 127th.
    std::string deep = std::string(126, '[') + std::string(126, ']');
    for (std::string_view skipped :
         {std::string_view(R"({"a":[1,-2.5e3,true,false,null,"\uDC00 lone surrogate passes",{}],"b":{"c":[]}})"),
          std::string_view(deep), std::string_view("\"x\"")}) {
        auto version = read_header(header_skipping(skipped));
        ASSERT_TRUE(version) << skipped << ": " << version.error().to_string();
        EXPECT_EQ(*version, 1u);
    }
    // Unknown members may come before, between and after the known ones.
    auto version = read_header(R"({"comment":"first","schema_version":7,"robot":{"x":[[[]]]},"z":0})");
    ASSERT_TRUE(version);
    EXPECT_EQ(*version, 7u);
}

TEST(JsonReader, SkippedValuesSpendTheNestingBudget) {
    // The 128th level is refused, pointing just after its opening bracket.
    auto version = read_header(header_skipping(std::string(127, '[') + std::string(127, ']')));
    ASSERT_FALSE(version);
    EXPECT_EQ(version.error().to_string(), "recursion limit exceeded at line 2 column 127");
}

TEST(JsonReader, FaultsInSkippedValues) {
    // The skipping path names trailing commas differently from the typed path: "expected value" in
    // an array, "key must be a string" in an object.
    expect_faults(
        {
            {"[1,]|", "expected value"},
            {"{\"a\":1,}|", "key must be a string"},
            {"{\"a\" 1|}", "expected `:`"},
            {"[1 2|]", "expected `,` or `]`"},
            {"{\"a\":1 \"|b\":2}", "expected `,` or `}`"},
            {R"("a\u00z|z")", "invalid escape"},
            {"\"a\x01|\"", "control character (\\u0000-\\u001F) found while parsing a string"},
            {"nul}|", "expected ident"},
            {"-}|", "invalid number"},
            {"1.}|", "invalid number"},
            {"1e}|", "invalid number"},
            {"01|", "invalid number"},
            {"}|", "expected value"},
        },
        [](const std::string& text) { return read_header(text); }, header_skipping);
    // These texts must end right after the fragment, since the closing "\n}" that header_skipping
    // adds would supply more input and change the fault.
    for (const auto& [raw, message] :
         {std::pair<std::string, std::string_view>{"[1", "EOF while parsing a list"},
          std::pair<std::string, std::string_view>{"{\"a\":1", "EOF while parsing an object"},
          std::pair<std::string, std::string_view>{"{\"a\"", "EOF while parsing an object"},
          std::pair<std::string, std::string_view>{"{", "EOF while parsing an object"}}) {
        MarkedText m = unmark("{\"schema_version\":1,\"robot\":" + raw + "|");
        EXPECT_EQ(outcome(read_header(m.text)), std::string(message) + m.expected_suffix) << raw;
    }
}

TEST(JsonReader, HeaderShape) {
    // A Header may also be an array holding just the version. A second element is trailing
    // characters, and 4294967296 overflows u32.
    expect_faults(
        {
            {"[1, {|}]", "trailing characters"},
            {"[]|", "invalid length 0, expected struct Header with 1 element"},
            {"{\"robot\":1}|", "missing field `schema_version`"},
            {"{\"schema_version\":1,\"schema_version\"|:1}", "duplicate field `schema_version`"},
            {"5|", "invalid type: integer `5`, expected struct Header"},
            {"\"v1\"|", "invalid type: string \"v1\", expected struct Header"},
            {"{\"schema_version\":4294967296|}", "invalid value: integer `4294967296`, expected u32"},
        },
        [](const std::string& text) { return read_header(text); });
    // Trailing whitespace after the value is accepted.
    auto version = read_header("[3]\n");
    ASSERT_TRUE(version);
    EXPECT_EQ(*version, 3u);
}

TEST(JsonReader, ColumnsCountBytesAndLinesCountFeeds) {
    expect_faults(
        {
            {"{\"\xC3\xA9\"|:1}", "unknown field `\xC3\xA9`, expected `schema_version` or `robot`"},
            {"{\r\n\n  \"x\"|: 1}", "unknown field `x`, expected `schema_version` or `robot`"},
            {"{\"schema_version\":1,\n\"robot\":\n[|", "EOF while parsing a list"},
        },
        read_envelope);
}
