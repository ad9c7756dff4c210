#include "core/fk.hpp"

#include <cmath>
#include <utility>
#include <vector>

#include "core/finite.hpp"

namespace kalder {

namespace {

double squared_length(const Vec3& v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }

Vec3 scaled(const Vec3& v, double f) { return {v[0] * f, v[1] * f, v[2] * f}; }

// The motion a joint adds at value theta; limits play no part.
Pose joint_motion(const Joint& joint, double theta) {
    Pose motion = Pose::identity();
    switch (joint.kind) {
        case JointKind::Fixed:
            break;
        case JointKind::Revolute:
        case JointKind::Continuous: {
            const Vec3 u = unit_axis(joint.axis);
            if (u[0] == 0.0 && u[1] == 0.0 && u[2] == 0.0) break;
            const double s = std::sin(theta * 0.5);
            const double c = std::cos(theta * 0.5);
            motion.r = {u[0] * s, u[1] * s, u[2] * s, c};
            break;
        }
        case JointKind::Prismatic:
            motion.t = scaled(unit_axis(joint.axis), theta);
            break;
    }
    return motion;
}

double value_of(const JointValues& q, JointId joint) {
    const auto it = q.find(joint);
    return it == q.end() ? 0.0 : it->second;
}

}  // namespace

Vec3 unit_axis(const Vec3& axis) {
    const double f = 1.0 / std::sqrt(squared_length(axis));
    if (std::isfinite(f) && f > 0.0) return scaled(axis, f);
    if (all_finite(axis) && f == 0.0) {
        // The squares overflowed although every component is finite: shrink
        // the axis first so that a long axis still gives its direction.
        const double longest = std::fmax(std::fabs(axis[0]), std::fmax(std::fabs(axis[1]), std::fabs(axis[2])));
        const Vec3 shrunk = scaled(axis, 1.0 / longest);
        return scaled(shrunk, 1.0 / std::sqrt(squared_length(shrunk)));
    }
    return {0.0, 0.0, 0.0};
}

WorldPoses forward_kinematics(const Robot& robot, const JointValues& q) {
    const ChildJointIndex children = child_joint_index(robot);
    WorldPoses world;
    // An explicit stack keeps deep chains off the call stack.
    std::vector<std::pair<LinkId, Pose>> stack{{robot.root, Pose::identity()}};
    while (!stack.empty()) {
        const auto [link, pose] = stack.back();
        stack.pop_back();
        const auto [it, first_visit] = world.try_emplace(link, pose);
        if (!first_visit) {
            // Only a joint graph that is not a tree gets here; walking each
            // link's children once keeps the walk finite.
            it->second = pose;
            continue;
        }
        const auto found = children.find(link);
        if (found == children.end()) continue;
        for (const ChildJoint& child : found->second) {
            const Pose local = compose(child.joint->origin, joint_motion(*child.joint, value_of(q, child.id)));
            stack.emplace_back(child.joint->child, compose(pose, local));
        }
    }
    return world;
}

std::optional<Pose> origin_for_world_of(const Robot& robot, LinkId link, const Pose& world) {
    const auto joint_id = parent_joint_of(robot, link);
    if (!joint_id) return std::nullopt;
    const LinkId parent = robot.joints.at(*joint_id).parent;
    const WorldPoses zero = forward_kinematics(robot, {});
    const auto parent_pose = zero.find(parent);
    if (parent_pose == zero.end()) return std::nullopt;
    return compose(inverse(parent_pose->second), world);
}

}  // namespace kalder
