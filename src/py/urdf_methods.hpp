// Body of the static Robot.load_urdf: a URDF file into a new document.
#pragma once

#include <Python.h>

#include <string>

#include "export/urdf_mesh_ref.hpp"
#include "py/call_frame.hpp"

namespace kalder::methods {

// None or absent: no packages; otherwise a dict (subclasses too) from str to
// a path, read in the dict's order.
struct PackagesArg {
    using type = PackageMap;
    static PyResult<type> convert(PyObject* object);
};

using LoadUrdfParams = Params<Required<"path", arg::Path>, Optional<"packages", PackagesArg>>;

PyResult<PyRef> load_urdf(std::string path, PackageMap packages);

inline constexpr const char* load_urdf_doc =
    "load_urdf(path, packages=None)\n--\n\n"
    "Imports a URDF (docs/02-data-model.md \u00a7URDF import): mesh paths\n"
    "resolved against the file and `packages` (`{name: directory}` for\n"
    "`package://name/\u2026`). Returns the document and the warnings \u2014 what\n"
    "the URDF held that the document does not. Raises\n"
    "`kalder.UrdfImportError`.";

}  // namespace kalder::methods
