// The <mesh> references of a URDF file: their file names resolved to paths
// (package://, file://, absolute or relative to the URDF file), one mesh
// asset per file and scale within an import, and a geom for every reference.
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/robot.hpp"
#include "import/urdf_import_error.hpp"
#include "import/urdf_model.hpp"

namespace kalder {

// Package name to directory, in the names' byte order.
using PackageMap = std::map<std::string, std::string>;

struct ResolvedMeshPath {
    std::string path;
    std::optional<urdf_warning::PackageNotFound> package_not_found;
};

// The file a mesh filename names, searched for when its package is unknown.
ResolvedMeshPath resolve_mesh_uri(std::string_view filename, std::string_view urdf_dir, const PackageMap& packages);

// The pose of a URDF <origin>, its rotation by quat_from_urdf_rpy.
Pose pose_from_origin(const urdf::Origin& origin);

// The mesh asset of each (path, scale bits) met so far in one import.
using MeshReuse = std::map<std::pair<std::string, std::uint64_t>, MeshId>;

// The files of one import's mesh references, read and hashed together once
// the import has converted (see read_mesh_files).
struct MeshReads {
    struct Reference {
        std::optional<MeshId> new_asset;  // the asset this reference created
        std::size_t warning_slot;         // where its MeshNotFound goes in the warnings
        std::string link;
        std::string filename;             // as written
    };
    std::vector<std::string> paths;       // one per reference, as resolved
    std::vector<Reference> references;
};

struct ImportContext {
    std::string_view urdf_dir;   // absolute and normalised
    const PackageMap& packages;
    std::string_view link;       // the link being converted, for warnings
    MeshReuse& mesh_reuse;
    MeshReads& reads;
};

struct ImportedMesh {
    Geom geom;
    std::string path;  // as resolved
    double scale = 1.0;
};

// Resolves the reference, creates or reuses its asset and makes the geom,
// attached to no link yet. Ids come from the document's counter: a new
// asset's first, then the geom's. Fails only when the counter has no id
// left; what else it cannot honour becomes a warning (package not found,
// non-uniform scale; mesh not found once the file is read). The file's read
// is added to the context's reads.
std::expected<ImportedMesh, IdsExhausted> import_mesh_ref(ImportContext& context, const urdf::MeshShape& mesh,
                                                          const urdf::Origin& origin, Robot& robot,
                                                          std::vector<UrdfImportWarning>& warnings);

// Reads and hashes the file of every reference, as if each had been read
// where it stands: a new asset takes the hash of its file (0 when it cannot
// be read), and each reference whose file cannot be read adds MeshNotFound
// after the other warnings of that reference.
void read_mesh_files(const MeshReads& reads, Robot& robot, std::vector<UrdfImportWarning>& warnings);

}  // namespace kalder
