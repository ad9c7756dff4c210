#include "export/mesh_names.hpp"

#include <set>

#include "core/paths.hpp"
#include "core/used_meshes.hpp"
#include "core/validate.hpp"

namespace kalder {
namespace {

// The file stem as an identifier: every character outside [A-Za-z0-9_.-]
// as one "_", "mesh" when nothing is left, and "_" in front unless it
// starts with a letter or "_".
std::string safe_base_name(const std::string& path) {
    std::string stem = file_stem(path);
    if (!is_valid_utf8(stem)) stem.clear();
    std::string out;
    for (std::size_t i = 0; i < stem.size();) {
        std::size_t invalid = 0;
        const Utf8Char c = utf8_char_at(stem, i, invalid);
        out += c.length == 1 && is_identifier_char(stem[i]) ? stem[i] : '_';  // one "_" per character
        i += c.length != 0 ? c.length : invalid;
    }
    if (out.empty()) out = "mesh";
    if (!is_identifier_start(out.front())) out.insert(out.begin(), '_');
    return out;
}

}  // namespace

std::string hull_export_name(std::string_view name) { return std::string(name) + "_hull"; }

MeshNames export_mesh_names(const Robot& robot) {
    const std::set<MeshId> used = used_mesh_ids(robot);
    // Not the used list: only a ConvexHull link's visual meshes get a hull file.
    std::set<MeshId> hulled;
    for (const auto& [id, link] : robot.links) {
        if (std::holds_alternative<ConvexHull>(link.collision)) add_geom_meshes(link.visuals, hulled);
    }
    MeshNames names;
    std::set<std::string> taken;  // export names and the hull names they hold
    for (MeshId id : used) {
        auto asset = robot.assets.find(id);
        if (asset == robot.assets.end()) continue;
        const bool has_hull = hulled.contains(id);
        auto is_free = [&](const std::string& name) {
            return !taken.contains(name) && !(has_hull && taken.contains(hull_export_name(name)));
        };
        const std::string base = safe_base_name(asset->second.path);
        std::string name = base;
        for (unsigned n = 2; !is_free(name); ++n) name = base + "_" + std::to_string(n);
        taken.insert(name);
        if (has_hull) taken.insert(hull_export_name(name));
        names.emplace(id, std::move(name));
    }
    return names;
}

}  // namespace kalder
