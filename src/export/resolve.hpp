// Turns a link's visual geoms and collision policy into concrete export
// geoms: meshes under their export names, convex hulls, primitives. What
// cannot be resolved is left out and recorded as a refusal reason.
#pragma once

#include <expected>
#include <map>
#include <memory>
#include <vector>

#include "core/inertial.hpp"
#include "core/robot.hpp"
#include "export/export_error.hpp"
#include "export/export_model.hpp"
#include "export/mesh_names.hpp"

namespace kalder {

// What the resolution of one export shares across its links.
struct Resolution {
    const Robot& robot;
    const MeshNames& names;
    const LoadedMeshes& loaded;
    ExportMeshFiles& files;             // entries added, never replaced
    std::vector<ExportError>& reasons;  // entries added
    // Each mesh's hull, or why it could not be made, computed at most once.
    std::map<MeshId, std::expected<std::shared_ptr<const TriMesh>, ExportError>> hull_cache{};
};

std::vector<ExportGeom> resolve_mesh_geoms(const std::vector<Geom>& geoms, Resolution& resolution);
std::vector<ExportGeom> resolve_hull_geoms(const std::vector<Geom>& geoms, Resolution& resolution);
// The collision policy of a link whose visuals are already resolved.
std::vector<ExportGeom> resolve_collisions(LinkId id, const Link& link, const std::vector<ExportGeom>& visuals,
                                           Resolution& resolution);

}  // namespace kalder
