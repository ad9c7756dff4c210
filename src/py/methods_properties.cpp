// The edit methods that change properties of what the document holds:
// set_geom_pose, set_joint, move_joint_frame, set_link_material,
// upsert_material, remove_material, set_inertial, set_collision.
#include <utility>

#include "py/edit_apply.hpp"
#include "py/edit_methods.hpp"
#include "py/py_values.hpp"

namespace kalder::edit_methods {

// The pose is read first with the label "pose", and a failed read returns before the edit is made.
// That way a malformed pose never reaches the document.
PyResult<PyRef> set_geom_pose(Robot& document, LinkId link, GeomId geom, PyObject* pose_object) {
    auto pose = pose_arg(pose_object, "pose");
    if (!pose) return fail(std::move(pose.error()));
    return apply_edit_returning_none(document, SetGeomPose{link, geom, *pose});
}

// Unlike the pose readers, joint_arg takes no label. Its error is passed on as it comes, and the
// edit then takes ownership of the read joint value.
PyResult<PyRef> set_joint(Robot& document, JointId joint, PyObject* value) {
    auto read = joint_arg(value);
    if (!read) return fail(std::move(read.error()));
    return apply_edit_returning_none(document, SetJoint{joint, std::move(*read)});
}

// Only the origin needs converting. The axis arrives already typed as a Vec3 and goes into the
// edit unchecked here.
PyResult<PyRef> move_joint_frame(Robot& document, JointId joint, PyObject* origin_object, Vec3 axis) {
    auto origin = pose_arg(origin_object, "origin");
    if (!origin) return fail(std::move(origin.error()));
    return apply_edit_returning_none(document, MoveJointFrame{joint, *origin, axis});
}

// Nothing is converted here. An empty optional is passed into the edit unchanged, as is a named
// material.
PyResult<PyRef> set_link_material(Robot& document, LinkId link, std::optional<std::string> material) {
    return apply_edit_returning_none(document, SetLinkMaterial{link, std::move(material)});
}

// The material object goes through value_arg with material_from_value under the label "material".
// The name is moved into the edit only after that read succeeds.
PyResult<PyRef> upsert_material(Robot& document, std::string name, PyObject* material_object) {
    auto material = value_arg(material_object, "material", material_from_value);
    if (!material) return fail(std::move(material.error()));
    return apply_edit_returning_none(document, UpsertMaterial{std::move(name), *material});
}

PyResult<PyRef> remove_material(Robot& document, std::string name) {
    return apply_edit_returning_none(document, RemoveMaterial{std::move(name)});
}

PyResult<PyRef> set_inertial(Robot& document, LinkId link, PyObject* spec_object) {
    auto spec = value_arg(spec_object, "inertial", inertial_spec_from_value);
    if (!spec) return fail(std::move(spec.error()));
    return apply_edit_returning_none(document, SetInertial{link, std::move(*spec)});
}

// This has the same shape as set_inertial: convert with a labelled value_arg, stop on failure,
// then move the policy into the edit.
PyResult<PyRef> set_collision(Robot& document, LinkId link, PyObject* policy_object) {
    auto policy = value_arg(policy_object, "collision", collision_policy_from_value);
    if (!policy) return fail(std::move(policy.error()));
    return apply_edit_returning_none(document, SetCollision{link, std::move(*policy)});
}

}  // namespace kalder::edit_methods
