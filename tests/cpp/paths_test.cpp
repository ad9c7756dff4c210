/*
 * Tests the path and text helpers: lexical normalisation, relative paths between normalised paths,
 * joining onto the current or a given directory, the parent of a file, and the UTF-8 decoder that
 * validation and lossy conversion share.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "core/paths.hpp"

using namespace kalder;

namespace {

// The replacement character U+FFFD as UTF-8 bytes.
const std::string FFFD = "\xEF\xBF\xBD";

using Case = std::pair<std::string, std::string>;

}  // namespace

TEST(NormalizeLexically, DropsDotsAndResolvesParents) {
    // ".." past the start of a relative path is kept ("a/../../b" gives "../b") but dropped past
    // the root ("/../x" gives "/x"). A path that cancels out becomes "", and trailing slashes are
    // removed.
    const std::vector<Case> cases = {
        {"/a/./b/../c/", "/a/c"}, {"a/../../b", "../b"}, {"/../x", "/x"},  {"a/..", ""},
        {"./", ""},               {"//a//b", "/a/b"},    {"", ""},         {"/..", "/"},
        {"..", ".."},             {"../a/..", ".."},     {"a/b/../../..", ".."},
        {"/", "/"},               {"x/../..//y/.", "../y"}, {"/a/b/../../../..", "/"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(normalize_lexically(in), out) << "input " << in;
}

TEST(RelativePath, WalksUpThenDown) {
    struct C {
        std::string path, base, expected;
    };
    // Leading components shared by both paths are dropped, then one ".." is added per remaining
    // base component; "/opt" shares only the root with "/home/u/robots", giving three. With no
    // shared first component, the path comes back as given.
    const std::vector<C> cases = {
        {"/home/u/robots/arm.stl", "/home/u/robots", "arm.stl"},
        {"/home/u/meshes/a.stl", "/home/u/robots", "../meshes/a.stl"},
        {"/opt/m.stl", "/home/u/robots", "../../../opt/m.stl"},
        {"/m/a.stl", "/", "m/a.stl"},
        {"/home/u/robots", "/home/u/robots", ""},
        {"/home/u", "/home/u/robots", ".."},
        {"/a/./b/../c.stl", "/a/x/..", "c.stl"},   // both sides normalised first
        {"/abs/z.stl", "rel/dir", "/abs/z.stl"},   // nothing shared at the first component
        {"a/b", "c/d", "a/b"},
        {"a/b", "a/c", "../b"},
        {"", "", ""},
        {"/d/\xff.stl", "/e", "../d/" + FFFD + ".stl"},  // shown lossily
    };
    for (const auto& c : cases) EXPECT_EQ(relative_path(c.path, c.base), c.expected) << c.path << " against " << c.base;
}

TEST(PathAbsolute, JoinsTheCurrentDirectory) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(path_absolute("/x/../y"), "/x/../y");  // left for normalize_lexically
    // A relative path is joined onto getcwd's result without normalising.
    EXPECT_EQ(path_absolute("m/a.stl"), std::string(cwd) + "/m/a.stl");
    auto empty = path_absolute("");
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().message, "cannot make an empty path absolute");
}

TEST(ResolveAgainst, RelativePathsJoinTheDirectory) {
    // An empty input resolves to the directory itself; an absolute input is only normalised.
    const std::vector<Case> cases = {
        {"meshes/a.stl", "/data/r/meshes/a.stl"},
        {"../m/a.stl", "/data/m/a.stl"},
        {"./x//y.stl", "/data/r/x/y.stl"},
        {"/abs/./z.stl", "/abs/z.stl"},
        {"", "/data/r"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(resolve_against("/data/r", in), out) << in;
    // A root base is not followed by a second slash.
    EXPECT_EQ(resolve_against("/", "m.stl"), "/m.stl");
}

TEST(ParentDirectory, RootWhenNothingIsLeft) {
    EXPECT_EQ(parent_directory("/data/r/robot.kalder"), "/data/r");
    EXPECT_EQ(parent_directory("/robot.kalder"), "/");
    // The root is its own parent.
    EXPECT_EQ(parent_directory("/"), "/");
}

TEST(Utf8, InvalidSequencesBecomeOneReplacementEach) {
    // A start cut short by the end or by another character becomes one replacement. When the
    // second byte is out of range for the lead (overlong, surrogate, above U+10FFFF), only the
    // lead is consumed, and each following continuation byte is replaced on its own.
    const std::vector<Case> cases = {
        {"plain/äöü/€/😀", "plain/äöü/€/😀"},
        {"a\xff" "b", "a" + FFFD + "b"},
        {"a\xe2\x82", "a" + FFFD},                    // truncated at the end
        {"\xe2\x82" "a", FFFD + "a"},                 // truncated before ASCII
        {"\xf0\x9f\x98", FFFD},                       // three of four bytes
        {"\xed\xa0\x80", FFFD + FFFD + FFFD},         // surrogate
        {"\xc0\xaf", FFFD + FFFD},                    // overlong
        {"\xf4\x90\x80\x80", FFFD + FFFD + FFFD + FFFD},  // beyond U+10FFFF
        {"\x80\x80", FFFD + FFFD},                    // lone continuations
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(lossy_utf8(in), out);
        // Valid exactly when lossy conversion changes nothing.
        EXPECT_EQ(is_valid_utf8(in), in == out);
    }
}

// The one decoder that validation, the lossy form and the escaping in messages share.
TEST(Utf8, DecodesTheCodePointOrMeasuresTheInvalidPrefix) {
    const struct {
        std::string bytes;
        std::uint32_t code;
        std::size_t length;
        std::size_t invalid;
    } cases[] = {
        {"A", 0x41, 1, 0},
        {"\xc2\x80", 0x80, 2, 0},
        {"\xdf\xbf", 0x7FF, 2, 0},
        {"\xe0\xa0\x80", 0x800, 3, 0},
        {"\xef\xbf\xbf", 0xFFFF, 3, 0},
        {"\xf0\x90\x80\x80", 0x10000, 4, 0},
        {"\xf4\x8f\xbf\xbf", 0x10FFFF, 4, 0},
        {"\xc0\x80", 0, 0, 1},          // overlong
        {"\xe0\x9f\xbf", 0, 0, 1},     // overlong
        {"\xed\xa0\x80", 0, 0, 1},     // surrogate
        {"\xe2\x82", 0, 0, 2},          // cut short by the end
        {"\xf0\x9f\x98" "a", 0, 0, 3},  // cut short by ASCII
    };
    // On failure code and length are 0, and invalid gives the bytes to skip: "\xe2\x82" gives 2,
    // and "\xf0\x9f\x98a" gives 3, stopping before the ASCII byte.
    for (const auto& c : cases) {
        std::size_t invalid = 0;
        const Utf8Char decoded = utf8_char_at(c.bytes, 0, invalid);
        EXPECT_EQ(decoded.code, c.code) << testing::PrintToString(c.bytes);
        EXPECT_EQ(decoded.length, c.length) << testing::PrintToString(c.bytes);
        EXPECT_EQ(invalid, c.invalid) << testing::PrintToString(c.bytes);
    }
}
