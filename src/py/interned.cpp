#include "py/interned.hpp"

namespace kalder::interned {
namespace {

// The object `make` returns (a new reference, or null with the error
// pending), kept in `cell` from the first call that succeeds.
template <class Make>
PyResult<PyObject*> kept(PyObject*& cell, Make make) {
    if (cell == nullptr) cell = make();
    if (cell == nullptr) return fail_pending();
    return cell;
}

}  // namespace

PyResult<PyObject*> add_note() {
    static PyObject* name = nullptr;
    return kept(name, [] { return PyUnicode_InternFromString("add_note"); });
}

PyResult<PyObject*> sequence_abc() {
    static PyObject* sequence = nullptr;
    return kept(sequence, [] {
        PyRef module = PyRef::steal(PyImport_ImportModule("collections.abc"));
        return module ? PyObject_GetAttrString(module.get(), "Sequence") : nullptr;
    });
}

PyResult<PyObject*> path_class() {
    static PyObject* path = nullptr;
    return kept(path, [] {
        PyRef module = PyRef::steal(PyImport_ImportModule("pathlib"));
        return module ? PyObject_GetAttrString(module.get(), "Path") : nullptr;
    });
}

}  // namespace kalder::interned
