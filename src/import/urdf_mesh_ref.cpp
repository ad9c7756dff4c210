/*
 * Resolves URDF mesh references into mesh assets and geoms, then checks in a later pass that their
 * files can be read. import_mesh_ref resolves the filename and settles one scale for all axes. It
 * reuses the asset of an earlier reference with the same path key and scale bits, or else adds a
 * new one, and records the path together with the warning count at that moment. read_mesh_files
 * hashes every recorded path, stores the hashes on newly created assets, and puts each
 * MeshNotFound warning at its recorded position.
 */
#include "import/urdf_mesh_ref.hpp"

#include <bit>
#include <cmath>

#include <sys/stat.h>

#include "core/paths.hpp"
#include "core/rpy.hpp"
#include "io/fnv_files.hpp"

namespace kalder {
namespace {

constexpr std::string_view package_prefix = "package://";
constexpr std::string_view file_prefix = "file://";

// A file-status query that follows symbolic links; a directory counts too.
bool path_exists(const std::string& path) {
    // A path with an embedded NUL would be cut short by c_str, so it is never reported as
    // existing.
    if (path.find('\0') != std::string::npos) return false;
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The candidates for package://PKG/REST when PKG is not a known package:
// REST beside the URDF file, then PKG/REST in the URDF directory and in each
// directory above it up to the root, nearest first.
std::optional<std::string> search_package(std::string_view pkg, std::string_view rest, std::string_view urdf_dir) {
    // Example: urdf_dir /a/b, package p and rest m.stl try /a/b/m.stl, then /a/b/p/m.stl, then
    // /a/p/m.stl, and so on upward.
    std::string candidate = join_path(urdf_dir, rest);
    if (path_exists(candidate)) return candidate;
    std::string dir(urdf_dir);
    for (;;) {
        candidate = join_path(join_path(dir, pkg), rest);
        if (path_exists(candidate)) return candidate;
        if (dir == "/" || dir.empty()) return std::nullopt;
        std::string parent = parent_directory(dir);
        if (parent == dir) return std::nullopt;
        dir = std::move(parent);
    }
}

// The scale used for every axis: the largest component, NaN passed over
// unless all three are NaN.
double scale_value(const Vec3& s) { return std::fmax(std::fmax(s[0], s[1]), s[2]); }

bool is_uniform(const Vec3& s) {
    // A NaN component makes both comparisons false, so such a scale counts as non-uniform and
    // produces a warning.
    return std::fabs(s[0] - s[1]) <= 1e-12 && std::fabs(s[0] - s[2]) <= 1e-12;
}

}  // namespace

ResolvedMeshPath resolve_mesh_uri(std::string_view filename, std::string_view urdf_dir, const PackageMap& packages) {
    if (filename.starts_with(package_prefix)) {
        const std::string_view reference = filename.substr(package_prefix.size());
        const std::size_t slash = reference.find('/');
        const std::string_view pkg = reference.substr(0, slash);
        const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : reference.substr(slash + 1);
        if (auto known = packages.find(std::string(pkg)); known != packages.end()) {
            return {join_path(known->second, rest), std::nullopt};
        }
        if (auto found = search_package(pkg, rest, urdf_dir)) return {std::move(*found), std::nullopt};
        // When nothing is found, the path beside the URDF file is used anyway, and the warning
        // names that path.
        std::string path = join_path(urdf_dir, rest);
        return {path, urdf_warning::PackageNotFound{std::string(pkg), path}};
    }
    if (filename.starts_with(file_prefix)) return {std::string(filename.substr(file_prefix.size())), std::nullopt};
    return {join_path(urdf_dir, filename), std::nullopt};
}

Pose pose_from_origin(const urdf::Origin& origin) { return Pose{origin.xyz, quat_from_urdf_rpy(origin.rpy)}; }

std::expected<ImportedMesh, IdsExhausted> import_mesh_ref(ImportContext& context, const urdf::MeshShape& mesh,
                                                          const urdf::Origin& origin, Robot& robot,
                                                          std::vector<UrdfImportWarning>& warnings) {
    ResolvedMeshPath resolved = resolve_mesh_uri(mesh.filename, context.urdf_dir, context.packages);
    if (resolved.package_not_found) warnings.emplace_back(std::move(*resolved.package_not_found));

    double scale = 1.0;
    if (mesh.scale) {
        scale = scale_value(*mesh.scale);
        if (!is_uniform(*mesh.scale)) {
            warnings.emplace_back(urdf_warning::NonUniformScale{std::string(context.link), mesh.filename, scale});
        }
    }

    // The scale's raw bits are part of the key, so the same file at scales 1 and 2 becomes two
    // assets.
    auto key = std::make_pair(path_comparison_key(resolved.path), std::bit_cast<std::uint64_t>(scale));
    MeshId mesh_id;
    std::optional<MeshId> new_asset;
    if (auto reused = context.mesh_reuse.find(key); reused != context.mesh_reuse.end()) {
        mesh_id = reused->second;
    } else {
        const auto number = take_import_id(robot);
        if (!number) return std::unexpected(number.error());
        mesh_id = MeshId{*number};
        // Only the reference that creates the asset sets new_asset, so its content hash is stored
        // once.
        new_asset = mesh_id;
        robot.assets.emplace(mesh_id, MeshAsset{resolved.path, 0, scale, std::nullopt});
        context.mesh_reuse.emplace(std::move(key), mesh_id);
    }
    // Every reference is recorded, whether reused or not, so a missing file warns once per
    // reference; warnings.size() marks where that warning belongs.
    context.reads.paths.push_back(resolved.path);
    context.reads.references.push_back(
        MeshReads::Reference{new_asset, warnings.size(), std::string(context.link), mesh.filename});
    const auto geom_number = take_import_id(robot);
    if (!geom_number) return std::unexpected(geom_number.error());
    const GeomId geom_id{*geom_number};
    return ImportedMesh{Geom{geom_id, mesh_id, pose_from_origin(origin), std::nullopt}, std::move(resolved.path),
                        scale};
}

void read_mesh_files(const MeshReads& reads, Robot& robot, std::vector<UrdfImportWarning>& warnings) {
    const auto hashes = fnv1a_64_files(reads.paths);
    std::vector<UrdfImportWarning> merged;
    merged.reserve(warnings.size());
    std::size_t taken = 0;  // warnings moved into `merged` so far
    // Example: warnings A, B, C and one failing reference recorded at slot 2 give A, B,
    // MeshNotFound, C. Slots never decrease, because references and warnings are only appended.
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        const MeshReads::Reference& reference = reads.references[i];
        if (hashes[i]) {
            if (reference.new_asset) robot.assets.at(*reference.new_asset).content_hash = *hashes[i];
            continue;
        }
        for (; taken < reference.warning_slot; ++taken) merged.push_back(std::move(warnings[taken]));
        merged.emplace_back(urdf_warning::MeshNotFound{reference.link, reference.filename, reads.paths[i]});
    }
    // Warnings after the last failing slot follow unchanged.
    for (; taken < warnings.size(); ++taken) merged.push_back(std::move(warnings[taken]));
    warnings = std::move(merged);
}

}  // namespace kalder
