// The extension module kalder._kalder: multi-phase initialisation with one
// execution step, which adds __version__, Robot, rpy_to_quat and quat_to_rpy.
#include <Python.h>

#include "base/internal_error.hpp"
#include "py/convert.hpp"
#include "py/panic.hpp"
#include "py/py_ref.hpp"
#include "py/robot_methods.hpp"
#include "py/robot_object.hpp"

namespace kalder {
namespace {

constexpr const char* module_doc =
    "The module. `__version__` is the package version in PEP 440 spelling, the same\n"
    "string that the installed package's metadata reports.";

// Given by the build from pyproject.toml, the one place the version is written.
constexpr const char* version = KALDER_VERSION;

// Appends `name` to the module's __all__ (created empty when missing), then
// sets the attribute.
PyResult<void> add_listed(PyObject* module, const char* name, PyObject* value) {
    PyRef all = PyRef::steal(PyObject_GetAttrString(module, "__all__"));
    if (!all) {
        if (!PyErr_ExceptionMatches(PyExc_AttributeError)) return fail_pending();
        PyErr_Clear();
        all = PyRef::steal(PyList_New(0));
        if (!all) return fail_pending();
        if (PyObject_SetAttrString(module, "__all__", all.get()) < 0) return fail_pending();
    } else if (!PyList_Check(all.get())) {
        return fail(not_an_instance(all.get(), "list"));
    }
    PyRef listed = PyRef::steal(PyUnicode_FromString(name));
    if (!listed || PyList_Append(all.get(), listed.get()) < 0) {
        PyErr_Clear();
        // Literally "__name__", not the attribute's name: the wording is the interface, keep it.
        throw InternalError("could not append __name__ to __all__");
    }
    if (PyObject_SetAttrString(module, name, value) < 0) return fail_pending();
    return {};
}

PyResult<void> add_function(PyObject* module, const PyMethodDef& def) {
    PyRef module_name = PyRef::steal(PyModule_GetNameObject(module));
    if (!module_name) return fail_pending();
    // The interpreter takes the row as writable but never writes to it.
    PyRef function = PyRef::steal(PyCFunction_NewEx(const_cast<PyMethodDef*>(&def), module, module_name.get()));
    if (!function) return fail_pending();
    return add_listed(module, def.ml_name, function.get());
}

int module_exec(PyObject* module) noexcept {
    return guarded_status([&]() -> PyResult<void> {
        if (!PyModule_Check(module)) return fail(not_an_instance(module, "PyModule"));
        // Made now so that a later internal failure never has to create it.
        if (panic_exception_type() == nullptr) return fail_pending();

        PyRef version_text = PyRef::steal(PyUnicode_FromString(version));
        if (!version_text) return fail_pending();
        if (auto added = add_listed(module, "__version__", version_text.get()); !added) return added;
        if (auto added = add_listed(module, "Robot", robot_type_object()); !added) return added;
        for (const PyMethodDef& def : methods::rotation_functions()) {
            if (auto added = add_function(module, def); !added) return added;
        }
        return {};
    });
}

PyModuleDef_Slot module_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(&module_exec)},
    {0, nullptr},
};

PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT,
    "_kalder",
    module_doc,
    0,
    nullptr,
    module_slots,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace
}  // namespace kalder

PyMODINIT_FUNC PyInit__kalder() { return PyModuleDef_Init(&kalder::module_def); }
