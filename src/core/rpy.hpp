// Roll, pitch and yaw (radians about x, y and z) and quaternions: the
// rotation is Rz(yaw)·Ry(pitch)·Rx(roll), URDF's order.
#pragma once

#include "core/pose.hpp"

namespace kalder {

// qz(yaw) ⊗ qy(pitch) ⊗ qx(roll) as general Hamilton products of the three
// half-angle quaternions, zero components included (they matter only for
// non-finite angles and the sign of zero); not renormalised.
Quat quat_from_rpy(const Vec3& rpy);

// The same rotation in closed form from the half-angle sines and cosines, as
// a URDF import reads an origin; not renormalised. Equal angles give
// bit-identical quaternions.
// Two formulas: they round apart for most angles, and each caller's numbers are fixed.
Quat quat_from_urdf_rpy(const Vec3& rpy);

// Scales q to unit length first (no guard against zero: NaN comes out).
// Pitch lies in [-π/2, π/2]; at gimbal lock roll is 0 and the whole rotation
// about z is in yaw.
Vec3 rpy_from_quat(const Quat& q);

}  // namespace kalder
