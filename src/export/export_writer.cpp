/*
 * Writes an export model to disk: first the meshes directory under the target, then the MJCF and
 * URDF texts as the format selects, then one binary STL per mesh entry, each through
 * write_export_file. A local lambda records each path only after its write succeeds, so the
 * returned list names exactly the files completed. Any error stops the run at once and carries the
 * failing path.
 */
#include "export/export_writer.hpp"

#include "base/expected.hpp"
#include "core/paths.hpp"
#include "export/directories.hpp"
#include "export/mjcf_writer.hpp"
#include "export/urdf_writer.hpp"
#include "io/atomic_write.hpp"
#include "mesh/stl_write.hpp"

namespace kalder {

// Paths are bytes, so invalid UTF-8 is replaced before the path enters a message.
std::string ExportIoError::message() const { return lossy_utf8(path) + ": " + error.message; }

std::expected<void, ExportIoError> write_export_file(const std::string& path, std::string_view text) {
    // An export is easily written again: its files are not synced one by one.
    if (auto written = write_file_atomically(path, text, Durability::Cached); !written) {
        return std::unexpected(ExportIoError{path, std::move(written.error())});
    }
    return {};
}

std::expected<std::vector<std::string>, ExportIoError> write_export(const ExportModel& model,
                                                                    const ExportOptions& options,
                                                                    std::string_view dir) {
    std::vector<std::string> written;
    auto write = [&](std::string path, std::string_view bytes) -> std::expected<void, ExportIoError> {
        if (auto done = write_export_file(path, bytes); !done) return done;
        written.push_back(std::move(path));
        return {};
    };
    const std::string meshes_dir = join_path(dir, "meshes");
    // Making the meshes directory first also creates `dir` itself, so the later writes into either
    // directory have somewhere to go.
    if (auto made = create_directories(meshes_dir); !made) {
        return std::unexpected(ExportIoError{meshes_dir, std::move(made.error())});
    }
    if (options.format != ExportFormat::Urdf) {
        if (auto done = write(join_path(dir, model.name + ".xml"), write_mjcf(model)); !done) {
            return forward_error(done);
        }
    }
    if (options.format != ExportFormat::Mjcf) {
        if (auto done = write(join_path(dir, model.name + ".urdf"), write_urdf(model, options.mesh_paths, dir));
            !done) {
            return forward_error(done);
        }
    }
    for (const auto& [name, mesh] : model.meshes) {
        if (auto done = write(join_path(meshes_dir, name + ".stl"), write_binary_stl(*mesh)); !done) {
            return forward_error(done);
        }
    }
    return written;
}

}  // namespace kalder
