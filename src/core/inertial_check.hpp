// Whether a body's mass properties are physically sound.
#pragma once

#include <array>
#include <vector>

#include "core/inertial.hpp"
#include "core/inertial_error.hpp"

namespace kalder {

// The eigenvalues of an inertia tensor (row-major) by cyclic Jacobi
// rotations, ascending in the IEEE total order.
std::array<double, 3> principal_moments(const Inertia& inertia);

// Every finding, empty when sound: a mass that is not positive and finite,
// then at most one of a non-finite value, an asymmetric tensor, a tensor that
// is not positive-definite, or moments that break the triangle inequality.
// Tolerances are relative to the largest inertia term.
std::vector<InertialError> check_inertial(const MassProperties& body);

}  // namespace kalder
