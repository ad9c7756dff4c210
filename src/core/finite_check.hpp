// Numbers that validation leaves alone (scales, poses of geoms,
// frames and primitives, inertial values, effort, velocity, dynamics) can be
// non-finite in memory. The file writer turns them into null, which no reader
// accepts, so a save checks for them first.
#pragma once

#include <optional>

#include "core/robot.hpp"
#include "core/validation_issue.hpp"

namespace kalder {

// The first non-finite number in the order the document file lists them,
// as a NotFinite issue ("scale of mesh m3 is not a finite number").
std::optional<ValidationIssue> first_non_finite_number(const Robot& robot);

}  // namespace kalder
