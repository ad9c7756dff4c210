/*
 * Turns the optional packages argument into a name-to-directory map and runs the URDF import,
 * converting its result into a Python pair. The call frame invokes PackagesArg::convert for that
 * argument. load_urdf then imports the file, formats each warning as text, wraps the imported
 * robot in a new Python Robot and returns (robot, warnings).
 */
#include "py/urdf_methods.hpp"

#include <utility>
#include <vector>

#include "export/urdf_import.hpp"
#include "py/dict_items.hpp"
#include "py/method_results.hpp"
#include "py/raise_named.hpp"

namespace kalder::methods {

PyResult<PackageMap> PackagesArg::convert(PyObject* object) {
    PackageMap packages;
    // Null and None both give an empty map.
    if (object == nullptr || object == Py_None) return packages;
    if (!PyDict_Check(object)) return fail(not_an_instance(object, "dict"));
    // Any key or value that fails to convert stops the walk, and its error becomes the argument's
    // error.
    auto read = for_each_dict_item(object, [&](PyObject* key, PyObject* value) -> PyResult<void> {
        auto name = extract_string(key);
        if (!name) return fail(std::move(name.error()));
        auto directory = extract_path(value);
        if (!directory) return fail(std::move(directory.error()));
        packages.insert_or_assign(std::move(*name), std::move(*directory));
        return {};
    });
    if (!read) return fail(std::move(read.error()));
    return packages;
}

PyResult<PyRef> load_urdf(std::string path, PackageMap packages) {
    auto imported = import_urdf_file(path, packages);
    // A failed import raises kalder.UrdfImportError with the formatted message, and no robot is
    // made.
    if (!imported) return fail(raise_named("UrdfImportError", fmt_urdf_import_error(imported.error())));
    std::vector<std::string> warnings;
    warnings.reserve(imported->warnings.size());
    for (const UrdfImportWarning& warning : imported->warnings) warnings.push_back(fmt_urdf_import_warning(warning));
    auto robot = robot_into_py(std::move(imported->robot));
    if (!robot) return robot;
    auto list = texts_to_py(warnings);
    if (!list) return list;
    // PyTuple_Pack adds its own reference to each item, giving the pair (robot, warnings).
    return checked(PyTuple_Pack(2, robot->get(), list->get()));
}

}  // namespace kalder::methods
