#include <gtest/gtest.h>

#include <cmath>

#include "core/rpy.hpp"

using namespace kalder;

namespace {

// rpy_to_quat and the URDF import each give the numbers they always gave: the
// Hamilton products and the closed form round apart, and only the products
// add a negative zero angle to positive zeros.
TEST(RollPitchYaw, EachFormulaKeepsItsOwnBits) {
    const Vec3 rpy{2.7590805801261382, -6.6370460891680212, 2.8237752569850159};
    EXPECT_EQ(quat_from_rpy(rpy)[0], -0.18596644227035561);
    EXPECT_EQ(quat_from_urdf_rpy(rpy)[0], -0.18596644227035558);

    const Vec3 negative_zero_roll{-0.0, 0.0, 0.0};
    EXPECT_FALSE(std::signbit(quat_from_rpy(negative_zero_roll)[0]));
    EXPECT_TRUE(std::signbit(quat_from_urdf_rpy(negative_zero_roll)[0]));
}

}  // namespace
