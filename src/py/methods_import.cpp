// The method that brings another format in: load_urdf, a URDF file into a
// new document with the warnings of what the document cannot hold.
#include <string>
#include <utility>
#include <vector>

#include "import/urdf_import.hpp"
#include "py/dict_items.hpp"
#include "py/method.hpp"
#include "py/method_results.hpp"
#include "py/raise_named.hpp"
#include "py/robot_methods.hpp"

namespace kalder::methods {
namespace {

// None or absent: no packages; otherwise a dict (subclasses too) from str to
// a path, read in the dict's order.
struct PackagesArg {
    using type = PackageMap;
    static std::string default_text() { return "None"; }

    static PyResult<type> convert(PyObject* object) {
        PackageMap packages;
        if (object == nullptr || object == Py_None) return packages;
        if (!PyDict_Check(object)) return fail(not_an_instance(object, "dict"));
        if (auto read = read_dict_into(object, packages, extract_string, extract_path); !read) {
            return fail(std::move(read.error()));
        }
        return packages;
    }
};

struct load_urdf
    : RobotMethod<"load_urdf", Access::Static, Params<Required<"path", arg::Path>, Optional<"packages", PackagesArg>>> {
    static constexpr const char* doc =
        // There is no docs/02-data-model.md here; help texts are matched byte for byte.
        "Imports a URDF (docs/02-data-model.md \u00a7URDF import): mesh paths\n"
        "resolved against the file and `packages` (`{name: directory}` for\n"
        "`package://name/\u2026`). Returns the document and the warnings \u2014 what\n"
        "the URDF held that the document does not. Raises\n"
        "`kalder.UrdfImportError`.";

    static PyResult<PyRef> body(std::string path, PackageMap packages) {
        auto imported = import_urdf_file(path, packages);
        if (!imported) return fail(raise_named("UrdfImportError", fmt_urdf_import_error(imported.error())));
        std::vector<std::string> warnings;
        warnings.reserve(imported->warnings.size());
        for (const UrdfImportWarning& warning : imported->warnings) {
            warnings.push_back(fmt_urdf_import_warning(warning));
        }
        return robot_and_texts_to_py(std::move(imported->robot), warnings);
    }
};

}  // namespace

std::span<const PyMethodDef> import_methods() { return method_rows<load_urdf>(); }

}  // namespace kalder::methods
