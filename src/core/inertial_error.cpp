/*
 * Builds the text of inertial errors. message visits the detail variant with one lambda per
 * alternative, and std::visit requires every alternative to be covered. moment_text prints a
 * moment with exactly three decimals, and moments_text joins the three principal moments with
 * commas.
 */
#include "core/inertial_error.hpp"

#include <charconv>
#include <cmath>

#include "base/overloaded.hpp"
#include "core/json/json_number.hpp"

namespace kalder {
namespace {

std::string moments_text(const std::array<double, 3>& moments) {
    return moment_text(moments[0]) + ", " + moment_text(moments[1]) + ", " + moment_text(moments[2]);
}

}  // namespace

std::string moment_text(double value) {
    if (std::isnan(value)) return "NaN";
    // Handled before to_chars so that NaN and the infinities get this file's own spelling.
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // The largest double has 309 integral digits.
    char buffer[400];
    // Fixed notation with precision 3: 1.25 prints as "1.250" and 1e300 prints as 301 digits
    // followed by ".000", which fits the buffer.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    return std::string(buffer, written.ptr);
}

std::string InertialError::message() const {
    return std::visit(
        Overloaded{
            [](const NoDensity&) -> std::string { return "no material and no density override"; },
            [](const MissingMaterial& e) -> std::string { return "unknown material \"" + e.name + "\""; },
            [](const MeshNotLoaded& e) -> std::string {
                return "geom " + to_string(e.geom) + ": mesh " + to_string(e.mesh) + " is not loaded";
            },
            [](const MeshNotClosed& e) -> std::string {
                return "geom " + to_string(e.geom) +
                       ": the mesh is not closed, so its mass properties are meaningless";
            },
            [](const NoVolume&) -> std::string { return "the geoms enclose no volume to scale to the mass"; },
            [](const NonPositiveMass& e) -> std::string { return "mass " + plain_f64_text(e.mass) + " is not positive"; },
            [](const NonFinite&) -> std::string { return "the inertial has a non-finite value"; },
            [](const NotSymmetric&) -> std::string { return "the inertia tensor is not symmetric"; },
            [](const NotPositiveDefinite& e) -> std::string {
                // The moments arrive in ascending order, as principal_moments sorts them.
                return "the inertia tensor is not positive-definite (principal moments " + moments_text(e.moments) +
                       ")";
            },
            [](const TriangleInequality& e) -> std::string {
                return "the principal moments " + moments_text(e.moments) +
                       " violate the triangle inequality (I1 + I2 \u2265 I3)";
            },
        },
        detail);
}

}  // namespace kalder
