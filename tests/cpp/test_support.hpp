// Helpers shared by the C++ tests: numbers, rotations and pose comparisons;
// documents built through commands or put together by hand; files; JSON texts
// with a marked fault point.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/command.hpp"
#include "core/json/json_error.hpp"
#include "core/robot.hpp"

namespace kalder::testing {

// ---- numbers, rotations, poses

inline constexpr double kPi = std::numbers::pi;
inline const double kHalf = std::sqrt(0.5);
inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

inline Quat about_x(double angle) { return {std::sin(angle / 2), 0.0, 0.0, std::cos(angle / 2)}; }
inline Quat about_z(double angle) { return {0.0, 0.0, std::sin(angle / 2), std::cos(angle / 2)}; }

inline void expect_near(const Vec3& actual, const Vec3& expected, double tolerance = 1e-12) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

inline void expect_near(const Quat& actual, const Quat& expected, double tolerance = 1e-12) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

// Unit quaternions of one rotation: q and -q are the same rotation.
inline void expect_same_rotation(const Quat& actual, const Quat& expected) {
    const double dot = actual[0] * expected[0] + actual[1] * expected[1] + actual[2] * expected[2] +
                       actual[3] * expected[3];
    EXPECT_NEAR(std::fabs(dot), 1.0, 1e-12);
}

// Translations and rotations component by component, q and -q alike.
inline void expect_pose_near(const Pose& actual, const Pose& expected, double tolerance = 1e-12) {
    expect_near(actual.t, expected.t, tolerance);
    const double dot = actual.r[0] * expected.r[0] + actual.r[1] * expected.r[1] + actual.r[2] * expected.r[2] +
                       actual.r[3] * expected.r[3];
    const double sign = dot < 0 ? -1.0 : 1.0;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(sign * actual.r[i], expected.r[i], tolerance) << "r[" << i << "]";
}

// ---- documents

// A joint of `kind` at `origin`, without endpoints; a movable one gets the
// limits [-1, 1].
inline Joint joint_of(JointKind kind, Pose origin = {}) {
    Joint joint;
    joint.kind = kind;
    joint.origin = origin;
    if (kind == JointKind::Revolute || kind == JointKind::Prismatic) joint.limits = Limits{-1.0, 1.0, 1.0, 1.0};
    return joint;
}

// Adds the link `name` under `parent` through the AddLink command, its joint
// called "{name}_joint"; returns the new link's id.
inline LinkId add_link(Robot& robot, LinkId parent, const std::string& name, Joint joint = {}) {
    joint.name = name + "_joint";
    auto result = apply_command(robot, AddLink{parent, std::move(joint), Link{.name = name}});
    if (!result || !*result) throw std::runtime_error("fixture link was refused");
    return **result;
}

// Puts the joint j{id} from l{parent} to l{child} straight into the document
// (no command, no validation), for documents the commands would refuse.
inline Joint& put_joint(Robot& robot, std::uint32_t id, std::uint32_t parent, std::uint32_t child,
                        JointKind kind = JointKind::Fixed, Pose origin = {}, Vec3 axis = {0.0, 0.0, 1.0}) {
    Joint& joint = robot.joints[JointId{id}];
    joint = joint_of(kind, origin);
    joint.name = "j" + std::to_string(id);
    joint.parent = LinkId{parent};
    joint.child = LinkId{child};
    joint.axis = axis;
    return joint;
}

inline void expect_refused(const CommandResult& result, CommandErrorKind kind, const std::string& message) {
    ASSERT_FALSE(result.has_value()) << message;
    EXPECT_EQ(result.error().kind, kind) << message;
    EXPECT_EQ(result.error().message, message);
}

// ---- files

// A test with a fresh directory of its own under /tmp, removed afterwards.
class TempDirTest : public ::testing::Test {
protected:
    std::string dir;  // absolute and normalised

    void SetUp() override {
        char pattern[] = "/tmp/kalder_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

// Writes `bytes` to `path`, making its directories first.
inline void write_bytes(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The names in a directory, sorted.
inline std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// ---- JSON texts, written with one '|' at the point where a fault is
// expected; the marker is removed before the text is read.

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
