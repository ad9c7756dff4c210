// Bodies of the Robot methods for kinematics: fk and origin_for_world.
#pragma once

#include <Python.h>

#include "core/fk.hpp"
#include "core/robot.hpp"
#include "py/call_frame.hpp"

namespace kalder::methods {

// `q`: a dict (or dict subclass) from joint id to a number, read by the
// body: keys take the id conversion, values the interpreter's float
// conversion (NaN and the infinities pass), and their failures carry the
// note naming `q`. A dict changed by Python code that such a conversion runs
// is refused with RuntimeError as Python's own iteration refuses it, without
// the note: the caller's argument was fine when it was passed.
using FkParams = Params<Required<"q", arg::Object>>;
using OriginForWorldParams = Params<Required<"link", arg::Id<LinkId>>, Required<"world", arg::Object>>;

PyResult<PyRef> fk(const Robot& robot, PyObject* q);
PyResult<PyRef> origin_for_world(const Robot& robot, LinkId link, PyObject* world);

inline constexpr const char* fk_doc =
    "fk($self, q)\n--\n\n"
    "Forward kinematics: the world pose of every link for the joint values\n"
    "`q` (`{joint id: radians or meters}`, missing joints at zero), as\n"
    "`{link id: pose}`.";
inline constexpr const char* origin_for_world_doc =
    "origin_for_world($self, link, world)\n--\n\n"
    "The joint origin that puts `link` at `world` in the zero\n"
    "configuration \u2014 what to `set_joint` so a part lands where wanted.\n"
    "`None` for the root.";

}  // namespace kalder::methods
