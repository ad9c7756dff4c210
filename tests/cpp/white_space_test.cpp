/*
 * Tests unicode_space_length, which returns the UTF-8 byte length of the white-space character
 * that begins at a given offset of a text, or 0 when none begins there. Each case is checked at
 * offset 0 and again inside a longer text. A sequence cut short by the end of the text must give
 * 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/text.hpp"

using namespace kalder;

// Mesh file lines and URDF number lists split at the same white space.
TEST(UnicodeSpaceLength, EveryWhiteSpaceCharacterAndItsNeighbours) {
    // A length of 0 marks text that must not count as white space. Any other length is the byte
    // count of the whole sequence.
    const struct {
        const char* name;
        std::string text;
        std::size_t length;
    } cases[] = {
        {"tab", "\t", 1},
        {"line feed", "\n", 1},
        {"vertical tab", "\v", 1},
        {"form feed", "\f", 1},
        {"carriage return", "\r", 1},
        {"space", " ", 1},
        {"U+0085", "\xC2\x85", 2},
        {"U+00A0", "\xC2\xA0", 2},
        {"U+1680", "\xE1\x9A\x80", 3},
        {"U+2000", "\xE2\x80\x80", 3},
        {"U+200A", "\xE2\x80\x8A", 3},
        {"U+2028", "\xE2\x80\xA8", 3},
        {"U+2029", "\xE2\x80\xA9", 3},
        {"U+202F", "\xE2\x80\xAF", 3},
        {"U+205F", "\xE2\x81\x9F", 3},
        {"U+3000", "\xE3\x80\x80", 3},
        {"backspace", "\b", 0},
        {"shift out", "\x0E", 0},
        {"letter", "x", 0},
        {"NUL", std::string(1, '\0'), 0},
        {"U+00A1", "\xC2\xA1", 0},
        {"U+200B, zero width", "\xE2\x80\x8B", 0},
        {"U+180E, no longer white space", "\xE1\xA0\x8E", 0},
        {"U+2060, word joiner", "\xE2\x81\xA0", 0},
        {"U+3001", "\xE3\x80\x81", 0},
        {"a lone continuation byte", "\xA0", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unicode_space_length(c.text, 0), c.length) << c.name;
        // Looked at inside a longer text, not only at its start.
        EXPECT_EQ(unicode_space_length("a" + c.text + "b", 1), c.length) << c.name;
    }
}

TEST(UnicodeSpaceLength, ASequenceCutShortByTheEndOfTheTextIsNoSpace) {
    // Only the lead byte of a multi-byte sequence remains after offset 1, so the result must be 0
    // rather than a read past the end.
    EXPECT_EQ(unicode_space_length("1\xC2", 1), 0u);
    EXPECT_EQ(unicode_space_length("1\xE3\x80", 1), 0u);
}
