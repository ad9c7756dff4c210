// Which meshes the geoms use: what the mesh store reads, export names and
// save keeps. Callers that need fewer (one link's mass, the hulled meshes)
// gather them geom list by geom list with add_geom_meshes.
#pragma once

#include <set>
#include <vector>

#include "core/robot.hpp"

namespace kalder {

// Adds the mesh of each geom to `ids`.
void add_geom_meshes(const std::vector<Geom>& geoms, std::set<MeshId>& ids);

// The meshes of every visual geom and of every geom of a Meshes collision policy.
std::set<MeshId> used_mesh_ids(const Robot& robot);

}  // namespace kalder
