#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/pose.hpp"
#include "test_support.hpp"

using namespace kalder;
using namespace kalder::testing;

namespace {

Vec3 times(const Mat3& m, const Vec3& v) {
    Vec3 out{};
    for (int i = 0; i < 3; ++i) out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return out;
}

}  // namespace

TEST(Pose, RotateUsesTheQuaternionAsGiven) {
    // A quarter turn about z takes x to y and y to -x.
    expect_near(rotate({0.0, 0.0, kHalf, kHalf}, {1.0, 0.0, 0.0}), {0.0, 1.0, 0.0});
    expect_near(rotate({0.0, 0.0, kHalf, kHalf}, {0.0, 1.0, 0.0}), {-1.0, 0.0, 0.0});
    // A half turn about x.
    expect_near(rotate({1.0, 0.0, 0.0, 0.0}, {1.0, 2.0, 3.0}), {1.0, -2.0, -3.0});
    // Length 2 scales by 4 on top of the rotation.
    expect_near(rotate({0.0, 0.0, 2 * kHalf, 2 * kHalf}, {1.0, 0.0, 0.0}), {0.0, 4.0, 0.0});
    expect_near(transform_point(Pose{{1.0, 1.0, 1.0}, {0.0, 0.0, kHalf, kHalf}}, {2.0, 0.0, 0.0}),
                {1.0, 3.0, 1.0});
}

TEST(Pose, HamiltonProductAndNormalize) {
    expect_near(quat_mul({1.0, 2.0, 3.0, 4.0}, {5.0, 6.0, 7.0, 8.0}), {24.0, 48.0, 48.0, -6.0});
    // The reciprocal length is formed once and multiplied in.
    const Quat n = normalize({3.0, 4.0, 0.0, 0.0});
    EXPECT_EQ(n, (Quat{3.0 * (1.0 / 5.0), 4.0 * (1.0 / 5.0), 0.0, 0.0}));
    EXPECT_EQ(normalize({0.0, 0.0, 0.0, 2.0}), (Quat{0.0, 0.0, 0.0, 1.0}));
    const Quat zero = normalize({0.0, 0.0, 0.0, 0.0});
    for (double c : zero) EXPECT_FALSE(std::isfinite(c));
}

TEST(Pose, ComposeAppliesTheRightPoseFirst) {
    const Pose shift{{1.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 1.0}};
    const Pose turn{{0.0, 0.0, 0.0}, {0.0, 0.0, kHalf, kHalf}};
    expect_near(transform_point(compose(shift, turn), {1.0, 0.0, 0.0}), {1.0, 1.0, 0.0});
    expect_near(transform_point(compose(turn, shift), {1.0, 0.0, 0.0}), {0.0, 2.0, 0.0});

    // Identity on the left keeps the translation exactly and normalises the rotation.
    const Pose p{{0.1, -0.2, 0.3}, {0.0, 0.0, 0.0, 2.0}};
    const Pose c = compose(Pose::identity(), p);
    EXPECT_EQ(c.t, p.t);
    EXPECT_EQ(c.r, (Quat{0.0, 0.0, 0.0, 1.0}));
    // A non-unit rotation on the left rescales the translation it moves.
    expect_near(compose(Pose{{}, {0.0, 0.0, 0.0, 2.0}}, shift).t, {4.0, 0.0, 0.0});
}

TEST(Pose, InverseUndoesAPose) {
    const Pose p{{1.0, 2.0, 3.0}, {0.0, 0.0, 2 * kHalf, 2 * kHalf}};
    const Pose inv = inverse(p);
    expect_near(inv.r, {0.0, 0.0, -kHalf, kHalf});
    // The translation rotated by the normalised conjugate, negated.
    expect_near(inv.t, {-2.0, 1.0, -3.0});
    // With a unit rotation the inverse also undoes the pose from the right.
    const Pose unit{p.t, normalize(p.r)};
    for (const Pose& round_trip : {compose(inv, p), compose(unit, inverse(unit))}) {
        expect_near(round_trip.t, {0.0, 0.0, 0.0});
        expect_near(round_trip.r, {0.0, 0.0, 0.0, 1.0});
    }
}

TEST(Pose, MatrixAgreesWithRotate) {
    const Mat3 quarter_z = quat_to_matrix({0.0, 0.0, kHalf, kHalf});
    EXPECT_NEAR(quarter_z[0][1], -1.0, 1e-15);
    EXPECT_NEAR(quarter_z[1][0], 1.0, 1e-15);
    EXPECT_NEAR(quarter_z[2][2], 1.0, 1e-15);
    const std::vector<Quat> rotations = {
        {0.0, 0.0, 0.0, 1.0}, {1.0, 0.0, 0.0, 0.0}, normalize({0.1, 0.2, 0.3, 0.9}), normalize({-0.5, 0.7, -0.2, 0.1})};
    const Vec3 v{0.3, -1.2, 2.5};
    for (const Quat& q : rotations) expect_near(times(quat_to_matrix(q), v), rotate(q, v));
}

// The rotations validation refuses are exactly the finite ones that
// normalize (and so forward kinematics and every export) turns into NaN.
TEST(Pose, ZeroLengthIsWhatNormalizeCannotScale) {
    struct Case {
        Quat q;
        bool zero_length;
    };
    const std::vector<Case> cases{
        {{0.0, 0.0, 0.0, 0.0}, true},
        {{-0.0, 0.0, -0.0, 0.0}, true},
        {{1e-170, 0.0, 0.0, -1e-170}, true},      // the squares underflow to zero
        {{1e-160, 0.0, 0.0, 0.0}, false},         // its square is subnormal, not zero
        {{0.0, 0.0, 0.0, 2.0}, false},            // not of unit length, but a rotation
        {{5e-324, 0.0, 0.0, 1.0}, false},
        {{kNaN, 0.0, 0.0, 0.0}, false},           // not finite: another fault
        {{0.0, -kInf, 0.0, 0.0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(has_zero_length(c.q), c.zero_length) << c.q[0] << " " << c.q[3];
        bool finite = true;
        for (double component : c.q) finite = finite && std::isfinite(component);
        if (!finite) continue;
        bool normalized_finite = true;
        for (double component : normalize(c.q)) normalized_finite = normalized_finite && std::isfinite(component);
        EXPECT_EQ(has_zero_length(c.q), !normalized_finite) << c.q[0] << " " << c.q[3];
    }
}
