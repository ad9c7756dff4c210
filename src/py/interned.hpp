// Python objects made once and kept for the life of the process: interned
// attribute names and classes imported from the standard library. Each is
// created on the first call that succeeds; the pointers returned are borrowed.
#pragma once

#include <Python.h>

#include "py/py_ref.hpp"

namespace kalder::interned {

// The interned name "add_note".
PyResult<PyObject*> add_note();

// collections.abc.Sequence, for the sequence check of vector arguments.
PyResult<PyObject*> sequence_abc();

// pathlib.Path, for the paths an export returns.
PyResult<PyObject*> path_class();

}  // namespace kalder::interned
