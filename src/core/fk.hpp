// Forward kinematics and the joint origin for a wanted world pose.
#pragma once

#include <map>
#include <optional>

#include "core/robot.hpp"

namespace kalder {

using JointValues = std::map<JointId, double>;  // absent joints count as 0
using WorldPoses = std::map<LinkId, Pose>;

// The joint's unit axis, or zero when the axis is zero, infinite or NaN; an
// axis whose squares overflow still gives its direction.
Vec3 unit_axis(const Vec3& axis);

WorldPoses forward_kinematics(const Robot& robot, const JointValues& q);
std::optional<Pose> origin_for_world_of(const Robot& robot, LinkId link, const Pose& world);

}  // namespace kalder
