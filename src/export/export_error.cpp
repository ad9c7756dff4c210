/*
 * Turns each export refusal into its user-facing line by visiting the detail variant with one
 * lambda per alternative. Link refusals begin with the quoted link name, and both robot-name cases
 * share one line format, with the name escaped after invalid UTF-8 is replaced.
 */
#include "export/export_error.hpp"

#include "base/overloaded.hpp"
#include "base/text.hpp"
#include "core/json/json_messages.hpp"

namespace kalder {
namespace {

std::string robot_name_line(const std::string& name, std::string_view why) {
    return "robot name " + quoted_escaped(lossy_utf8(name)) + " " + std::string(why);
}

// The link name is inserted as is, with no escaping.
std::string link_prefix(const std::string& link) { return "link \"" + link + "\""; }

}  // namespace

std::string ExportError::message() const {
    return std::visit(
        Overloaded{
            [](const Validation& e) { return e.issue.message; },
            [](const InertialRefused& e) { return link_prefix(e.link) + ": " + e.error.message(); },
            [](const NoMass& e) {
                return link_prefix(e.link) + " moves but has no mass (add a mesh, a material, or an override)";
            },
            [](const MeshLoad& e) { return e.text(); },
            [](const MeshHull& e) { return mesh_failure_line(e.label, e.message); },
            [](const Unsupported& e) { return link_prefix(e.link) + ": " + e.what + " is not supported yet"; },
            [](const MjcfNameTaken& e) {
                // For example, what "link" and name "world" give: link "world": MJCF keeps this
                // name for its own world body; rename the link to export MJCF.
                return e.what + " \"" + e.name + "\": MJCF keeps this name for its own " +
                       (e.what == "link" ? "world body" : "floating base joint") + "; rename the " + e.what +
                       " to export MJCF";
            },
            [](const MjcfMesh& e) { return "mesh file meshes/" + e.name + ".stl " + e.what; },
            [](const MjcfRefused& e) { return link_prefix(e.link) + ": " + e.what; },
            [](const UnusableName& e) { return robot_name_line(e.name, "cannot be used as a file name"); },
            [](const NameNotXml& e) { return robot_name_line(e.name, "cannot be written in XML"); },
        },
        detail);
}

}  // namespace kalder
