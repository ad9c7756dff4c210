// The module's functions for rotations: rpy_to_quat and quat_to_rpy.
#include <array>

#include "core/rpy.hpp"
#include "py/method.hpp"
#include "py/robot_methods.hpp"

namespace kalder::methods {
namespace {

struct rpy_to_quat : ModuleFunction<"rpy_to_quat", Params<Required<"rpy", arg::Floats<3>>>> {
    static constexpr const char* doc =
        // Help texts call these functions Pose::from_xyz_rpy and Pose::to_xyz_rpy; they are matched byte for byte.
        "`(roll, pitch, yaw)` in radians \u2192 the quaternion `[x, y, z, w]` of\n"
        "`Pose::from_xyz_rpy` (URDF's `Rz\u00b7Ry\u00b7Rx`), so Python never re-derives\n"
        "the convention.";
    static PyResult<PyRef> body(std::array<double, 3> rpy) { return float_list_to_py(quat_from_rpy(rpy)); }
};

struct quat_to_rpy : ModuleFunction<"quat_to_rpy", Params<Required<"quat", arg::Floats<4>>>> {
    static constexpr const char* doc =
        "The inverse, `Pose::to_xyz_rpy`: pitch in `[-\u03c0/2, \u03c0/2]`, roll folded\n"
        "into yaw at gimbal lock.";
    static PyResult<PyRef> body(std::array<double, 4> quat) { return float_list_to_py(rpy_from_quat(quat)); }
};

}  // namespace

std::span<const PyMethodDef> rotation_functions() { return method_rows<rpy_to_quat, quat_to_rpy>(); }

}  // namespace kalder::methods
