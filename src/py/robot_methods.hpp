// The method table of the Robot class.
#pragma once

#include <Python.h>

namespace kalder {

// The rows, in table order, ending with the empty sentinel row.
PyMethodDef* robot_methods();

}  // namespace kalder
