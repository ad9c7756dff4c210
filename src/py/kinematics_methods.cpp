/*
 * Serves the kinematics queries on a read-only robot. fk reads a Python dict of joint values,
 * refuses ids the robot lacks, and returns every link's world pose. origin_for_world checks the
 * link, reads the target pose and returns the matching joint origin, or None.
 */
#include "py/kinematics_methods.hpp"

#include "core/command_error.hpp"
#include "py/convert.hpp"
#include "py/dict_items.hpp"
#include "values/doc_write.hpp"
#include "py/edit_apply.hpp"
#include "py/method_results.hpp"
#include "py/py_values.hpp"

namespace kalder::methods {
namespace {

// Accepts only a dict or a subclass of it. Each key converts to a u32 id and each value to a
// float, and every failure carries the note naming "q". insert_or_assign lets a later key that
// converts to the same id overwrite the earlier value.
PyResult<JointValues> joint_values_arg(PyObject* object) {
    if (!PyDict_Check(object)) return fail(conversion_error(not_an_instance(object, "dict"), "q"));
    JointValues values;
    auto read = for_each_dict_item(object, [&](PyObject* key, PyObject* value) -> PyResult<void> {
        auto id = extract_u32(key);
        if (!id) return fail(conversion_error(std::move(id.error()), "q"));
        auto number = extract_f64(value);
        if (!number) return fail(conversion_error(std::move(number.error()), "q"));
        values.insert_or_assign(JointId{*id}, *number);
        return {};
    });
    if (!read) return fail(std::move(read.error()));
    return values;
}

}  // namespace

PyResult<PyRef> fk(const Robot& robot, PyObject* q_object) {
    auto q = joint_values_arg(q_object);
    if (!q) return fail(std::move(q.error()));
    // Every id is checked before any computation, so an unknown joint raises the UnknownId edit
    // error instead of being ignored.
    for (const auto& [id, _] : *q) {
        if (!robot.joints.contains(id)) {
            return fail(edit_error_to_py(CommandError::unknown_id("joint", to_string(id))));
        }
    }
    return id_map_to_py(forward_kinematics(robot, *q), pose_to_value);
}

PyResult<PyRef> origin_for_world(const Robot& robot, LinkId link, PyObject* world) {
    // The link is checked before `world` is looked at.
    if (auto known = require_link(robot, link); !known) return fail(std::move(known.error()));
    auto pose = pose_arg(world, "world");
    if (!pose) return fail(std::move(pose.error()));
    const auto origin = origin_for_world_of(robot, link, *pose);
    // No origin (the root, per the doc) is returned as None, not as an error.
    if (!origin) return PyRef::none();
    return doc_value_result(pose_to_value(*origin));
}

}  // namespace kalder::methods
