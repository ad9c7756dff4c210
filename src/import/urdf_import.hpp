// URDF import: a URDF file into a new, valid document with the warnings of
// what the file held that the document does not. Nothing is kept from a
// failed import.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "core/robot.hpp"
#include "import/urdf_import_error.hpp"
#include "import/urdf_mesh_ref.hpp"
#include "import/urdf_model.hpp"

namespace kalder {

struct UrdfImport {
    Robot robot;
    std::vector<UrdfImportWarning> warnings;  // in the order found
};

using UrdfImportResult = std::expected<UrdfImport, UrdfImportError>;

// The conversion of a read model; `urdf_dir` is the absolute, normalised
// directory of the URDF file, against which mesh references resolve.
UrdfImportResult import_urdf(const urdf::Model& model, std::string_view urdf_dir, const PackageMap& packages);

// The URDF text of the file at `path` (which is not read: mesh references
// resolve against its directory, and errors name it as given).
UrdfImportResult import_urdf_text(std::string_view text, const std::string& path, const PackageMap& packages);

// Reads the file at `path` (a regular file of UTF-8 text) and imports it.
UrdfImportResult import_urdf_file(const std::string& path, const PackageMap& packages);

}  // namespace kalder
