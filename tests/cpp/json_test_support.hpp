// Texts for the JSON reader tests, written with one '|' at the point where a
// fault is expected; the marker is removed before the text is read.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "core/json_error.hpp"

namespace kalder::testing {

struct MarkedText {
    std::string text;            // without the marker
    std::string expected_suffix;  // " at line L column C" of the marker
};

inline MarkedText unmark(std::string_view marked) {
    std::size_t point = marked.find('|');
    std::string_view before = marked.substr(0, point);
    std::size_t last_feed = before.rfind('\n');
    std::size_t column = last_feed == std::string_view::npos ? point : point - last_feed - 1;
    auto line = 1 + std::count(before.begin(), before.end(), '\n');
    std::string text(before);
    text += marked.substr(point + 1);
    return {text, " at line " + std::to_string(line) + " column " + std::to_string(column)};
}

// The outcome of a read as text: "ok" or the error with its position.
template <class Result>
std::string outcome(const Result& result) {
    return result ? std::string("ok") : result.error().to_string();
}

// A compact envelope text assembled from the JSON of the robot's members.
struct RobotText {
    std::string name = R"("r")";
    std::string links = R"({"l0":{"name":"base_link","visuals":[],"collision":"SameAsVisual",)"
                        R"("inertial":{"Computed":{"density_override":null}},"material":null}})";
    std::string joints = "{}";
    std::string frames = "{}";
    std::string assets = "{}";
    std::string root = R"("l0")";
    std::string materials = "{}";
    std::string next_id = "1";

    std::string robot() const {
        return R"({"name":)" + name + R"(,"links":)" + links + R"(,"joints":)" + joints + R"(,"frames":)" + frames +
               R"(,"assets":)" + assets + R"(,"root":)" + root + R"(,"materials":)" + materials +
               R"(,"next_id":)" + next_id + "}";
    }
    std::string envelope() const { return R"({"schema_version":1,"robot":)" + robot() + "}"; }
};

// `fragment` alone on line 2, as the one entry of a map under `key`.
inline std::string entry_on_own_line(std::string_view key, std::string_view fragment) {
    return "{\"" + std::string(key) + "\":\n" + std::string(fragment) + "\n}";
}

}  // namespace kalder::testing
