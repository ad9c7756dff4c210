// The edit methods that change the shape of the tree: add_link, add_geom,
// remove_link, remove_geom, reparent, set_root, rename_link, rename_joint.
#include <utility>

#include "core/internal_error.hpp"
#include "core/json_number.hpp"
#include "py/edit_apply.hpp"
#include "py/edit_methods.hpp"
#include "py/mesh_registration.hpp"
#include "py/py_values.hpp"

namespace kalder::edit_methods {
namespace {

// Through the shared rounding: a component beyond the 32-bit range becomes
// an infinity, where a plain cast would be undefined.
Rgba narrowed(const std::array<double, 4>& color) {
    return {narrow_to_f32(color[0]), narrow_to_f32(color[1]), narrow_to_f32(color[2]), narrow_to_f32(color[3])};
}

}  // namespace

PyResult<PyRef> add_link(Robot& document, std::string name, LinkId parent, PyObject* joint_object,
                         std::optional<std::string> mesh, double scale, PyObject* fix_up_object,
                         std::optional<std::string> material) {
    auto joint = joint_arg(joint_object);
    if (!joint) return fail(std::move(joint.error()));
    auto fix_up = parse_fix_up(fix_up_object);
    if (!fix_up) return fail(std::move(fix_up.error()));

    kalder::Link link;  // collision SameAsVisual, inertial Computed without override
    link.name = std::move(name);
    link.material = std::move(material);
    // Every id is taken on the copy, so a refusal anywhere uses up none.
    Robot copy = document;
    if (mesh) {
        auto asset = register_mesh_asset(copy, *mesh, scale, *fix_up);
        if (!asset) return fail(std::move(asset.error()));
        const GeomId geom{allocate_id(copy)};
        link.visuals.push_back(kalder::Geom{.id = geom, .mesh = *asset, .pose = Pose::identity(), .color = {}});
    }
    auto created = apply_to_copy(document, std::move(copy), AddLink{parent, std::move(*joint), std::move(link)});
    if (!created) return fail(std::move(created.error()));
    if (!*created) throw InternalError("AddLink returns the link it created");
    return uint_to_py((*created)->value);
}

PyResult<PyRef> add_geom(Robot& document, LinkId link, MeshId mesh, PyObject* pose_object,
                         std::optional<std::array<double, 4>> color) {
    auto given_pose = optional_value_arg(pose_object, "pose", pose_from_value);
    if (!given_pose) return fail(std::move(given_pose.error()));
    const Pose pose = given_pose->value_or(Pose::identity());
    std::optional<Rgba> rgba;
    if (color) rgba = narrowed(*color);

    Robot copy = document;
    const GeomId geom{allocate_id(copy)};
    auto added = apply_to_copy(document, std::move(copy),
                               AddGeom{link, kalder::Geom{.id = geom, .mesh = mesh, .pose = pose, .color = rgba}});
    if (!added) return fail(std::move(added.error()));
    return uint_to_py(geom.value);
}

PyResult<PyRef> remove_link(Robot& document, LinkId link) { return apply_edit_returning_none(document, RemoveLink{link}); }

PyResult<PyRef> rename_link(Robot& document, LinkId link, std::string name) {
    return apply_edit_returning_none(document, RenameLink{link, std::move(name)});
}

PyResult<PyRef> rename_joint(Robot& document, JointId joint, std::string name) {
    return apply_edit_returning_none(document, RenameJoint{joint, std::move(name)});
}

PyResult<PyRef> remove_geom(Robot& document, LinkId link, GeomId geom) {
    return apply_edit_returning_none(document, RemoveGeom{link, geom});
}

PyResult<PyRef> reparent(Robot& document, LinkId link, LinkId new_parent, bool keep_world_pose) {
    return apply_edit_returning_none(document, Reparent{link, new_parent, keep_world_pose});
}

PyResult<PyRef> set_root(Robot& document, LinkId link) { return apply_edit_returning_none(document, SetRoot{link}); }

}  // namespace kalder::edit_methods
