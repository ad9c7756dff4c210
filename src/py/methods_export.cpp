// The methods that export the document: export writes the export directory,
// fk_samples_json returns the forward-kinematics samples text. Both read the
// document and change nothing.
#include <string>
#include <vector>

#include "core/mesh_store.hpp"
#include "core/paths.hpp"
#include "export/export_plan.hpp"
#include "export/export_writer.hpp"
#include "export/fk_samples.hpp"
#include "export/urdf_writer.hpp"
#include "py/convert.hpp"
#include "py/interned.hpp"
#include "py/method.hpp"
#include "py/raise_named.hpp"
#include "py/robot_methods.hpp"

namespace kalder::methods {
namespace {

// A write failure is an OSError, its one argument the message, with the
// operating system's errno and the failing path as filename.
PyError write_failure(const ExportIoError& error) {
    return raise_named_os_error("ExportWriteError", error.message(), error.error.os_code, error.path);
}

// pathlib.Path objects of the paths, decoded as the file system encodes them.
PyResult<PyRef> paths_to_py(const std::vector<std::string>& paths) {
    // The pathlib.Path class is fetched once, before the loop, so a failed lookup raises before
    // any path is decoded.
    auto path_class = interned::path_class();
    if (!path_class) return forward_error(path_class);
    return list_of(paths.size(), [&](std::size_t i) -> PyResult<PyRef> {
        auto text =
            checked(PyUnicode_DecodeFSDefaultAndSize(paths[i].data(), static_cast<Py_ssize_t>(paths[i].size())));
        if (!text) return text;
        return checked(PyObject_CallFunctionObjArgs(*path_class, text->get(), nullptr));
    });
}

using ExportParams = Params<Required<"dir", arg::Path>, KeywordOnly<"format", arg::TextOr<"both">>,
                            KeywordOnly<"mesh_paths", arg::TextOr<"relative">>,
                            KeywordOnly<"floating_base", arg::Or<arg::Bool, false>>,
                            KeywordOnly<"fk_samples", arg::Or<arg::Bool, false>>>;

// Named export_dir because export is a C++ keyword; Python sees the name given in the template
// argument.
struct export_dir : RobotMethod<"export", Access::Shared, ExportParams> {
    static constexpr const char* doc =
        // ADR-0008 and `kalder --export` name nothing here; help texts are matched byte for byte.
        "Writes the export directory (ADR-0008): `<name>.xml` and/or\n"
        "`<name>.urdf` beside `meshes/` in meters; with `fk_samples`,\n"
        "`<name>.fk.json` too. `format` is `\"mjcf\"`, `\"urdf\"` or `\"both\"`;\n"
        "`mesh_paths` (URDF only) `\"relative\"`, `\"absolute\"` or\n"
        "`\"package://<name>\"`. Returns every path written. Raises\n"
        "`kalder.ExportError` listing every reason the document cannot be\n"
        "exported, exactly as `kalder --export` prints them.";
    static PyResult<PyRef> body(const Robot& robot, std::string dir, std::string format_text,
                                std::string mesh_paths_text, bool floating_base, bool fk_samples) {
        // Both option texts are parsed before the mesh store is loaded or anything is written, so
        // a bad format or mesh_paths value is a plain ValueError.
        auto format = parse_export_format(format_text);
        if (!format) return fail(make_error(PyExc_ValueError, format.error()));
        auto mesh_paths = parse_mesh_paths(mesh_paths_text);
        if (!mesh_paths) return fail(make_error(PyExc_ValueError, mesh_paths.error()));

        const ExportOptions options{std::move(*mesh_paths), floating_base, *format};
        const MeshStore store = load_mesh_store(robot);
        auto model = plan_export(robot, store, options);
        // plan_export reports every reason together; they become one kalder.ExportError, raised
        // before any file is written.
        if (!model) return fail(raise_named("ExportError", export_refusal_message(model.error())));
        // Runs for urdf and both, the formats that produce a URDF, and before write_export, so a
        // mesh filename that cannot be written is a ValueError with nothing on disk yet.
        if (options.format != ExportFormat::Mjcf) {
            auto writable = check_urdf_mesh_filenames(*model, options.mesh_paths, dir);
            if (!writable) return fail(make_error(PyExc_ValueError, writable.error()));
        }

        auto written = write_export(*model, options, dir);
        // A write failure becomes the OSError subclass built by write_failure, carrying errno and
        // the failing path.
        if (!written) return fail(write_failure(written.error()));
        if (fk_samples) {
            // The samples file sits in dir and takes the robot's name: a robot named arm gives
            // arm.fk.json, written only after the main export succeeded.
            std::string file_name = robot.name;
            file_name += ".fk.json";
            std::string path = join_path(dir, file_name);
            if (auto done = write_export_file(path, fk_samples_to_json(robot)); !done) {
                return fail(write_failure(done.error()));
            }
            // Appended last, so the returned list ends with the samples file when fk_samples is
            // set.
            written->push_back(std::move(path));
        }
        // The written paths go back as pathlib.Path objects, not strings.
        return paths_to_py(*written);
    }
};

struct fk_samples_json : RobotMethod<"fk_samples_json", Access::Shared, Params<>> {
    static constexpr const char* doc =
        "The `<name>.fk.json` text `export(fk_samples=True)` writes: five\n"
        "joint configurations and the FK at each, by name.";
    // Returns the same text export writes to <name>.fk.json, since both call fk_samples_to_json on
    // the robot; nothing touches the disk.
    static PyResult<PyRef> body(const Robot& robot) { return text_to_py(fk_samples_to_json(robot)); }
};

}  // namespace

// One table row per method struct, in the order listed.
std::span<const PyMethodDef> export_methods() { return method_rows<export_dir, fk_samples_json>(); }

}  // namespace kalder::methods
