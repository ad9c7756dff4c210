// Body of the Robot method that weighs one link under its inertial
// specification, reading every mesh the document references.
#pragma once

#include "core/robot.hpp"
#include "py/call_frame.hpp"

namespace kalder::methods {

using InertialParams = Params<Required<"link", arg::Id<LinkId>>>;

PyResult<PyRef> inertial(const Robot& robot, LinkId link);

inline constexpr const char* inertial_doc =
    "inertial($self, link)\n--\n\n"
    "The link's inertial under its spec \u2014 `(mass, com, inertia)`, the\n"
    "tensor about the CoM in link axes as three rows \u2014 with every\n"
    "referenced mesh read from disk (`MeshStore`). Raises\n"
    "`kalder.InertialError`.";

}  // namespace kalder::methods
