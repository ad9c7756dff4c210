// Why a link's mass properties cannot be computed, or are physically unsound.
// Each variant keeps its data; message() is the text the user reads.
#pragma once

#include <array>
#include <string>
#include <variant>

#include "core/ids.hpp"

namespace kalder {

struct InertialError {
    struct NoDensity {
        friend bool operator==(const NoDensity&, const NoDensity&) = default;
    };
    struct MissingMaterial {
        std::string name;
        friend bool operator==(const MissingMaterial&, const MissingMaterial&) = default;
    };
    struct MeshNotLoaded {
        GeomId geom;
        MeshId mesh;
        friend bool operator==(const MeshNotLoaded&, const MeshNotLoaded&) = default;
    };
    struct MeshNotClosed {
        GeomId geom;
        friend bool operator==(const MeshNotClosed&, const MeshNotClosed&) = default;
    };
    struct NoVolume {
        friend bool operator==(const NoVolume&, const NoVolume&) = default;
    };
    struct NonPositiveMass {
        double mass = 0.0;
        friend bool operator==(const NonPositiveMass&, const NonPositiveMass&) = default;
    };
    struct NonFinite {
        friend bool operator==(const NonFinite&, const NonFinite&) = default;
    };
    struct NotSymmetric {
        friend bool operator==(const NotSymmetric&, const NotSymmetric&) = default;
    };
    // Principal moments in ascending order.
    struct NotPositiveDefinite {
        std::array<double, 3> moments{};
        friend bool operator==(const NotPositiveDefinite&, const NotPositiveDefinite&) = default;
    };
    struct TriangleInequality {
        std::array<double, 3> moments{};
        friend bool operator==(const TriangleInequality&, const TriangleInequality&) = default;
    };

    // The variant index is the error's number.
    using Detail = std::variant<NoDensity, MissingMaterial, MeshNotLoaded, MeshNotClosed, NoVolume,
                                NonPositiveMass, NonFinite, NotSymmetric, NotPositiveDefinite,
                                TriangleInequality>;
    Detail detail;

    std::string message() const;
    friend bool operator==(const InertialError&, const InertialError&) = default;
};

// A moment as the messages show it: exactly three decimals ("0.000",
// "1.250"), NaN and the infinities as "NaN", "inf", "-inf".
std::string moment_text(double value);

}  // namespace kalder
