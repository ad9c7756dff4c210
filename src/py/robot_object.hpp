// The Python Robot object: one document held by value, and the borrow flag
// through which every call holds it.
#pragma once

#include <Python.h>

#include "core/robot.hpp"
#include "py/borrow.hpp"
#include "py/py_ref.hpp"

namespace kalder {

struct RobotObject {
    PyObject_HEAD
    Robot document;
    BorrowFlag borrow;
};

inline RobotObject& robot_object(PyObject* self) { return *reinterpret_cast<RobotObject*>(self); }

// The Robot class, built from its type spec on first need and kept for the
// life of the process (borrowed). A failure to build it is printed to
// standard error and thrown as the InternalError "An error occurred while
// initializing class Robot", which the call frame raises as PanicException.
PyObject* robot_type_object();

// A new Python Robot owning `document`.
PyResult<PyRef> robot_into_py(Robot document);

}  // namespace kalder
