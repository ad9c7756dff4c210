/*
 * Tests whether a body's mass properties are physically sound. principal_moments diagonalises the
 * tensor with Jacobi rotations and returns the moments sorted. check_inertial tests the mass
 * first, then finiteness, then symmetry, then positive-definiteness and the triangle inequality of
 * the moments. It stops at the first tensor fault, so a later test only sees values that passed
 * the earlier ones.
 */
#include "core/inertial_check.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kalder {
namespace {

// Caps the sweeps, so a tensor that never meets the convergence test still returns.
constexpr int kMaxSweeps = 50;
// Keeps a tolerance positive when every term is zero.
constexpr double kSmallestNormal = std::numeric_limits<double>::min();

// Orders doubles by the IEEE total order: -NaN < -inf < ... < -0 < +0 < ... < NaN.
std::int64_t total_order_key(double value) {
    const auto bits = std::bit_cast<std::int64_t>(value);
    // For negative values this flips every bit but the sign, so a more negative value gets a
    // smaller integer. For example, -0.0 maps to -1, which sorts just below +0.0 at 0.
    return bits ^ static_cast<std::int64_t>(static_cast<std::uint64_t>(bits >> 63) >> 1);
}

// One rotation that zeroes a[p][q]: a := Jᵀ·a·J.
void jacobi_rotate(double (&a)[3][3], int p, int q) {
    // The caller rotates only when a[p][q] is nonzero, so this division never divides by zero.
    const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
    // t is the smaller-magnitude root of t² + 2θt − 1 = 0. That keeps the rotation within 45
    // degrees, and this form avoids cancellation.
    const double t = std::copysign(1.0, theta) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
    const double c = 1.0 / std::sqrt(t * t + 1.0);
    const double s = t * c;
    for (int k = 0; k < 3; ++k) {
        const double kp = a[k][p], kq = a[k][q];
        a[k][p] = c * kp - s * kq;
        a[k][q] = s * kp + c * kq;
    }
    for (int j = 0; j < 3; ++j) {
        const double pj = a[p][j], qj = a[q][j];
        a[p][j] = c * pj - s * qj;
        a[q][j] = s * pj + c * qj;
    }
    // Sets the zeroed pair exactly rather than leaving rounding residue for the next convergence
    // test.
    a[p][q] = 0.0;
    a[q][p] = 0.0;
}

}  // namespace

// Cyclic-by-row Jacobi with the 2-by-2 symmetric Schur rotation of Golub and Van Loan, "Matrix Computations".
std::array<double, 3> principal_moments(const Inertia& inertia) {
    double a[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) a[i][j] = inertia[j * 3 + i];

    constexpr int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
        const double off = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
        const double diagonal = std::fabs(a[0][0]) + std::fabs(a[1][1]) + std::fabs(a[2][2]);
        // Converged once the off-diagonal magnitudes sum to at most 1e-15 of the diagonal's.
        if (off <= 1e-15 * std::max(diagonal, kSmallestNormal)) break;
        for (const auto& [p, q] : pairs) {
            if (a[p][q] != 0.0) jacobi_rotate(a, p, q);
        }
    }
    std::array<double, 3> moments{a[0][0], a[1][1], a[2][2]};
    // The total order gives NaN moments a fixed place, where ordinary comparison would not.
    std::ranges::sort(moments, {}, total_order_key);
    return moments;
}

std::vector<InertialError> check_inertial(const MassProperties& body) {
    std::vector<InertialError> findings;
    // The negated test also catches a NaN mass, which fails every comparison.
    if (!(body.mass > 0.0 && std::isfinite(body.mass))) {
        findings.push_back(InertialError{InertialError::NonPositiveMass{body.mass}});
    }
    const bool finite = std::ranges::all_of(body.com, [](double v) { return std::isfinite(v); }) &&
                        std::ranges::all_of(body.inertia, [](double v) { return std::isfinite(v); });
    if (!finite) {
        findings.push_back(InertialError{InertialError::NonFinite{}});
        // Returns here, since the tolerance and the eigenvalues need finite terms.
        return findings;
    }

    double largest = 0.0;
    for (double term : body.inertia) largest = std::max(largest, std::fabs(term));
    // Relative tolerance: a largest term of 2.0 gives tol = 2e-9.
    const double tol = 1e-9 * std::max(largest, kSmallestNormal);

    const auto& m = body.inertia;
    for (int i = 0; i < 3; ++i) {
        for (int j = i + 1; j < 3; ++j) {
            if (std::fabs(m[i * 3 + j] - m[j * 3 + i]) > tol) {
                findings.push_back(InertialError{InertialError::NotSymmetric{}});
                return findings;
            }
        }
    }

    const auto moments = principal_moments(m);
    const auto [l1, l2, l3] = moments;
    // A moment at or below the tolerance counts as not positive, so a near-singular tensor also
    // fails.
    if (l1 <= tol || l2 <= tol || l3 <= tol) {
        findings.push_back(InertialError{InertialError::NotPositiveDefinite{moments}});
    } else if (l1 + l2 < l3 - tol || l2 + l3 < l1 - tol || l1 + l3 < l2 - tol) {
        findings.push_back(InertialError{InertialError::TriangleInequality{moments}});
    }
    return findings;
}

}  // namespace kalder
