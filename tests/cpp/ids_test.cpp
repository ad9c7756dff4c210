/*
 * Tests `parse_link_id` and `to_string` for link ids: accepted texts read as unsigned 32-bit
 * values with leading zeros dropped, and each refused text produces one message that quotes the
 * whole input.
 */
#include <gtest/gtest.h>

#include "core/ids.hpp"

using namespace kalder;

TEST(Ids, ReadsAcceptedTexts) {
    EXPECT_EQ(parse_link_id("l0")->value, 0u);
    EXPECT_EQ(parse_link_id("l007")->value, 7u);
    EXPECT_EQ(parse_link_id("l4294967295")->value, 4294967295u);
    EXPECT_EQ(to_string(*parse_link_id("l007")), "l7");
}

TEST(Ids, RefusesBrokenTextsNamingTheWholeInput) {
    // Covers one past 4294967295, no digits, empty text, a wrong or upper-case prefix, signs, a
    // fraction, an inner space and a trailing letter.
    for (const char* text : {"l4294967296", "l", "", "j3", "l-1", "l+1", "l1.0", "L3", "l 3", "l3x"}) {
        auto parsed = parse_link_id(text);
        ASSERT_FALSE(parsed) << text;
        EXPECT_EQ(parsed.error().message(), std::string("\"") + text + "\" is not an id of the form \"l<number>\"");
    }
}
