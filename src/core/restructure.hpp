// The edits that change the shape of the link tree or the frame a link's
// contents are expressed in. Each runs its own checks and its change; the
// caller (apply_command) validates the result.
#pragma once

#include <expected>

#include "core/command_error.hpp"
#include "core/robot.hpp"

namespace kalder {

using EditOutcome = std::expected<void, CommandError>;

// Removes the link with its whole subtree, the joints into and inside it and
// the frames on its links; assets and materials stay.
EditOutcome remove_link(Robot& robot, LinkId link);

// Hangs the link's parent joint under new_parent; with keep_world_pose the
// joint's origin is recomputed so the link keeps its zero-configuration pose.
EditOutcome reparent(Robot& robot, LinkId link, LinkId new_parent, bool keep_world_pose);

// Makes `link` the root by reversing the fixed joints between it and the root.
EditOutcome set_root(Robot& robot, LinkId link);

// Moves the joint's frame to `origin` while the child link's visuals, inertia,
// child joints and frames keep their world poses at the zero configuration.
EditOutcome move_joint_frame(Robot& robot, JointId joint, const Pose& origin, const Vec3& axis);

}  // namespace kalder
