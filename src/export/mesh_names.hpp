// The file name (without directory and extension) each exported mesh asset
// is written under: safe on every file system and unique within one export.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "core/robot.hpp"

namespace kalder {

using MeshNames = std::map<MeshId, std::string>;

// Every asset used by a visual geom or a Meshes collision geom, in id order.
// A mesh whose convex hull is exported also holds "<name>_hull", so no other
// mesh may take that name.
MeshNames export_mesh_names(const Robot& robot);

// The hull file of the mesh exported as `name`.
std::string hull_export_name(std::string_view name);

}  // namespace kalder
