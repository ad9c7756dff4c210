/*
 * Tests `principal_moments`, which returns a 3×3 tensor's eigenvalues in ascending order, and
 * `check_inertial`, which lists a body's faults. The helpers build diagonal tensors, bodies whose
 * centre of mass defaults to the origin, and tensors rotated off their axes so that off-diagonal
 * terms appear. Finding cases compare the whole ordered list of messages, so both the count and
 * the order of findings matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/inertial_check.hpp"
#include "test_support.hpp"

using namespace kalder;
using namespace kalder::testing;

namespace {

// Nine terms row by row, with a, b and c on the diagonal and zeros elsewhere.
Inertia diag(double a, double b, double c) { return {a, 0, 0, 0, b, 0, 0, 0, c}; }

MassProperties body(double mass, Inertia inertia, Vec3 com = {0, 0, 0}) { return {mass, com, inertia}; }

// Reduces findings to their texts so that a case can compare the full ordered list in one
// EXPECT_EQ.
std::vector<std::string> messages(const std::vector<InertialError>& findings) {
    std::vector<std::string> out;
    for (const auto& finding : findings) out.push_back(finding.message());
    return out;
}

// R·D·Rᵀ for the rotation about the unit axis (1, 1, 1)/√3 by 0.7 rad.
Inertia rotated_diagonal(double a, double b, double c) {
    // The quaternion is written (x, y, z, w) with a half angle of 0.35; each vector part is
    // sin(0.35)/√3, so the quaternion has unit norm.
    const double s = std::sin(0.35) / std::sqrt(3.0), w = std::cos(0.35);
    return rotate_inertia(quat_to_matrix({s, s, s, w}), diag(a, b, c));
}

}  // namespace

TEST(PrincipalMoments, EigenvaluesAscending) {
    struct Case {
        const char* name;
        Inertia inertia;
        std::array<double, 3> expected;
    };
    // In "coupled pair" the block [[2,1],[1,2]] has eigenvalues 1 and 3, and 5 stays uncoupled. In
    // "indefinite" the block [[0,1],[1,0]] gives -1 and 1, beside -2.
    const Case cases[] = {
        {"diagonal, unsorted", diag(3, 1, 2), {1, 2, 3}},
        {"zero tensor", diag(0, 0, 0), {0, 0, 0}},
        {"rotated box tensor", rotated_diagonal(0.5, 2.0, 1.75), {0.5, 1.75, 2.0}},
        {"rotated, two equal", rotated_diagonal(1.0, 1.0, 4.0), {1.0, 1.0, 4.0}},
        {"coupled pair", {2, 1, 0, 1, 2, 0, 0, 0, 5}, {1, 3, 5}},
        {"indefinite", {0, 1, 0, 1, 0, 0, 0, 0, -2}, {-2, -1, 1}},
        {"tiny scale", rotated_diagonal(1e-300, 2e-300, 2.5e-300), {1e-300, 2e-300, 2.5e-300}},
    };
    for (const Case& c : cases) {
        const auto moments = principal_moments(c.inertia);
        for (int i = 0; i < 3; ++i) {
            // The tolerance is relative to the largest expected moment. The 1e-300 floor keeps it
            // above zero for the zero tensor, where it becomes 1e-312.
            EXPECT_NEAR(moments[i], c.expected[i], 1e-12 * std::max(1e-300, std::fabs(c.expected[2])))
                << c.name << " moment " << i;
        }
    }
}

TEST(PrincipalMoments, ReadsTheTransposeOfAnAsymmetricInput) {
    // Only the upper triangle is off-diagonal: its transpose has nothing
    // above the diagonal, so no rotation runs and the diagonal is the result.
    EXPECT_EQ(principal_moments({3, 5, 7, 0, 2, 11, 0, 0, 1}), (std::array<double, 3>{1, 2, 3}));
}

TEST(PrincipalMoments, SortsNaNByTheTotalOrder) {
    // A positive NaN sorts after every number, -0 before +0.
    const auto moments = principal_moments(diag(kNaN, -0.0, 0.0));
    // -0 and +0 compare equal, so only signbit shows that -0 sorted first.
    EXPECT_TRUE(std::signbit(moments[0]) && moments[0] == 0.0);
    EXPECT_FALSE(std::signbit(moments[1]));
    EXPECT_TRUE(std::isnan(moments[2]));
}

TEST(CheckInertial, Findings) {
    struct Case {
        const char* name;
        MassProperties body;
        std::vector<std::string> expected;
    };
    const double large = 1e6;
    // A 1 + 1 = 2 case passes, so the triangle check is not strict. Mass findings come before
    // inertia findings. Masses print as plain decimals, so -1e-7 shows as -0.0000001. The
    // asymmetry cases put 2e-3 and 0.9e-3 off the diagonal against terms of 1e6; only the first is
    // flagged.
    const Case cases[] = {
        {"sound box", body(1, diag(1, 2, 2.5)), {}},
        {"triangle equality holds", body(1, diag(1, 1, 2)), {}},
        {"positive subnormal mass", body(5e-324, diag(1, 1, 1)), {}},
        {"rotated sound tensor", body(2, rotated_diagonal(0.5, 2.0, 1.75)), {}},
        {"zero mass and NaN inertia", body(0, diag(kNaN, 1, 1)), {"mass 0 is not positive", "the inertial has a non-finite value"}},
        {"negative zero mass", body(-0.0, diag(1, 1, 1)), {"mass -0 is not positive"}},
        {"NaN mass", body(kNaN, diag(1, 1, 1)), {"mass NaN is not positive"}},
        {"infinite mass", body(kInf, diag(1, 1, 1)), {"mass inf is not positive"}},
        {"negative small mass", body(-1e-7, diag(1, 1, 1)), {"mass -0.0000001 is not positive"}},
        {"infinite com", body(1, diag(1, 1, 1), {0, kInf, 0}), {"the inertial has a non-finite value"}},
        {"triangle inequality", body(1, diag(1, 1, 3)),
         {"the principal moments 1.000, 1.000, 3.000 violate the triangle inequality (I1 + I2 \xE2\x89\xA5 I3)"}},
        {"not positive-definite", body(1, diag(0, 1, 1)),
         {"the inertia tensor is not positive-definite (principal moments 0.000, 1.000, 1.000)"}},
        {"negative moment rounds to -0.000", body(1, diag(-1e-4, 1.25, 1.25)),
         {"the inertia tensor is not positive-definite (principal moments -0.000, 1.250, 1.250)"}},
        {"zero mass and not positive-definite", body(0, diag(0, 0, 0)),
         {"mass 0 is not positive", "the inertia tensor is not positive-definite (principal moments 0.000, 0.000, 0.000)"}},
        {"asymmetry of 2e-9 of the largest term", body(1, {large, 2e-9 * large, 0, 0, large, 0, 0, 0, large}),
         {"the inertia tensor is not symmetric"}},
        {"asymmetry below 1e-9 of the largest term", body(1, {large, 0.9e-9 * large, 0, 0, large, 0, 0, 0, large}), {}},
    };
    // `messages` keeps order, so a swap of two findings fails the comparison.
    for (const Case& c : cases) EXPECT_EQ(messages(check_inertial(c.body)), c.expected) << c.name;
}

TEST(CheckInertial, ToleranceScalesWithTheTensor) {
    // The same shapes at 1e-12 kg·m² (a small gripper finger) judge alike.
    EXPECT_TRUE(check_inertial(body(1e-6, diag(1e-12, 2e-12, 2.5e-12))).empty());
    // diag(1e-12, 1e-12, 3e-12) has the shape of diag(1, 1, 3) and gives its single triangle
    // finding.
    EXPECT_EQ(check_inertial(body(1e-6, diag(1e-12, 1e-12, 3e-12))).size(), 1u);
    // Moments within the tolerance of zero are not positive.
    const auto findings = check_inertial(body(1, diag(0.5e-9, 1, 1)));
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<InertialError::NotPositiveDefinite>(findings[0].detail));
}
