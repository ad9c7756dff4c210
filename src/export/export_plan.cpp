#include "export/export_plan.hpp"

#include <cmath>

#include "core/fk.hpp"
#include "core/inertial_check.hpp"
#include "core/validate.hpp"
#include "export/mjcf_writer.hpp"
#include "export/mujoco_limits.hpp"
#include "export/resolve.hpp"
#include "export/xml_writer.hpp"

namespace kalder {
namespace {

// The file names of an export begin with the document's name: a name that
// is no plain file name would write outside the export directory or fail
// half-way through.
bool is_usable_file_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// The name also goes into the MJCF and URDF files. A NUL byte, which XML
// cannot hold either, is reported once, as no file name.
bool is_xml_text_but_nul(std::string_view name) {
    std::string rest(name);
    std::erase(rest, '\0');
    return is_xml_text(rest);
}

// The link's mass properties as exported, adding the reasons they are
// refused; absent when the link has no mass.
std::optional<MassProperties> link_inertial(LinkId id, const Link& link, const LoadedMeshes& meshes,
                                            const MaterialMap& materials, std::vector<ExportError>& reasons) {
    auto computed = link_mass_properties(link, meshes, materials);
    if (!computed) {
        // Without geoms there is nothing for a density to weigh.
        const bool massless = std::holds_alternative<InertialError::NoDensity>(computed.error().detail) &&
                              link.visuals.empty();
        if (!massless) reasons.push_back({ExportError::InertialRefused{link.name, id, computed.error()}});
        return std::nullopt;
    }
    const MassProperties& effective = computed->effective;
    if (!(effective.mass > 0.0 || std::isnan(effective.mass))) return std::nullopt;
    for (InertialError& finding : check_inertial(effective)) {
        reasons.push_back({ExportError::InertialRefused{link.name, id, std::move(finding)}});
    }
    return effective;
}

// The MJCF writer makes a root link called "world" MuJoCo's world body
// itself, which it can be only while it does not float; any other link of
// that name, and a joint called as the floating base's, would clash.
void add_mjcf_name_clashes(const Link& link, const Joint* parent_joint, bool floating_base,
                           std::vector<ExportError>& reasons) {
    if (link.name == mjcf_world_name && (parent_joint || floating_base)) {
        reasons.push_back({ExportError::MjcfNameTaken{"link", link.name}});
    }
    if (parent_joint && floating_base && parent_joint->name == mjcf_floating_joint_name) {
        reasons.push_back({ExportError::MjcfNameTaken{"joint", parent_joint->name}});
    }
}

// What MuJoCo would refuse of a link the export's own checks let pass; its
// mass properties only when those checks found nothing wrong with them and
// the file writes them (the world body's are not).
void add_mujoco_link_refusals(LinkId id, const ExportLink& link, bool moves, bool check_mass,
                              std::vector<ExportError>& reasons) {
    add_mujoco_primitive_refusals(id, link.name, link.collisions, reasons);
    if (!link.inertial || !check_mass) return;
    if (auto what = mujoco_inertial_refusal(*link.inertial, moves)) {
        reasons.push_back({ExportError::MjcfRefused{link.name, id, std::move(*what)}});
    }
}

// Each mesh the store could not read is one MeshLoad reason.
void append_mesh_failures(std::vector<ExportError>& to, std::span<const MeshLoadFailure> from) {
    for (const MeshLoadFailure& failure : from) to.push_back({failure});
}

}  // namespace

std::expected<ExportModel, std::vector<ExportError>> plan_export(const Robot& robot, const MeshStore& store,
                                                                 const ExportOptions& options) {
    const bool floating_base = options.floating_base;
    const bool writes_mjcf = options.format != ExportFormat::Urdf;
    std::vector<ExportError> reasons;
    if (!is_usable_file_name(robot.name)) reasons.push_back({ExportError::UnusableName{robot.name}});
    if (!is_xml_text_but_nul(robot.name)) reasons.push_back({ExportError::NameNotXml{robot.name}});
    const std::vector<ValidationIssue> issues = validation_errors(robot);
    if (!issues.empty()) {
        for (const ValidationIssue& issue : issues) reasons.push_back({ExportError::Validation{issue}});
        append_mesh_failures(reasons, store.failures);
        return std::unexpected(std::move(reasons));
    }

    ExportModel model{robot.name, {}, {}, {}, floating_base};
    const MeshNames names = export_mesh_names(robot);
    Resolution resolution{robot, names, store.meshes, model.meshes, reasons};
    const std::vector<LinkId> order = subtree_of(robot, robot.root);
    std::map<LinkId, std::size_t> position;
    // Each link's parent joint, found once rather than by a search of every
    // joint per link, which a long chain of links would make quadratic.
    const ParentJointIndex parent_joint = parent_joint_index(robot);
    for (LinkId id : order) {
        const Link& link = robot.links.at(id);
        position.emplace(id, model.links.size());
        const auto parent = parent_joint.find(id);
        const Joint* joint = parent == parent_joint.end() ? nullptr : &robot.joints.at(parent->second);
        const bool moves = joint ? joint->kind != JointKind::Fixed : floating_base;
        if (writes_mjcf) add_mjcf_name_clashes(link, joint, floating_base, reasons);

        ExportLink exported{std::nullopt, link.name, resolve_mesh_geoms(link.visuals, resolution), {}};
        exported.collisions = resolve_collisions(id, link, exported.visuals, resolution);
        const std::size_t earlier_reasons = reasons.size();
        exported.inertial = link_inertial(id, link, store.meshes, robot.materials, reasons);
        const bool mass_refused = reasons.size() > earlier_reasons;
        // A link whose mass could not be weighed is refused for that alone,
        // not also as one without mass.
        if (!exported.inertial && !mass_refused && moves) reasons.push_back({ExportError::NoMass{link.name, id}});
        if (writes_mjcf) {
            const bool world_body = id == robot.root && link.name == mjcf_world_name && !floating_base;
            add_mujoco_link_refusals(id, exported, moves, !mass_refused && !world_body, reasons);
        }
        if (joint) {
            model.joints.push_back({joint->limits, joint->name, position.at(joint->parent), model.links.size(),
                                    joint->origin, unit_axis(joint->axis), joint->dynamics, joint->kind});
        }
        model.links.push_back(std::move(exported));
    }
    if (writes_mjcf) add_mujoco_mesh_refusals(model, reasons);
    if (!reasons.empty() || !store.failures.empty()) {
        append_mesh_failures(reasons, store.failures);
        return std::unexpected(std::move(reasons));
    }
    return model;
}

std::string export_refusal_message(std::span<const ExportError> reasons) {
    std::string text;
    for (const ExportError& reason : reasons) {
        if (!text.empty()) text += '\n';
        text += "cannot export: ";
        text += reason.message();
    }
    return text;
}

}  // namespace kalder
