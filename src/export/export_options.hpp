// What one export writes: which files, how the URDF names its meshes, and
// whether the root body floats.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <variant>

namespace kalder {

enum class ExportFormat { Mjcf, Urdf, Both };

// URDF mesh file names relative to the URDF file, under "package://<name>/",
// or absolute.
struct RelativeMeshPaths {
    friend bool operator==(const RelativeMeshPaths&, const RelativeMeshPaths&) = default;
};
struct PackageMeshPaths {
    std::string name;  // taken whole, "/" included
    friend bool operator==(const PackageMeshPaths&, const PackageMeshPaths&) = default;
};
struct AbsoluteMeshPaths {
    friend bool operator==(const AbsoluteMeshPaths&, const AbsoluteMeshPaths&) = default;
};
using MeshPaths = std::variant<RelativeMeshPaths, PackageMeshPaths, AbsoluteMeshPaths>;

struct ExportOptions {
    MeshPaths mesh_paths = RelativeMeshPaths{};
    bool floating_base = false;
    ExportFormat format = ExportFormat::Both;
};

// The argument texts, exactly and case-sensitively; the error is the
// ValueError message naming the argument.
std::expected<ExportFormat, std::string> parse_export_format(std::string_view text);
std::expected<MeshPaths, std::string> parse_mesh_paths(std::string_view text);

}  // namespace kalder
