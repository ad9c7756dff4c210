/*
 * Tests the number formatting and XML output helpers. fmt_num rounds a double to twelve decimals
 * and drops trailing zeros, writing no exponent and "0" for anything that rounds to zero. fmt_vec3
 * and fmt_quat_wxyz join such numbers with single spaces. XmlWriter starts with the XML
 * declaration, indents two spaces per open element, escapes attribute values and breaks up hyphen
 * pairs in comments. is_xml_text accepts only well-formed UTF-8 whose code points XML allows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "export/xml_writer.hpp"

using namespace kalder;

TEST(FmtNum, TwelveDecimalsTrimmed) {
    const double inf = std::numeric_limits<double>::infinity();
    // A null text means only the length is checked. 4e-13 is under half of the twelfth decimal and
    // rounds to 0. -1e-13 shows that a negative value rounding to zero loses its sign.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.5"},
        {2.0, "2"},
        {100.0, "100"},
        {0.1 + 0.2, "0.3"},
        {-0.0, "0"},
        {-1e-13, "0"},
        {1e-13, "0"},
        {4e-13, "0"},
        {1e-12, "0.000000000001"},
        {-1e-12, "-0.000000000001"},
        {5.0000000000001, "5"},
        {1.2345678901234567, "1.234567890123"},
        {-0.25, "-0.25"},
        {1e20, "100000000000000000000"},
        {std::numeric_limits<double>::max(), nullptr},
        {inf, "inf"},
        {-inf, "-inf"},
        {std::nan(""), "NaN"},
        {-std::nan(""), "NaN"},
        // Correct rounding of the binary value: 0.0000000000005 lies below the tie.
        {0.0000000000005, "0"},
        {0.0000000000015, "0.000000000002"},
    };
    for (const auto& c : cases) {
        const std::string text = fmt_num(c.value);
        if (c.text) {
            EXPECT_EQ(text, c.text) << c.value;
        } else {
            EXPECT_EQ(text.size(), 309u);  // written out in full, no exponent
        }
    }
}

TEST(FmtNum, VectorsAndQuaternions) {
    EXPECT_EQ(fmt_vec3({0.0, -0.0, 1.5}), "0 0 1.5");
    // Input is x y z w, normalised and printed w first. {0, 0, 0, 2} has length 2 and becomes w =
    // 1. {0, 0, 1, 1} has length √2, giving 1/√2 for both z and w. A negative w keeps its sign,
    // and a zero quaternion yields NaN everywhere.
    EXPECT_EQ(fmt_quat_wxyz({0, 0, 0, 2}), "1 0 0 0");
    EXPECT_EQ(fmt_quat_wxyz({0, 0, 0, -1}), "-1 0 0 0");
    EXPECT_EQ(fmt_quat_wxyz({0, 0, 1, 1}), "0.707106781187 0 0 0.707106781187");
    EXPECT_EQ(fmt_quat_wxyz({0, 0, 0, 0}), "NaN NaN NaN NaN");
}

TEST(XmlWriter, ElementsCommentsAndIndentation) {
    XmlWriter xml;
    // A new writer holds only the declaration line, 39 bytes with its newline.
    EXPECT_EQ(xml.text(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    EXPECT_EQ(xml.text().size(), 39u);
    // All five XML special characters in an attribute value become entity references.
    xml.open("a", {{"k", "a<b & \"c\" 'd'>"}});
    xml.open("b");
    xml.empty("c", {{"x", "1"}, {"y", "\t\xc3\xa9\n"}});
    // A space goes between each hyphen pair, because XML forbids "--" inside a comment. Three
    // hyphens therefore come out as "- - -".
    xml.comment("a--b");
    xml.comment("a---b");
    xml.comment("ends-");
    xml.close("b");
    xml.empty("d");
    xml.close("a");
    EXPECT_EQ(xml.depth(), 0u);
    EXPECT_EQ(xml.text(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<a k=\"a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;\">\n"
              "  <b>\n"
              "    <c x=\"1\" y=\"&#9;\xc3\xa9&#10;\"/>\n"
              "    <!-- a- -b -->\n"
              "    <!-- a- - -b -->\n"
              "    <!-- ends- -->\n"
              "  </b>\n"
              "  <d/>\n"
              "</a>\n");
}

TEST(XmlWriter, WhiteSpaceInAttributesIsKeptAsCharacterReferences) {
    // A parser turns raw tabs and line breaks in an attribute into blanks.
    EXPECT_EQ(escape_attr("a\tb\nc\rd e"), "a&#9;b&#10;c&#13;d e");
}

TEST(XmlText, OnlyWhatXmlCanHold) {
    const struct {
        std::string_view text;
        bool holds;
    } cases[] = {
        {"", true},
        {"plain \"<&>]]>--'", true},
        {"\t\n\r", true},
        {"\x7f \xc2\x85 \xc2\xa0", true},                       // DEL, NEL, NBSP: XML Chars
        {"\xef\xbf\xbd \xef\xbf\xbc \xf0\x9f\x98\x80", true},  // U+FFFD, U+FFFC, U+1F600
        {"\xed\x9f\xbf \xee\x80\x80 \xf4\x8f\xbf\xbf", true},  // U+D7FF, U+E000, U+10FFFF
        {std::string_view("a\0b", 3), false},
        {"a\x01", false},
        {"\x1b[31m", false},
        {"\x0b\x0c", false},
        {"\x1f", false},
        {"\xef\xbf\xbe", false},      // U+FFFE
        {"\xef\xbf\xbf", false},      // U+FFFF
        {"\xed\xa0\x80", false},      // a surrogate
        {"\xff", false},                // no UTF-8
        {"\xc3", false},                // cut short
        {"\xc0\xaf", false},           // overlong
        {"\xf4\x90\x80\x80", false},  // beyond U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(is_xml_text(c.text), c.holds) << testing::PrintToString(std::string(c.text));
}
