// One reason why a document cannot be exported. An export collects every
// reason it meets and reports them together; message() is each one's line.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "core/ids.hpp"
#include "core/inertial_error.hpp"
#include "core/mesh_load_failure.hpp"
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
    // A mesh file that could not be read: the mesh store's failures, and a
    // mesh the store does not hold ("not loaded").
    using MeshLoad = MeshLoadFailure;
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

    // The document's name, which begins every exported file's name, is no
    // plain file name: empty, "." or "..", or holding "/" or a NUL byte.
    struct UnusableName {
        std::string name;
        friend bool operator==(const UnusableName&, const UnusableName&) = default;
    };

    // The document's name, which the MJCF and URDF files hold, has a
    // character XML cannot hold (a control character, U+FFFE, U+FFFF).
    struct NameNotXml {
        std::string name;
        friend bool operator==(const NameNotXml&, const NameNotXml&) = default;
    };

    // A name the MJCF file cannot hold: MuJoCo's world body is "world", the
    // floating base's joint "root". `what` is "link" or "joint".
    struct MjcfNameTaken {
        std::string what;
        std::string name;
        friend bool operator==(const MjcfNameTaken&, const MjcfNameTaken&) = default;
    };

    // A mesh file MuJoCo would refuse (too few or too many triangles, too
    // few points, flat where it collides). `name` is the file's export
    // name, `what` says why.
    struct MjcfMesh {
        std::string name;
        std::string what;
        friend bool operator==(const MjcfMesh&, const MjcfMesh&) = default;
    };

    // Something of a link that passes the export's own checks but that
    // MuJoCo refuses as the MJCF file writes it (twelve decimals): mass
    // properties, a primitive's size. `what` says why.
    struct MjcfRefused {
        std::string link;
        LinkId link_id;
        std::string what;
        friend bool operator==(const MjcfRefused&, const MjcfRefused&) = default;
    };

    using Detail = std::variant<Validation, InertialRefused, NoMass, MeshLoad, MeshHull, Unsupported, UnusableName,
                                NameNotXml, MjcfNameTaken, MjcfMesh, MjcfRefused>;
    Detail detail;

    // The user's line; mesh labels are shown with invalid UTF-8 replaced.
    std::string message() const;
    // Same variant and every field equal, ids included.
    friend bool operator==(const ExportError&, const ExportError&) = default;
};

}  // namespace kalder
