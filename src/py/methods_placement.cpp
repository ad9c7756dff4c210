// The edits that move things: where a geom sits on its link, what a joint is
// and where its frame lies, which link a part hangs from and which link is
// the root: set_geom_pose, set_joint, move_joint_frame, reparent, set_root.
// Every one holds the document exclusively and goes through the one edit
// road (edit_apply.hpp).
#include <utility>

#include "py/edit_apply.hpp"
#include "py/method.hpp"
#include "py/py_values.hpp"
#include "py/robot_methods.hpp"

namespace kalder::methods {
namespace {

// LinkArg and GeomArg convert the two ids; this body does not check that the geom belongs to the
// link before building the edit.
struct set_geom_pose : RobotMethod<"set_geom_pose", Access::Exclusive,
                                   Params<Required<"link", LinkArg>, Required<"geom", GeomArg>,
                                          Required<"pose", arg::Object>>> {
    static constexpr const char* doc = "`SetGeomPose`: the geom in the link frame.";
    static PyResult<PyRef> body(Robot& document, LinkId link, GeomId geom, PyObject* pose_object) {
        // The pose is converted first, errors labelled pose, so a malformed pose returns with the
        // document unchanged.
        auto pose = pose_arg(pose_object, "pose");
        if (!pose) return forward_error(pose);
        return apply_edit_returning_none(document, SetGeomPose{link, geom, *pose});
    }
};

struct set_joint : RobotMethod<"set_joint", Access::Exclusive,
                               Params<Required<"joint", JointArg>, Required<"value", arg::Object>>> {
    static constexpr const char* doc =
        "`SetJoint`: replaces everything about the joint except its\n"
        "endpoints \u2014 `parent` / `child` in the dict are ignored.";
    static PyResult<PyRef> body(Robot& document, JointId joint, PyObject* value) {
        // joint_arg reads the whole joint description before SetJoint is built; a conversion error
        // returns with no edit applied.
        auto read = joint_arg(value);
        if (!read) return forward_error(read);
        return apply_edit_returning_none(document, SetJoint{joint, std::move(*read)});
    }
};

struct move_joint_frame : RobotMethod<"move_joint_frame", Access::Exclusive,
                                      Params<Required<"joint", JointArg>, Required<"origin", arg::Object>,
                                             Required<"axis", arg::Floats<3>>>> {
    static constexpr const char* doc = "`MoveJointFrame`: the pivot moves, nothing in the world does.";
    // axis arrives already converted as three floats by arg::Floats<3>, while origin is a Python
    // object converted below by pose_arg.
    static PyResult<PyRef> body(Robot& document, JointId joint, PyObject* origin_object, Vec3 axis) {
        auto origin = pose_arg(origin_object, "origin");
        if (!origin) return forward_error(origin);
        // The axis is passed as given, neither normalised nor checked for zero length in this
        // body.
        return apply_edit_returning_none(document, MoveJointFrame{joint, *origin, axis});
    }
};

struct reparent : RobotMethod<"reparent", Access::Exclusive,
                              Params<Required<"link", LinkArg>, Required<"new_parent", LinkArg>,
                                     KeywordOnly<"keep_world_pose", arg::Or<arg::Bool, false>>>> {
    static constexpr const char* doc =
        "`Reparent`: hangs `link` (with its subtree) under `new_parent`. With\n"
        "`keep_world_pose` the joint origin is rewritten so nothing moves at\n"
        "`q = 0`; without it the origin is kept and the part jumps.";
    // keep_world_pose is keyword-only and false by default: reparent(a, b) keeps the joint origin,
    // reparent(a, b, keep_world_pose=True) asks the edit to rewrite it.
    static PyResult<PyRef> body(Robot& document, LinkId link, LinkId new_parent, bool keep_world_pose) {
        // Neither link id is checked here; both, with the flag, go straight into the Reparent
        // edit.
        return apply_edit_returning_none(document, Reparent{link, new_parent, keep_world_pose});
    }
};

struct set_root : RobotMethod<"set_root", Access::Exclusive, Params<Required<"link", LinkArg>>> {
    static constexpr const char* doc =
        "`SetRoot`: reverses the fixed joints on the path; refuses a movable\n"
        "one.";
    static PyResult<PyRef> body(Robot& document, LinkId link) {
        // No lookup in this body; any refusal, such as a movable joint on the path, comes from the
        // SetRoot edit.
        return apply_edit_returning_none(document, SetRoot{link});
    }
};

}  // namespace

std::span<const PyMethodDef> placement_methods() {
    // One row per placement method, in this order.
    return method_rows<set_geom_pose, set_joint, move_joint_frame, reparent, set_root>();
}

}  // namespace kalder::methods
