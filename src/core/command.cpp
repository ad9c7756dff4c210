/*
 * Applies one edit command to a robot: std::visit hands the moved command to the change overload
 * for its type, which finds the records it touches by id and edits them in place or refuses.
 * AddLink yields the new link's id and the others an EditOutcome, which as_result turns into the
 * same CommandResult. Only after a change succeeds is the whole document validated, and its first
 * issue becomes an InvalidDocument refusal.
 */
#include "core/command.hpp"

#include <algorithm>
#include <type_traits>

#include "base/expected.hpp"
#include "core/restructure.hpp"
#include "core/validate.hpp"

namespace kalder {

namespace {

CommandResult as_result(CommandResult result) { return result; }

// An EditOutcome carries no value, so its success becomes an empty optional: only AddLink reports
// an id.
CommandResult as_result(EditOutcome outcome) {
    if (!outcome) return forward_error(outcome);
    return std::nullopt;
}

// Matches by Geom::id and takes the first visual with that id; a miss is an UnknownId refusal
// naming the geom.
std::expected<std::vector<Geom>::iterator, CommandError> find_visual(Link& link, GeomId geom) {
    auto it = std::ranges::find(link.visuals, geom, &Geom::id);
    if (it == link.visuals.end()) return std::unexpected(CommandError::unknown_id("geom", to_string(geom)));
    return it;
}

// Runs `change` on the record once it is found; `change` may refuse in turn.
template <class Record, class Change>
EditOutcome on_found(std::expected<Record*, CommandError> record, Change&& change) {
    if (!record) return forward_error(record);
    // A change that returns nothing cannot refuse, so success follows its run; one returning an
    // EditOutcome passes its own refusal on.
    if constexpr (std::is_void_v<std::invoke_result_t<Change, Record&>>) {
        change(**record);
        return {};
    } else {
        return change(**record);
    }
}

CommandResult change(Robot& robot, AddLink&& c) {
    // The parent is checked before either id is allocated, so an unknown parent leaves the robot
    // untouched.
    if (auto found = find_link(robot, c.parent); !found) return forward_error(found);
    // The link takes the lower id, its joint the next one.
    const auto link_number = allocate_id(robot);
    if (!link_number) return std::unexpected(CommandError::ids_exhausted(link_number.error()));
    const auto joint_number = allocate_id(robot);
    if (!joint_number) return std::unexpected(CommandError::ids_exhausted(joint_number.error()));
    const LinkId link_id{*link_number};
    const JointId joint_id{*joint_number};
    // The endpoints the caller put in the joint are replaced: the joint always runs from the given
    // parent to the new link.
    c.joint.parent = c.parent;
    c.joint.child = link_id;
    robot.links.emplace(link_id, std::move(c.link));
    robot.joints.emplace(joint_id, std::move(c.joint));
    return link_id;
}

EditOutcome change(Robot& robot, RemoveLink&& c) { return remove_link(robot, c.link); }

EditOutcome change(Robot& robot, RenameLink&& c) {
    return on_found(find_link_mut(robot, c.link), [&](Link& link) { link.name = std::move(c.name); });
}

EditOutcome change(Robot& robot, RenameJoint&& c) {
    return on_found(find_joint_mut(robot, c.joint), [&](Joint& joint) { joint.name = std::move(c.name); });
}

EditOutcome change(Robot& robot, AddGeom&& c) {
    return on_found(find_link_mut(robot, c.link), [&](Link& link) { link.visuals.push_back(std::move(c.geom)); });
}

// Only the visuals are searched: collision meshes change through SetCollision.
EditOutcome change(Robot& robot, RemoveGeom&& c) {
    // Erasing through the found iterator removes just that one visual; the link's other visuals
    // keep their order.
    return on_found(find_link_mut(robot, c.link), [&](Link& link) -> EditOutcome {
        auto geom = find_visual(link, c.geom);
        if (!geom) return forward_error(geom);
        link.visuals.erase(*geom);
        return {};
    });
}

EditOutcome change(Robot& robot, SetGeomPose&& c) {
    return on_found(find_link_mut(robot, c.link), [&](Link& link) -> EditOutcome {
        auto geom = find_visual(link, c.geom);
        if (!geom) return forward_error(geom);
        (*geom)->pose = c.pose;
        return {};
    });
}

// The joint keeps its endpoints whatever the value holds.
EditOutcome change(Robot& robot, SetJoint&& c) {
    return on_found(find_joint_mut(robot, c.joint), [&](Joint& joint) {
        joint.name = std::move(c.value.name);
        joint.kind = c.value.kind;
        joint.origin = c.value.origin;
        joint.axis = c.value.axis;
        joint.limits = c.value.limits;
        joint.dynamics = c.value.dynamics;
    });
}

EditOutcome change(Robot& robot, MoveJointFrame&& c) { return move_joint_frame(robot, c.joint, c.origin, c.axis); }

EditOutcome change(Robot& robot, Reparent&& c) { return reparent(robot, c.link, c.new_parent, c.keep_world_pose); }

// An unknown material name is left to validation.
EditOutcome change(Robot& robot, SetLinkMaterial&& c) {
    return on_found(find_link_mut(robot, c.link), [&](Link& link) { link.material = std::move(c.material); });
}

EditOutcome change(Robot& robot, UpsertMaterial&& c) {
    robot.materials.insert_or_assign(std::move(c.name), c.material);
    return {};
}

// Both checks run before the erase, so a refusal leaves the materials unchanged; the link named is
// the first user met in the iteration order of robot.links.
EditOutcome change(Robot& robot, RemoveMaterial&& c) {
    const auto entry = robot.materials.find(c.name);
    if (entry == robot.materials.end()) return std::unexpected(CommandError::unknown_material(c.name));
    for (const auto& [id, link] : robot.links)
        if (link.material == c.name) return std::unexpected(CommandError::material_in_use(c.name, id));
    robot.materials.erase(entry);
    return {};
}

// Unlike UpsertMaterial, this never adds an entry: the mesh id must already be among the assets.
EditOutcome change(Robot& robot, SetAsset&& c) {
    const auto entry = robot.assets.find(c.mesh);
    if (entry == robot.assets.end()) return std::unexpected(CommandError::unknown_id("mesh", to_string(c.mesh)));
    entry->second = std::move(c.asset);
    return {};
}

EditOutcome change(Robot& robot, SetInertial&& c) {
    return on_found(find_link_mut(robot, c.link), [&](Link& link) { link.inertial = std::move(c.spec); });
}

EditOutcome change(Robot& robot, SetCollision&& c) {
    return on_found(find_link_mut(robot, c.link), [&](Link& link) { link.collision = std::move(c.policy); });
}

EditOutcome change(Robot& robot, SetRoot&& c) { return set_root(robot, c.link); }

}  // namespace

// A refusal from the change is returned at once without validation; validation covers the whole
// robot, so a document already invalid before the command also makes it refuse here.
CommandResult apply_command(Robot& robot, Command command) {
    CommandResult result = std::visit(
        [&robot](auto&& c) { return as_result(change(robot, std::move(c))); }, std::move(command));
    if (!result) return result;
    if (auto issue = first_validation_error(robot)) return std::unexpected(CommandError::invalid_document(*issue));
    return result;
}

}  // namespace kalder
