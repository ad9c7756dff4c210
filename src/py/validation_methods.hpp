// Bodies of the Robot methods that report the invariants a document breaks.
#pragma once

#include "core/robot.hpp"
#include "py/call_frame.hpp"

namespace kalder::methods {

// Returns the messages as a Python list of strings, which is empty when nothing is broken.
PyResult<PyRef> validate(const Robot& robot);
// Returns None when validate would give an empty list; otherwise raises with every message.
PyResult<PyRef> check(const Robot& robot);

inline constexpr const char* validate_doc =
    "validate($self)\n--\n\n"
    "Every invariant the document breaks, as messages (`validation_errors`).\n"
    "Empty for any document the edit methods, `load` or `from_json` let\n"
    "through \u2014 they validate \u2014 so this is for a document assembled some\n"
    "other way.";
inline constexpr const char* check_doc =
    "check($self)\n--\n\n"
    "`validate()`, raising `kalder.ValidationError` (every message, one\n"
    "per line) when the list is not empty.";

}  // namespace kalder::methods
