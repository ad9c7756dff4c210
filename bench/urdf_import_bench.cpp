// Where the time of a URDF import goes, over every .urdf file below a
// directory (the pybullet_data corpus): reading the URDF files, parsing the
// XML, the whole import (mesh files read and hashed included), and the mesh
// files alone: read only, read and hashed side by side, read and hashed one
// after another.
//
//   urdf_import_bench <directory>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/text_file.hpp"
#include "import/urdf_import.hpp"
#include "import/urdf_reader.hpp"
#include "io/fnv.hpp"
#include "io/fnv_files.hpp"
#include "io/regular_file.hpp"
#include "timing.hpp"

using namespace kalder;

namespace {

// The file of every mesh reference that the imported documents keep (the
// references folded into SameAsVisual are not among them).
void collect_mesh_paths(const Robot& robot, std::vector<std::string>& out) {
    auto add = [&](const std::vector<Geom>& geoms) {
        for (const Geom& g : geoms) out.push_back(robot.assets.at(g.mesh).path);
    };
    for (const auto& [id, link] : robot.links) {
        add(link.visuals);
        if (const auto* meshes = std::get_if<Meshes>(&link.collision)) add(meshes->items);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
        return 2;
    }
    std::vector<std::string> urdfs;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[1])) {
        if (entry.path().extension() == ".urdf") urdfs.push_back(entry.path().string());
    }
    std::vector<std::string> texts;
    std::vector<std::string> meshes;
    std::size_t imported = 0;
    for (const std::string& path : urdfs) {
        auto text = read_file_text(path);
        texts.push_back(text ? *text : std::string());
        if (auto result = import_urdf_file(path, {})) {
            ++imported;
            collect_mesh_paths(result->robot, meshes);
        }
    }
    std::size_t mesh_bytes = 0;
    for (const std::string& m : meshes) {
        std::error_code error;
        const auto size = std::filesystem::file_size(m, error);
        if (!error) mesh_bytes += size;
    }

    const double read = best_of([&] {
        for (const std::string& path : urdfs) (void)read_file_text(path);
    });
    const double parse = best_of([&] {
        for (const std::string& text : texts) (void)urdf::read_urdf(text);
    });
    const double whole = best_of([&] {
        for (const std::string& path : urdfs) (void)import_urdf_file(path, {});
    });
    const double mesh_read = best_of([&] {
        for (const std::string& m : meshes) (void)for_each_file_chunk(m, [](std::string_view) {});
    });
    const double side_by_side = best_of([&] { (void)fnv1a_64_files(meshes); });
    const double one_by_one = best_of([&] {
        for (const std::string& m : meshes) (void)fnv1a_64_file(m);
    });

    std::printf("%zu URDF files (%zu imported), %zu mesh references kept, %.1f MB\n", urdfs.size(), imported,
                meshes.size(), static_cast<double>(mesh_bytes) / 1e6);
    std::printf("%-44s %8.1f ms\n", "read the URDF files", read * 1e3);
    std::printf("%-44s %8.1f ms\n", "parse the XML into the URDF model", parse * 1e3);
    std::printf("%-44s %8.1f ms\n", "whole import (meshes read and hashed)", whole * 1e3);
    std::printf("%-44s %8.1f ms\n", "mesh files: read only", mesh_read * 1e3);
    std::printf("%-44s %8.1f ms\n", "mesh files: read and hashed side by side", side_by_side * 1e3);
    std::printf("%-44s %8.1f ms\n", "mesh files: read and hashed one by one", one_by_one * 1e3);
    return 0;
}
