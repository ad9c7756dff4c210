// The MJCF file: one body per link nested along the joint tree, visual and
// collision geoms in two default classes, one mesh asset per mesh file.
#pragma once

#include <string>
#include <string_view>

#include "export/export_model.hpp"

namespace kalder {

// MuJoCo's own names: its world body, and the joint written for a floating
// base. A root link named "world" that does not float is written as the
// world body itself.
inline constexpr std::string_view mjcf_world_name = "world";
inline constexpr std::string_view mjcf_floating_joint_name = "root";

std::string write_mjcf(const ExportModel& model);

}  // namespace kalder
