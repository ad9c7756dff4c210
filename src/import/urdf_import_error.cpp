/*
 * Turns each import error and warning into the message a user reads by visiting the variant with
 * one overload per alternative. Link and joint names are wrapped in double quotes, root names are
 * joined into one list, and paths pass through lossy_utf8 before they are printed.
 */
#include "import/urdf_import_error.hpp"

#include "core/json/json_number.hpp"
#include "core/paths.hpp"

namespace kalder {
namespace {

// No escaping: a quote inside the name prints as it is.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Names are separated by a comma and a space, with none before the first: base and arm give "base,
// arm", and an empty list gives empty text.
std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) {
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

struct ErrorText {
    // Io and Parse put the path the caller gave before the message.
    std::string operator()(const urdf_error::Io& e) const { return lossy_utf8(e.path) + ": " + e.message; }
    std::string operator()(const urdf_error::Parse& e) const { return lossy_utf8(e.path) + ": " + e.message; }
    std::string operator()(const urdf_error::UnsupportedJoint& e) const {
        return "joint " + quoted(e.joint) + ": " + e.kind + " joints are not supported";
    }
    std::string operator()(const urdf_error::MissingLink& e) const {
        return "joint " + quoted(e.joint) + " refers to missing link " + quoted(e.link);
    }
    std::string operator()(const urdf_error::NoRoot&) const { return "no root link: every link is a child"; }
    std::string operator()(const urdf_error::SeveralRoots& e) const {
        return "more than one root link: " + joined(e.names);
    }
    std::string operator()(const urdf_error::Validation& e) const { return e.issue.message; }
    // IdsExhausted supplies its own text.
    std::string operator()(const IdsExhausted& e) const { return e.message(); }
};

struct WarningText {
    std::string operator()(const urdf_warning::MimicDropped& w) const {
        return "joint " + quoted(w.joint) + ": <mimic joint=" + quoted(w.mimic_joint) +
               "> dropped (no mimic joints yet)";
    }
    std::string operator()(const urdf_warning::SafetyControllerDropped& w) const {
        return "joint " + quoted(w.joint) + ": <safety_controller> dropped";
    }
    std::string operator()(const urdf_warning::NonUniformScale& w) const {
        // Example: a scale of 1 1 2 reports 2 as the value used for every axis.
        return "link " + quoted(w.link) + ": " + w.filename + " has a non-uniform scale; " + plain_f64_text(w.used) +
               " used for every axis";
    }
    std::string operator()(const urdf_warning::VisualDropped& w) const {
        return "link " + quoted(w.link) + ": a " + w.kind + " visual was dropped (visuals are meshes)";
    }
    std::string operator()(const urdf_warning::CollisionDropped& w) const {
        return "link " + quoted(w.link) + ": a " + w.kind + " collision was dropped beside its collision meshes";
    }
    std::string operator()(const urdf_warning::NoInertial& w) const {
        return "link " + quoted(w.link) + " has no <inertial>; assign a material so one can be computed";
    }
    std::string operator()(const urdf_warning::PackageNotFound& w) const {
        // The path is the one the import used instead, so the user sees which file was tried.
        return "package://" + w.package + " not found; used " + lossy_utf8(w.path);
    }
    std::string operator()(const urdf_warning::MeshNotFound& w) const {
        return "link " + quoted(w.link) + ": " + w.filename + " not found at " + lossy_utf8(w.path);
    }
};

}  // namespace

std::string fmt_urdf_import_error(const UrdfImportError& error) { return std::visit(ErrorText{}, error); }

std::string fmt_urdf_import_warning(const UrdfImportWarning& warning) { return std::visit(WarningText{}, warning); }

}  // namespace kalder
