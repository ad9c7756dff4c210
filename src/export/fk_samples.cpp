/*
 * Builds forward-kinematics reference data: five joint configurations taken from fixed patterns of
 * fractions of each movable joint's range, with the world pose of every link the kinematics
 * reaches under each, serialized to JSON. fk_sample_sets walks the movable joints in the robot's
 * joint map order, so the joint names and each sample's q values line up by position.
 * fk_samples_to_json turns that into an object with the joint names and, per sample, q and a
 * name-keyed map of link positions and scalar-first quaternions.
 */
#include "export/fk_samples.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "core/fk.hpp"
#include "core/json/json_writer.hpp"

namespace kalder {
namespace {

// The fraction of each joint's range per sample; joint k takes entry
// k mod size of its sample's pattern.
constexpr std::array<double, 1> all_zero{0.0};
constexpr std::array<double, 1> all_half{0.5};
constexpr std::array<double, 1> all_minus_half{-0.5};
constexpr std::array<double, 3> mixed_a{0.9, -0.3, 0.6};
constexpr std::array<double, 3> mixed_b{-0.7, 0.8, -0.2};
constexpr std::array<std::span<const double>, 5> patterns{all_zero, all_half, all_minus_half, mixed_a, mixed_b};

// t = 0 is the middle of the range, ±1 its ends; a joint without a range
// (or a continuous one) turns by t half-turns.
double joint_value(const Joint& joint, double t) {
    if (joint.kind == JointKind::Continuous || !joint.limits) return t * std::numbers::pi;
    const Limits& l = *joint.limits;
    // For example, limits [-1, 3] and t = 0.5 give 1 + 0.25 * 4 = 2, halfway from the middle to
    // the upper end.
    return (l.upper + l.lower) * 0.5 + (t * 0.5) * (l.upper - l.lower);
}

FkLinkPose link_pose(const Pose& pose) {
    // pose.r is stored x, y, z, w; the output reorders it to w, x, y, z after scaling to unit
    // length, so a rotation that is not normalized still yields a unit quaternion.
    const auto [x, y, z, w] = pose.r;
    const double s = 1.0 / std::sqrt(x * x + y * y + z * z + w * w);
    return {pose.t, {w * s, x * s, y * s, z * s}};
}

void write_vector(JsonWriter& json, std::span<const double> values) {
    json.begin_array();
    for (double v : values) {
        json.element();
        json.f64(v);
    }
    json.end_array();
}

}  // namespace

FkSamples fk_sample_sets(const Robot& robot) {
    std::vector<std::pair<JointId, const Joint*>> movable;
    FkSamples result;
    for (const auto& [id, joint] : robot.joints) {
        if (joint.kind == JointKind::Fixed) continue;
        movable.emplace_back(id, &joint);
        result.joints.push_back(joint.name);
    }
    for (std::span<const double> pattern : patterns) {
        FkSample sample;
        JointValues q;
        for (std::size_t k = 0; k < movable.size(); ++k) {
            const double value = joint_value(*movable[k].second, pattern[k % pattern.size()]);
            sample.q.push_back(value);
            q[movable[k].first] = value;
        }
        const WorldPoses world = forward_kinematics(robot, q);
        for (const auto& [id, link] : robot.links) {
            auto pose = world.find(id);
            // Links the kinematics returns no pose for are left out of the sample.
            if (pose != world.end()) sample.links.emplace_back(link.name, link_pose(pose->second));
        }
        // The stable sort by name keeps equal names in link map order, which the later-one-stands
        // rule in the JSON loop relies on.
        std::stable_sort(sample.links.begin(), sample.links.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        result.samples.push_back(std::move(sample));
    }
    return result;
}

std::string fk_samples_to_json(const Robot& robot) {
    const FkSamples sets = fk_sample_sets(robot);
    std::string text;
    JsonWriter json(text);
    json.begin_object();
    json.key("joints");
    json.begin_array();
    for (const std::string& name : sets.joints) {
        json.element();
        json.string(name);
    }
    json.end_array();
    json.key("samples");
    json.begin_array();
    for (const FkSample& sample : sets.samples) {
        json.element();
        json.begin_object();
        json.key("q");
        write_vector(json, sample.q);
        json.key("links");
        json.begin_object();
        for (std::size_t i = 0; i < sample.links.size(); ++i) {
            // Equal names cannot occur in a valid document; the later one stands.
            if (i + 1 < sample.links.size() && sample.links[i + 1].first == sample.links[i].first) continue;
            const auto& [name, pose] = sample.links[i];
            json.key(name);
            json.begin_object();
            json.key("pos");
            write_vector(json, pose.pos);
            json.key("quat");
            write_vector(json, pose.quat);
            json.end_object();
        }
        json.end_object();
        json.end_object();
    }
    json.end_array();
    json.end_object();
    return text;
}

}  // namespace kalder
