#include "base/f32.hpp"

#include <cmath>
#include <limits>

namespace kalder {

float narrow_to_f32(double value) {
    constexpr double largest = std::numeric_limits<float>::max();
    // Halfway between the largest float and the next power of two: from
    // there on (ties to even, the largest float being odd) the result is infinite.
    constexpr double overflow_from = largest + 0x1p103;
    if (std::isfinite(value) && std::fabs(value) > largest) {
        float magnitude = std::fabs(value) >= overflow_from ? std::numeric_limits<float>::infinity()
                                                            : std::numeric_limits<float>::max();
        return std::signbit(value) ? -magnitude : magnitude;
    }
    return static_cast<float>(value);
}

}  // namespace kalder
