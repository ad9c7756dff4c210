/*
 * Gathers the mesh ids that geoms refer to, from visual geoms and Meshes collision geoms only; the
 * set keeps each id once, in ascending order.
 */
#include "core/used_meshes.hpp"

namespace kalder {

void add_geom_meshes(const std::vector<Geom>& geoms, std::set<MeshId>& ids) {
    for (const Geom& geom : geoms) ids.insert(geom.mesh);
}

std::set<MeshId> used_mesh_ids(const Robot& robot) {
    std::set<MeshId> used;
    for (const auto& [_, link] : robot.links) {
        add_geom_meshes(link.visuals, used);
        if (const auto* meshes = std::get_if<Meshes>(&link.collision)) add_geom_meshes(meshes->items, used);
    }
    return used;
}

}  // namespace kalder
