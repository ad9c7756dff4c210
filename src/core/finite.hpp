// Whether the numbers of a record are finite (no NaN, no infinity).
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

#include "core/pose.hpp"

namespace kalder {

inline bool is_finite(double value) { return std::isfinite(value); }

template <class T, std::size_t N>
bool all_finite(const std::array<T, N>& values) {
    for (T value : values)
        if (!std::isfinite(value)) return false;
    return true;
}

inline bool is_finite(const Pose& pose) { return all_finite(pose.t) && all_finite(pose.r); }

}  // namespace kalder
