// Python objects made once and kept for the life of the process: interned
// attribute names and classes imported from the standard library. Each is
// created on first need; the pointers returned are borrowed.
#pragma once

#include <Python.h>

#include "py/py_ref.hpp"

namespace kalder::interned {

// The interned name "add_note"; null with the error pending when it cannot be made.
PyObject* add_note();

// `module.attribute`, imported on the first call and kept in `cell`.
PyResult<PyObject*> imported(PyObject*& cell, const char* module, const char* attribute);

// collections.abc.Sequence, for the sequence check of vector arguments.
PyResult<PyObject*> sequence_abc();

}  // namespace kalder::interned
