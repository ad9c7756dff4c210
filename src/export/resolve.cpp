/*
 * Builds one link's export geoms at a time from the shared Resolution. Loaded meshes are filed
 * once under their export names, hulls are made at most once per mesh through hull_cache, and any
 * geom that cannot be resolved is dropped, with a reason appended to reasons.
 */
#include "export/resolve.hpp"

#include <algorithm>

#include "base/overloaded.hpp"
#include "mesh/hull.hpp"

namespace kalder {
namespace {

const std::string& asset_path(const Robot& robot, MeshId mesh) {
    // A static empty string, so the returned reference stays valid when the asset is missing.
    static const std::string none;
    auto asset = robot.assets.find(mesh);
    return asset == robot.assets.end() ? none : asset->second.path;
}

ExportError not_loaded(const Robot& robot, MeshId mesh) {
    return {ExportError::MeshLoad{asset_path(robot, mesh), "not loaded", mesh}};
}

// Hull failures come from the cache, so every geom of a failed mesh would repeat the same reason;
// this keeps only one copy.
void add_reason_once(std::vector<ExportError>& reasons, const ExportError& reason) {
    if (std::find(reasons.begin(), reasons.end(), reason) == reasons.end()) reasons.push_back(reason);
}

std::expected<std::shared_ptr<const TriMesh>, ExportError> make_hull(MeshId mesh, const Resolution& r) {
    auto loaded = r.loaded.find(mesh);
    if (loaded == r.loaded.end()) return std::unexpected(not_loaded(r.robot, mesh));
    auto hull = convex_hull(*loaded->second);
    if (!hull) return std::unexpected(ExportError{ExportError::MeshHull{asset_path(r.robot, mesh), hull.error().text(), mesh}});
    return std::make_shared<const TriMesh>(std::move(*hull));
}

}  // namespace

std::vector<ExportGeom> resolve_mesh_geoms(const std::vector<Geom>& geoms, Resolution& r) {
    std::vector<ExportGeom> out;
    for (const Geom& geom : geoms) {
        auto loaded = r.loaded.find(geom.mesh);
        if (loaded == r.loaded.end()) {
            r.reasons.push_back(not_loaded(r.robot, geom.mesh));
            continue;
        }
        const std::string& name = r.names.at(geom.mesh);
        // try_emplace keeps the first mesh filed under a name; later geoms reuse that entry.
        auto file = r.files.try_emplace(name, loaded->second).first;
        out.push_back(ExportMesh{geom.pose, file->second, name});
    }
    return out;
}

std::vector<ExportGeom> resolve_hull_geoms(const std::vector<Geom>& geoms, Resolution& r) {
    std::vector<ExportGeom> out;
    for (const Geom& geom : geoms) {
        auto entry = r.hull_cache.find(geom.mesh);
        // A failure is cached as well, so a mesh whose hull fails is not tried again.
        if (entry == r.hull_cache.end()) entry = r.hull_cache.emplace(geom.mesh, make_hull(geom.mesh, r)).first;
        if (!entry->second) {
            add_reason_once(r.reasons, entry->second.error());
            continue;
        }
        // This is the "_hull" name that export_mesh_names reserved for this mesh.
        std::string name = hull_export_name(r.names.at(geom.mesh));
        auto file = r.files.try_emplace(name, *entry->second).first;
        out.push_back(ExportMesh{geom.pose, file->second, std::move(name)});
    }
    return out;
}

std::vector<ExportGeom> resolve_collisions(LinkId id, const Link& link, const std::vector<ExportGeom>& visuals,
                                           Resolution& r) {
    return std::visit(
        Overloaded{
            [](const NoCollision&) { return std::vector<ExportGeom>{}; },
            [&](const SameAsVisual&) { return visuals; },
            [&](const ConvexHull&) { return resolve_hull_geoms(link.visuals, r); },
            [](const Primitives& p) { return std::vector<ExportGeom>(p.items.begin(), p.items.end()); },
            [&](const Meshes& m) { return resolve_mesh_geoms(m.items, r); },
            [&](const ConvexDecomposition&) {
                // This policy resolves to nothing: the link gets no collision geoms, and the
                // export gets an Unsupported reason.
                r.reasons.push_back({ExportError::Unsupported{link.name, id, "convex decomposition"}});
                return std::vector<ExportGeom>{};
            },
        },
        link.collision);
}

}  // namespace kalder
