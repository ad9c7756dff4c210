#include "core/restructure.hpp"

#include <algorithm>
#include <set>
#include <vector>

#include "base/expected.hpp"
#include "base/internal_error.hpp"
#include "core/finite.hpp"
#include "core/fk.hpp"
#include "core/validate.hpp"

namespace kalder {

namespace {

// The joints from `link` up to the root, nearest first, all of them fixed.
std::expected<std::vector<JointId>, CommandError> fixed_joints_to_root(const Robot& robot, LinkId link) {
    const ParentJointIndex parents = parent_joint_index(robot);
    std::vector<JointId> path;
    std::set<LinkId> visited;
    for (LinkId current = link; current != robot.root;) {
        // Only a document that is already invalid can send the walk round a loop.
        if (!visited.insert(current).second)
            throw InternalError("the joints above link " + to_string(link) + " never reach the root link");
        const auto parent = parents.find(current);
        if (parent == parents.end()) return std::unexpected(CommandError::unknown_id("link", to_string(current)));
        const Joint& joint = robot.joints.at(parent->second);
        if (joint.kind != JointKind::Fixed)
            return std::unexpected(CommandError::movable_joint_on_root_path(parent->second));
        path.push_back(parent->second);
        current = joint.parent;
    }
    return path;
}

const Pose& world_pose_of(const WorldPoses& world, LinkId link) {
    const auto it = world.find(link);
    if (it == world.end()) throw InternalError("link " + to_string(link) + " is not reachable from the root link");
    return it->second;
}

// The origin that puts `link` under `new_parent` at its present world pose.
Pose origin_keeping_world_pose(const Robot& robot, LinkId link, LinkId new_parent) {
    const WorldPoses world = forward_kinematics(robot, {});
    return compose(inverse(world_pose_of(world, new_parent)), world_pose_of(world, link));
}

// Whether what re_express_link rewrites holds only finite numbers.
bool re_expressed_contents_are_finite(const Link& link) {
    if (!std::ranges::all_of(link.visuals, [](const Geom& geom) { return is_finite(geom.pose); })) return false;
    const auto* inertial = std::get_if<Override>(&link.inertial);
    return inertial == nullptr || (all_finite(inertial->com) && all_finite(inertial->inertia));
}

CommandError origin_not_finite_error(JointId joint) {
    return CommandError::invalid_document(origin_not_finite(joint));
}

// Re-expresses the link's visuals and an overridden inertia in the frame that
// `d` maps into the old one. Collision geometry stays in the link's frame.
void re_express_link(Link& link, const Pose& d) {
    for (Geom& geom : link.visuals) geom.pose = compose(d, geom.pose);
    if (auto* inertial = std::get_if<Override>(&link.inertial)) {
        inertial->com = transform_point(d, inertial->com);
        inertial->inertia = rotate_inertia(quat_to_matrix(normalize(d.r)), inertial->inertia);
    }
}

}  // namespace

EditOutcome remove_link(Robot& robot, LinkId link) {
    if (auto found = find_link(robot, link); !found) return found;
    if (link == robot.root) return std::unexpected(CommandError::cannot_remove_root());
    const auto doomed = subtree_set_of(robot, link);
    std::erase_if(robot.joints, [&](const auto& entry) {
        return doomed.contains(entry.second.child) || doomed.contains(entry.second.parent);
    });
    std::erase_if(robot.frames, [&](const auto& entry) { return doomed.contains(entry.second.parent); });
    std::erase_if(robot.links, [&](const auto& entry) { return doomed.contains(entry.first); });
    return {};
}

EditOutcome reparent(Robot& robot, LinkId link, LinkId new_parent, bool keep_world_pose) {
    if (auto found = find_link(robot, link); !found) return found;
    if (auto found = find_link(robot, new_parent); !found) return found;
    if (link == robot.root) return std::unexpected(CommandError::cannot_reparent_root());
    if (is_in_subtree(robot, new_parent, link))
        return std::unexpected(CommandError::would_create_cycle(link, new_parent));
    const auto joint_id = parent_joint_of(robot, link);
    if (!joint_id) return std::unexpected(CommandError::unknown_id("link", to_string(link)));
    Joint& joint = robot.joints.at(*joint_id);
    if (keep_world_pose) joint.origin = origin_keeping_world_pose(robot, link, new_parent);
    joint.parent = new_parent;
    return {};
}

EditOutcome set_root(Robot& robot, LinkId link) {
    if (auto found = find_link(robot, link); !found) return found;
    if (link == robot.root) return {};
    auto path = fixed_joints_to_root(robot, link);
    if (!path) return forward_error(path);
    for (JointId id : *path) {
        Joint& joint = robot.joints.at(id);
        std::swap(joint.parent, joint.child);
        joint.origin = inverse(joint.origin);
    }
    robot.root = link;
    return {};
}

EditOutcome move_joint_frame(Robot& robot, JointId joint_id, const Pose& origin, const Vec3& axis) {
    auto found = find_joint_mut(robot, joint_id);
    if (!found) return forward_error(found);
    Joint& joint = **found;
    const Pose d = compose(inverse(origin), joint.origin);
    // A rotation of zero length (or one whose length under- or overflows) has
    // no finite inverse; refuse before anything changes rather than fill the
    // child's poses, which validation does not look at, with non-finite numbers.
    if (!is_finite(d)) return std::unexpected(origin_not_finite_error(joint_id));
    joint.origin = origin;
    joint.axis = axis;
    const LinkId child = joint.child;
    // Huge but finite coordinates can overflow when re-expressed. Geom and
    // frame poses and inertias are not validated, so refuse here; the caller
    // discards the half-changed copy. Joint origins are left to validation.
    if (auto it = robot.links.find(child); it != robot.links.end()) {
        re_express_link(it->second, d);
        if (!re_expressed_contents_are_finite(it->second)) return std::unexpected(origin_not_finite_error(joint_id));
    }
    for (auto& [_, other] : robot.joints)
        if (other.parent == child) other.origin = compose(d, other.origin);
    for (auto& [_, frame] : robot.frames) {
        if (frame.parent != child) continue;
        frame.pose = compose(d, frame.pose);
        if (!is_finite(frame.pose)) return std::unexpected(origin_not_finite_error(joint_id));
    }
    return {};
}

}  // namespace kalder
