/*
 * Exposes two module functions that convert between roll-pitch-yaw angles and a quaternion using
 * the core rotation helpers. The call frame parses each argument through its Params spec into a
 * fixed-size array of doubles before the body runs. Each result comes back as a Python list of
 * floats. rotation_function_defs holds the static table that Python binds both functions from.
 */
#include "py/rotation_functions.hpp"

#include "core/rpy.hpp"
#include "py/call_frame.hpp"

namespace kalder {
namespace {

constexpr const char* rpy_to_quat_doc =
    "rpy_to_quat(rpy)\n--\n\n"
    "`(roll, pitch, yaw)` in radians \u2192 the quaternion `[x, y, z, w]` of\n"
    "`Pose::from_xyz_rpy` (URDF's `Rz\u00b7Ry\u00b7Rx`), so Python never re-derives\n"
    "the convention.";

constexpr const char* quat_to_rpy_doc =
    "quat_to_rpy(quat)\n--\n\n"
    "The inverse, `Pose::to_xyz_rpy`: pitch in `[-\u03c0/2, \u03c0/2]`, roll folded\n"
    "into yaw at gimbal lock.";

using RpyParams = Params<Required<"rpy", arg::Floats<3>>>;
using QuatParams = Params<Required<"quat", arg::Floats<4>>>;

PyResult<PyRef> rpy_to_quat(std::array<double, 3> rpy) { return float_list_to_py(quat_from_rpy(rpy)); }

PyResult<PyRef> quat_to_rpy(std::array<double, 4> quat) { return float_list_to_py(rpy_from_quat(quat)); }

}  // namespace

PyMethodDef* rotation_function_defs() {
    // Static, so the table outlives every function object that points into it; the all-null row
    // ends it as Python requires.
    static PyMethodDef table[] = {
        module_function<"rpy_to_quat", RpyParams, rpy_to_quat>(rpy_to_quat_doc),
        module_function<"quat_to_rpy", QuatParams, quat_to_rpy>(quat_to_rpy_doc),
        {nullptr, nullptr, 0, nullptr},
    };
    return table;
}

}  // namespace kalder
