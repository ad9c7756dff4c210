// Writes a resolved export model into its directory: the meshes directory,
// the MJCF and URDF files as the format asks, one binary STL file per mesh.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_model.hpp"
#include "export/export_options.hpp"
#include "io/io_error.hpp"

namespace kalder {

// The file or directory being written and why it failed.
struct ExportIoError {
    std::string path;
    IoError error;
    std::string message() const;  // "{path}: {error}", the path shown lossily
};

// Each file is written to a temporary file beside it and renamed onto it.
// Returns the paths written, in order: MJCF, URDF, meshes by name. The first
// failure ends the run; files already written stay.
std::expected<std::vector<std::string>, ExportIoError> write_export(const ExportModel& model,
                                                                    const ExportOptions& options,
                                                                    std::string_view dir);

// `text` written to `path` the same way, as the samples file is.
std::expected<void, ExportIoError> write_export_file(const std::string& path, std::string_view text);

}  // namespace kalder
