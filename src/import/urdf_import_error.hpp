// Why a URDF import failed, and what it dropped: each with its message.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "core/ids.hpp"
#include "core/validation_issue.hpp"

namespace kalder {

namespace urdf_error {
struct Io {
    std::string path;  // as the caller gave it
    std::string message;
};
struct Parse {
    std::string path;  // as the caller gave it
    std::string message;
};
struct UnsupportedJoint {
    std::string joint;
    std::string kind;  // "floating", "planar" or "spherical"
};
struct MissingLink {
    std::string joint;
    std::string link;
};
struct NoRoot {};
struct SeveralRoots {
    std::vector<std::string> names;
};
struct Validation {
    ValidationIssue issue;
};
}  // namespace urdf_error

using UrdfImportError =
    std::variant<urdf_error::Io, urdf_error::Parse, urdf_error::UnsupportedJoint, urdf_error::MissingLink,
                 urdf_error::NoRoot, urdf_error::SeveralRoots, urdf_error::Validation, IdsExhausted>;

namespace urdf_warning {
struct MimicDropped {
    std::string joint;
    std::string mimic_joint;
};
struct SafetyControllerDropped {
    std::string joint;
};
struct NonUniformScale {
    std::string link;
    std::string filename;  // as written
    double used = 0.0;
};
struct VisualDropped {
    std::string link;
    std::string kind;  // "box", "cylinder", "capsule" or "sphere"
};
struct CollisionDropped {
    std::string link;
    std::string kind;
};
struct NoInertial {
    std::string link;
};
struct PackageNotFound {
    std::string package;
    std::string path;  // the path used instead
};
struct MeshNotFound {
    std::string link;
    std::string filename;  // as written
    std::string path;      // as resolved
};
}  // namespace urdf_warning

using UrdfImportWarning =
    std::variant<urdf_warning::MimicDropped, urdf_warning::SafetyControllerDropped, urdf_warning::NonUniformScale,
                 urdf_warning::VisualDropped, urdf_warning::CollisionDropped, urdf_warning::NoInertial,
                 urdf_warning::PackageNotFound, urdf_warning::MeshNotFound>;

// The messages users see; paths are shown lossily.
std::string fmt_urdf_import_error(const UrdfImportError& error);
std::string fmt_urdf_import_warning(const UrdfImportWarning& warning);

}  // namespace kalder
