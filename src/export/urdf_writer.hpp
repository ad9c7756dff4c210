// The URDF file: every link with its inertial, visuals and collisions, then
// every joint; rotations as roll, pitch and yaw.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "export/export_model.hpp"
#include "export/export_options.hpp"

namespace kalder {

// `dir` is the export directory as the caller gave it; only absolute mesh
// paths read it.
std::string write_urdf(const ExportModel& model, const MeshPaths& mesh_paths, std::string_view dir);

// The `filename` of the mesh exported under `name`.
std::string urdf_mesh_filename(std::string_view name, const MeshPaths& mesh_paths, std::string_view dir);

// Every mesh file name the URDF file would hold can be written in XML; else
// the ValueError message naming the first that cannot: an absolute path
// through a directory whose name holds a control character.
std::expected<void, std::string> check_urdf_mesh_filenames(const ExportModel& model, const MeshPaths& mesh_paths,
                                                           std::string_view dir);

}  // namespace kalder
