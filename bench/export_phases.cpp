// The phases of one export of a saved document, timed one by one: reading
// the meshes, hulling, mass properties, and writing (MJCF and URDF text, the
// STL files). Usage: export_phases <document.kalder> <out dir> [repeats]
// Prints one JSON object of seconds (best of the repeats) and the bytes of
// STL written; it asserts nothing about speed. Each timed write goes to a
// fresh directory <out dir>/run_<k>.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/file.hpp"
#include "core/inertial.hpp"
#include "core/mesh_store.hpp"
#include "export/export_plan.hpp"
#include "export/export_writer.hpp"
#include "export/mjcf_writer.hpp"
#include "export/urdf_writer.hpp"
#include "io/atomic_write.hpp"
#include "mesh/hull.hpp"
#include "mesh/stl_write.hpp"
#include "timing.hpp"

using namespace kalder;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: export_phases <document.kalder> <out dir> [repeats]\n");
        return 2;
    }
    const int repeats = argc > 3 ? std::atoi(argv[3]) : 3;
    auto loaded = load_document(argv[1]);
    if (!loaded) {
        std::fprintf(stderr, "%s\n", fmt_file_error(loaded.error()).c_str());
        return 1;
    }
    const Robot& robot = loaded->robot;
    const std::string out = argv[2];

    MeshStore store;
    const double reading = best_of([&] { store = load_mesh_store(robot); }, repeats);
    const double hulling = best_of([&] {
        for (const auto& [id, link] : robot.links) {
            if (!std::holds_alternative<ConvexHull>(link.collision)) continue;
            for (const Geom& geom : link.visuals) (void)convex_hull(*store.meshes.at(geom.mesh));
        }
    }, repeats);
    const double mass = best_of([&] {
        for (const auto& [id, link] : robot.links) (void)link_mass_properties(link, store.meshes, robot.materials);
    }, repeats);
    auto model = plan_export(robot, store, ExportOptions{});
    if (!model) {
        std::fprintf(stderr, "%s\n", export_refusal_message(model.error()).c_str());
        return 1;
    }
    const double text = best_of([&] {
        (void)write_mjcf(*model);
        (void)write_urdf(*model, RelativeMeshPaths{}, out);
    }, repeats);
    std::size_t stl_bytes = 0;
    const double stl_encoding = best_of([&] {
        stl_bytes = 0;
        for (const auto& [name, mesh] : model->meshes) stl_bytes += write_binary_stl(*mesh).size();
    }, repeats);
    int run = 0;
    const double writing = best_of([&] {
        // A fresh directory each time: files are created, never replaced.
        auto written = write_export(*model, ExportOptions{}, out + "/run_" + std::to_string(run++));
        if (!written) std::fprintf(stderr, "%s\n", written.error().message().c_str()), std::exit(1);
    }, repeats);
    std::printf(
        "{\"reading\": %.6f, \"hulling\": %.6f, \"mass\": %.6f, \"xml_text\": %.6f, \"stl_encoding\": %.6f, "
        "\"writing\": %.6f, \"stl_bytes\": %zu, \"stl_files\": %zu}\n",
        reading, hulling, mass, text, stl_encoding, writing, stl_bytes, model->meshes.size());
    return 0;
}
