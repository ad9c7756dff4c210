#include "core/pose.hpp"

#include <cmath>

#include "core/finite.hpp"

namespace kalder {

Vec3 rotate(const Quat& r, const Vec3& v) {
    const double x = r[0], y = r[1], z = r[2], w = r[3];
    const double uu = x * x + y * y + z * z;
    const double uv = x * v[0] + y * v[1] + z * v[2];
    const double s = w * w - uu;
    const Vec3 cross{y * v[2] - z * v[1], z * v[0] - x * v[2], x * v[1] - y * v[0]};
    return {s * v[0] + 2.0 * uv * x + 2.0 * w * cross[0],
            s * v[1] + 2.0 * uv * y + 2.0 * w * cross[1],
            s * v[2] + 2.0 * uv * z + 2.0 * w * cross[2]};
}

Vec3 transform_point(const Pose& p, const Vec3& v) {
    Vec3 out = rotate(p.r, v);
    for (int i = 0; i < 3; ++i) out[i] += p.t[i];
    return out;
}

Quat quat_mul(const Quat& a, const Quat& b) {
    return {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
            a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
            a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
            a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

double reciprocal_length(const Quat& q) {
    return 1.0 / std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
}

Quat normalize(const Quat& q) {
    const double n = reciprocal_length(q);
    return {q[0] * n, q[1] * n, q[2] * n, q[3] * n};
}

bool has_zero_length(const Quat& q) {
    // Only a zero sum of squares makes the factor infinite; a NaN or an
    // infinity among the components is another fault, reported as such.
    return all_finite(q) && !std::isfinite(reciprocal_length(q));
}

Pose compose(const Pose& a, const Pose& b) {
    Pose out;
    const Vec3 moved = rotate(a.r, b.t);
    for (int i = 0; i < 3; ++i) out.t[i] = a.t[i] + moved[i];
    out.r = normalize(quat_mul(a.r, b.r));
    return out;
}

Pose inverse(const Pose& p) {
    const Quat& q = p.r;
    const double n = reciprocal_length(q);
    Pose out;
    out.r = {-q[0] * n, -q[1] * n, -q[2] * n, q[3] * n};
    const Vec3 moved = rotate(out.r, p.t);
    out.t = {-moved[0], -moved[1], -moved[2]};
    return out;
}

Mat3 quat_to_matrix(const Quat& q) {
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    return {{{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
             {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
             {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}}};
}

// (R·I)·Rᵀ with I taken row by row, each product summed left to right like a
// plain matrix product, so the result matches that product to the last bit.
std::array<double, 9> rotate_inertia(const Mat3& r, const std::array<double, 9>& inertia) {
    Mat3 ri{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            ri[i][j] = r[i][0] * inertia[j] + r[i][1] * inertia[3 + j] + r[i][2] * inertia[6 + j];
    std::array<double, 9> out{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) out[3 * i + k] = ri[i][0] * r[k][0] + ri[i][1] * r[k][1] + ri[i][2] * r[k][2];
    return out;
}

}  // namespace kalder
