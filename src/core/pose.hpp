// Rigid transforms: translation and unit quaternion (x, y, z, w).
#pragma once

#include <array>

namespace kalder {

using Vec3 = std::array<double, 3>;
using Quat = std::array<double, 4>;  // x, y, z, w
using Mat3 = std::array<std::array<double, 3>, 3>;  // row by row

// A pose P maps coordinates of its own frame into its parent frame.
struct Pose {
    Vec3 t{0.0, 0.0, 0.0};
    Quat r{0.0, 0.0, 0.0, 1.0};

    static constexpr Pose identity() { return Pose{}; }
    friend bool operator==(const Pose&, const Pose&) = default;
};

// Applies r to v as given (a non-unit r also scales v by its squared length).
Vec3 rotate(const Quat& r, const Vec3& v);
Vec3 transform_point(const Pose& p, const Vec3& v);
// Hamilton product a ⊗ b, not normalised.
Quat quat_mul(const Quat& a, const Quat& b);
// 1 / sqrt(x² + y² + z² + w²), the factor every normalisation scales by.
double reciprocal_length(const Quat& q);
// Scales by the reciprocal length, formed once; no guard against zero.
Quat normalize(const Quat& q);
// A finite rotation that normalising cannot make a unit one, because its
// length is zero or so short that its squares underflow to zero.
bool has_zero_length(const Quat& q);
// Applies b first, then a; the quaternion is renormalised.
Pose compose(const Pose& a, const Pose& b);
// The normalised conjugate and the negated, rotated translation.
Pose inverse(const Pose& p);
// R with R·v = rotate(q, v) for a unit q; q used as given.
Mat3 quat_to_matrix(const Quat& q);

// R·I·Rᵀ: an inertia tensor (nine terms, row by row) turned by R.
std::array<double, 9> rotate_inertia(const Mat3& r, const std::array<double, 9>& inertia);

}  // namespace kalder
