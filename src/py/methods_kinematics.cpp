// The methods of kinematics: fk and origin_for_world.
#include "core/command_error.hpp"
#include "core/fk.hpp"
#include "py/convert.hpp"
#include "py/dict_items.hpp"
#include "py/edit_apply.hpp"
#include "py/method.hpp"
#include "py/method_results.hpp"
#include "py/py_values.hpp"
#include "py/robot_methods.hpp"
#include "values/doc_write.hpp"

namespace kalder::methods {
namespace {

// `q`: a dict (or dict subclass) from joint id to a number. Keys take the id
// conversion, values the interpreter's float conversion (NaN and the
// infinities pass), and their failures carry the note naming `q`. A dict
// changed by Python code that such a conversion runs is refused with
// RuntimeError as Python's own iteration refuses it, without the note: the
// caller's argument was fine when it was passed.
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
    if (!read) return forward_error(read);
    return values;
}

struct fk : RobotMethod<"fk", Access::Shared, Params<Required<"q", arg::Object>>> {
    static constexpr const char* doc =
        "Forward kinematics: the world pose of every link for the joint values\n"
        "`q` (`{joint id: radians or meters}`, missing joints at zero), as\n"
        "`{link id: pose}`.";
    static PyResult<PyRef> body(const Robot& robot, PyObject* q_object) {
        auto q = joint_values_arg(q_object);
        if (!q) return forward_error(q);
        for (const auto& [id, _] : *q) {
            if (!robot.joints.contains(id)) {
                return fail(edit_error_to_py(CommandError::unknown_id("joint", to_string(id))));
            }
        }
        return id_map_to_py(forward_kinematics(robot, *q), pose_to_value);
    }
};

struct origin_for_world : RobotMethod<"origin_for_world", Access::Shared,
                                      Params<Required<"link", LinkArg>, Required<"world", arg::Object>>> {
    static constexpr const char* doc =
        "The joint origin that puts `link` at `world` in the zero\n"
        "configuration \u2014 what to `set_joint` so a part lands where wanted.\n"
        "`None` for the root.";
    static PyResult<PyRef> body(const Robot& robot, LinkId link, PyObject* world) {
        // The link is checked before `world` is looked at.
        if (auto known = require_link(robot, link); !known) return forward_error(known);
        auto pose = pose_arg(world, "world");
        if (!pose) return forward_error(pose);
        const auto origin = origin_for_world_of(robot, link, *pose);
        if (!origin) return PyRef::none();
        return doc_value_result(pose_to_value(*origin));
    }
};

}  // namespace

std::span<const PyMethodDef> kinematics_methods() { return method_rows<fk, origin_for_world>(); }

}  // namespace kalder::methods
