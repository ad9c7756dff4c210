// The method table of the Robot class and the module's functions, put
// together from the families of callables (methods_<family>.cpp).
#pragma once

#include <Python.h>

#include <span>

namespace kalder {

// The rows, in table order, ending with the empty sentinel row; kept for the
// life of the process, as the interpreter points into them.
PyMethodDef* robot_methods();

namespace methods {

// Each family's rows, in table order.
std::span<const PyMethodDef> file_methods();        // methods_files.cpp
std::span<const PyMethodDef> query_methods();       // methods_queries.cpp
std::span<const PyMethodDef> asset_methods();       // methods_assets.cpp
std::span<const PyMethodDef> structure_methods();   // methods_structure.cpp
std::span<const PyMethodDef> placement_methods();   // methods_placement.cpp
std::span<const PyMethodDef> physics_methods();     // methods_physics.cpp
std::span<const PyMethodDef> validation_methods();  // methods_validation.cpp
std::span<const PyMethodDef> kinematics_methods();  // methods_kinematics.cpp
std::span<const PyMethodDef> inertial_methods();    // methods_inertial.cpp
std::span<const PyMethodDef> export_methods();      // methods_export.cpp
std::span<const PyMethodDef> import_methods();      // methods_import.cpp

// The module's functions (methods_rotation.cpp).
std::span<const PyMethodDef> rotation_functions();

}  // namespace methods
}  // namespace kalder
