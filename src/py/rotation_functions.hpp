// The module functions rpy_to_quat and quat_to_rpy.
#pragma once

#include <Python.h>

namespace kalder {

// The method definitions of rpy_to_quat and quat_to_rpy, in that order,
// ending with the empty sentinel row; kept for the life of the process, as the
// function objects made from them point into them.
PyMethodDef* rotation_function_defs();

}  // namespace kalder
