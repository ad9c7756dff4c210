// The last step of validation: every stored rotation (of a joint origin, a
// geom's pose, a collision primitive's pose, a frame's pose, a mesh asset's
// fix_up) must have a length that normalising can divide by. A rotation of
// zero length would turn into NaN in forward kinematics and in every
// exported orientation. A rotation merely not of unit length is accepted.
#pragma once

#include <string>
#include <vector>

#include "core/robot.hpp"
#include "core/validation_issue.hpp"

namespace kalder {

// "{what} has a rotation of zero length" ("origin of joint j1 ...").
ValidationIssue zero_length_rotation(std::string what);

// Appends one issue per rotation of zero length, in the order the document
// file lists them: links (visual geoms, then collision primitives or
// meshes), joints, frames, mesh assets.
void check_rotation_lengths(const Robot& robot, std::vector<ValidationIssue>& issues);

}  // namespace kalder
