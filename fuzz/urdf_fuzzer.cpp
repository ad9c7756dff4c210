// URDF text imported as a file in a scratch directory would be, with one
// known package and a few mesh files beside it. Any text must give a document
// or an import error; a document is valid, its warnings have messages, and it
// writes JSON text that reads back to the same document.
#include <string>

#include "core/document_json.hpp"
#include "core/paths.hpp"
#include "core/validate.hpp"
#include "import/urdf_import.hpp"
#include "fuzz_check.hpp"
#include "scratch_dir.hpp"

using namespace kalder;
using fuzz::require;

namespace {

constexpr std::string_view tetra_stl =
    "solid t\nfacet normal 0 0 -1\n outer loop\n  vertex 0 0 0\n  vertex 0 1 0\n  vertex 1 0 0\n endloop\nendfacet\n"
    "endsolid t\n";
constexpr std::string_view tetra_obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n";

// <dir>/robot/robot.urdf (never written: the text comes from the fuzzer),
// package "pkg" at <dir>/pkg with meshes/tetra.stl and meshes/part.obj, and
// <dir>/robot/meshes/near.stl for relative references.
struct Scene {
    fuzz::ScratchDir dir;
    std::string urdf_path = (dir.path() / "robot/robot.urdf").string();
    PackageMap packages{{"pkg", (dir.path() / "pkg").string()}};

    Scene() {
        dir.write("pkg/meshes/tetra.stl", tetra_stl);
        dir.write("pkg/meshes/part.obj", tetra_obj);
        dir.write("robot/meshes/near.stl", tetra_stl);
    }
};

const Scene& scene() {
    static const Scene instance;
    return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    auto imported = import_urdf_text(text, scene().urdf_path, scene().packages);
    if (!imported) {
        require(!fmt_urdf_import_error(imported.error()).empty(), "an import error has a message");
        return 0;
    }
    require(!first_validation_error(imported->robot), "an imported document is valid");
    for (const auto& warning : imported->warnings) {
        require(!fmt_urdf_import_warning(warning).empty(), "an import warning has a message");
    }
    // A URDF file is read as UTF-8 text: only such text reaches a document.
    if (!is_valid_utf8(text)) return 0;
    auto written = document_to_json_text(Envelope{SCHEMA_VERSION, imported->robot});
    require(written.has_value(), "an imported document can be written");
    auto again = document_from_json_text(*written);
    require(again.has_value() && again->robot == imported->robot, "an imported document reads back the same");
    return 0;
}
