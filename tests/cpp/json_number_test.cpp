/*
 * Tests the number formatters. `json_f64_text` writes positional form from 1e-5 up to values below
 * 1e16 and exponent form outside that range, and writes null for NaN and infinities.
 * `plain_f64_text` writes message numbers in positional form even at 1e21, drops a zero fraction
 * and names NaN and the infinities. `json_f32_text` writes floats at float precision, and
 * `narrow_to_f32` rounds doubles to floats.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/json/json_number.hpp"

using namespace kalder;

TEST(JsonNumber, DoublesInPositionalAndExponentForms) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {3.0, "3.0"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {123.456, "123.456"},
        {1e15, "1000000000000000.0"},
        {999999999999999.9, "999999999999999.9"},
        {1.5e15, "1500000000000000.0"},
        {1e16, "1e+16"},
        {1.2345678901234568e17, "1.2345678901234568e+17"},
        {1e-5, "0.00001"},
        {1.25e-5, "0.0000125"},
        {1e-6, "1e-6"},
        {1.5e-7, "1.5e-7"},
        {-1.5e-7, "-1.5e-7"},
        {1.5e300, "1.5e+300"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {std::nan(""), "null"},
        {inf, "null"},
        {-inf, "null"},
    };
    for (const Case& c : cases) EXPECT_EQ(json_f64_text(c.value), c.text) << c.text;
}

TEST(JsonNumber, DoublesInMessagesArePlainDecimals) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {1.0, "1"},
        {0.0, "0"},
        {-0.0, "-0"},
        {0.25, "0.25"},
        {-2.5, "-2.5"},
        {1e-7, "0.0000001"},
        {1.5e16, "15000000000000000"},
        {1e21, "1000000000000000000000"},
        {123.456, "123.456"},
        {std::nan(""), "NaN"},
        {inf, "inf"},
        {-inf, "-inf"},
    };
    for (const Case& c : cases) EXPECT_EQ(plain_f64_text(c.value), c.text) << c.text;
}

TEST(JsonNumber, FloatsAtTheirOwnWidth) {
    struct Case {
        float value;
        const char* text;
    };
    // Floats switch form at other points: positional up to 1e12 and down to 1e-6, exponent form
    // from 1e13 and at 1e-7.
    const Case cases[] = {
        {0.77f, "0.77"},  // not the widened 0.7699999809265137
        {1.0f, "1.0"},
        {16777216.0f, "16777216.0"},
        {1e12f, "1000000000000.0"},
        {1e13f, "1e+13"},
        {1e-6f, "0.000001"},
        {1e-7f, "1e-7"},
        {-0.0f, "-0.0"},
        {3.4028235e38f, "3.4028235e+38"},
        {std::numeric_limits<float>::infinity(), "null"},
    };
    for (const Case& c : cases) EXPECT_EQ(json_f32_text(c.value), c.text) << c.text;
}

TEST(JsonNumber, NarrowingToFloatRoundsAndOverflowsToInfinity) {
    const double largest = std::numeric_limits<float>::max();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(narrow_to_f32(0.77), 0.77f);
    EXPECT_EQ(narrow_to_f32(1e300), inf);
    EXPECT_EQ(narrow_to_f32(-1e300), -inf);
    EXPECT_EQ(narrow_to_f32(largest), std::numeric_limits<float>::max());
    // Floats near the maximum are spaced 2^104 apart, so adding 2^102 stays below the halfway
    // point and rounds back down to the maximum.
    EXPECT_EQ(narrow_to_f32(largest + 0x1p102), std::numeric_limits<float>::max());
    EXPECT_EQ(narrow_to_f32(largest + 0x1p103), inf);  // the tie goes to even: infinity
    // The sign of zero survives narrowing.
    EXPECT_TRUE(std::signbit(narrow_to_f32(-0.0)));
}
