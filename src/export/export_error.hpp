// One reason why a document cannot be exported. An export collects every
// reason it meets and reports them together; message() is each one's line.
#pragma once

#include <string>
#include <variant>

#include "core/ids.hpp"
#include "core/inertial_error.hpp"
#include "core/validation_issue.hpp"

namespace kalder {

struct ExportError {
    // The document breaks one of its invariants.
    struct Validation {
        ValidationIssue issue;
        friend bool operator==(const Validation&, const Validation&) = default;
    };
    // A link's mass properties cannot be computed or are unsound.
    struct InertialRefused {
        std::string link;  // the link's name
        LinkId link_id;
        InertialError error;
        friend bool operator==(const InertialRefused&, const InertialRefused&) = default;
    };
    // A link below a moving joint has no mass for the simulator to move.
    struct NoMass {
        std::string link;
        LinkId link_id;
        friend bool operator==(const NoMass&, const NoMass&) = default;
    };
    // A mesh file that could not be read; `label` is the asset's path bytes.
    struct MeshLoad {
        std::string label;
        std::string message;
        MeshId mesh;
        friend bool operator==(const MeshLoad&, const MeshLoad&) = default;
    };
    // A mesh whose convex hull could not be built.
    struct MeshHull {
        std::string label;
        std::string message;
        MeshId mesh;
        friend bool operator==(const MeshHull&, const MeshHull&) = default;
    };
    // A collision policy the export cannot write yet; `what` names it.
    struct Unsupported {
        std::string link;
        LinkId link_id;
        std::string what;
        friend bool operator==(const Unsupported&, const Unsupported&) = default;
    };

    using Detail = std::variant<Validation, InertialRefused, NoMass, MeshLoad, MeshHull, Unsupported>;
    Detail detail;

    // The user's line; mesh labels are shown with invalid UTF-8 replaced.
    std::string message() const;
    // Same variant and every field equal, ids included.
    friend bool operator==(const ExportError&, const ExportError&) = default;
};

}  // namespace kalder
