#include "py/interned.hpp"

namespace kalder::interned {

PyObject* add_note() {
    static PyObject* name = nullptr;
    if (name == nullptr) name = PyUnicode_InternFromString("add_note");
    return name;
}

PyResult<PyObject*> imported(PyObject*& cell, const char* module, const char* attribute) {
    if (cell != nullptr) return cell;
    PyRef loaded = PyRef::steal(PyImport_ImportModule(module));
    if (!loaded) return fail_pending();
    PyObject* value = PyObject_GetAttrString(loaded.get(), attribute);
    if (value == nullptr) return fail_pending();
    cell = value;  // kept for the life of the process
    return cell;
}

PyResult<PyObject*> sequence_abc() {
    static PyObject* cell = nullptr;
    return imported(cell, "collections.abc", "Sequence");
}

}  // namespace kalder::interned
