#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "core/paths.hpp"

using namespace kalder;

namespace {

const std::string FFFD = "\xEF\xBF\xBD";

using Case = std::pair<std::string, std::string>;

}  // namespace

TEST(NormalizeLexically, DropsDotsAndResolvesParents) {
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
    EXPECT_EQ(path_absolute("m/a.stl"), std::string(cwd) + "/m/a.stl");
    auto empty = path_absolute("");
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().message, "cannot make an empty path absolute");
}

TEST(ResolveAgainst, RelativePathsJoinTheDirectory) {
    const std::vector<Case> cases = {
        {"meshes/a.stl", "/data/r/meshes/a.stl"},
        {"../m/a.stl", "/data/m/a.stl"},
        {"./x//y.stl", "/data/r/x/y.stl"},
        {"/abs/./z.stl", "/abs/z.stl"},
        {"", "/data/r"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(resolve_against("/data/r", in), out) << in;
    EXPECT_EQ(resolve_against("/", "m.stl"), "/m.stl");
}

TEST(ParentDirectory, RootWhenNothingIsLeft) {
    EXPECT_EQ(parent_directory("/data/r/robot.kalder"), "/data/r");
    EXPECT_EQ(parent_directory("/robot.kalder"), "/");
    EXPECT_EQ(parent_directory("/"), "/");
}

TEST(Utf8, InvalidSequencesBecomeOneReplacementEach) {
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
        EXPECT_EQ(is_valid_utf8(in), in == out);
    }
}
