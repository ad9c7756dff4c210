#include "core/rpy.hpp"

#include <cmath>

namespace kalder {

// X-Y-Z fixed angles as in Craig, "Introduction to Robotics" (URDF's rpy): R = Rz(yaw)·Ry(pitch)·Rx(roll).
Quat quat_from_rpy(const Vec3& rpy) {
    const double roll = rpy[0];
    const double pitch = rpy[1];
    const double yaw = rpy[2];
    const Quat qx{std::sin(roll / 2.0), 0.0, 0.0, std::cos(roll / 2.0)};
    const Quat qy{0.0, std::sin(pitch / 2.0), 0.0, std::cos(pitch / 2.0)};
    const Quat qz{0.0, 0.0, std::sin(yaw / 2.0), std::cos(yaw / 2.0)};
    return quat_mul(quat_mul(qz, qy), qx);
}

Quat quat_from_urdf_rpy(const Vec3& rpy) {
    const double cr = std::cos(rpy[0] / 2.0), sr = std::sin(rpy[0] / 2.0);
    const double cp = std::cos(rpy[1] / 2.0), sp = std::sin(rpy[1] / 2.0);
    const double cy = std::cos(rpy[2] / 2.0), sy = std::sin(rpy[2] / 2.0);
    return {sr * cp * cy - cr * sp * sy, cr * sp * cy + sr * cp * sy, cr * cp * sy - sr * sp * cy,
            cr * cp * cy + sr * sp * sy};
}

Vec3 rpy_from_quat(const Quat& q) {
    const Quat u = normalize(q);
    const double x = u[0];
    const double y = u[1];
    const double z = u[2];
    const double w = u[3];
    // Each term is one component times twice another, so 2x·z is x·(2z).
    const double d = x * (2.0 * z) - w * (2.0 * y);
    double s = d > 1.0 ? -1.0 : -d;
    if (s > 1.0) s = 1.0;  // a NaN stays NaN and takes the gimbal branch below
    const double pitch = std::asin(s);
    if (std::fabs(s) < 0.999999999999) {
        const double roll = std::atan2(y * (2.0 * z) + w * (2.0 * x), 1.0 - (x * (2.0 * x) + y * (2.0 * y)));
        const double yaw = std::atan2(x * (2.0 * y) + w * (2.0 * z), 1.0 - (y * (2.0 * y) + z * (2.0 * z)));
        return {roll, pitch, yaw};
    }
    const double yaw = std::atan2(-(x * (2.0 * y) - w * (2.0 * z)), 1.0 - (x * (2.0 * x) + z * (2.0 * z)));
    return {0.0, pitch, yaw};
}

}  // namespace kalder
