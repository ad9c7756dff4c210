// Bodies of the Robot methods that move a whole document in and out: the
// .kalder file (load, save) and the JSON text (to_json, from_json).
#pragma once

#include <string>

#include "core/robot.hpp"
#include "py/call_frame.hpp"

namespace kalder::methods {

using PathParams = Params<Required<"path", arg::Path>>;
using TextParams = Params<Required<"text", arg::Text>>;

// Takes no robot: it returns a (robot, warnings) tuple.
PyResult<PyRef> load(std::string path);
PyResult<PyRef> save(const Robot& robot, std::string path);
// Paths stay as held in memory, whereas save rebases them relative to the file.
PyResult<PyRef> to_json(const Robot& robot);
// Resolves no paths, so the robot keeps whatever paths the text holds.
PyResult<PyRef> from_json(std::string text);

// Each doc string begins with the signature line and "--", which the interpreter reads as the text
// signature. `$self` marks a bound method and is absent for load and from_json.
inline constexpr const char* load_doc =
    "load(path)\n--\n\n"
    "Reads a `.kalder` file: mesh paths resolved against it, the document\n"
    "validated, every mesh file checked against its recorded hash. Returns\n"
    "the robot and the warnings (a changed or missing mesh), as strings.\n"
    "Raises `kalder.FileError`.";
inline constexpr const char* save_doc =
    "save($self, path)\n--\n\n"
    "Writes the `.kalder` file, mesh paths rebased relative to it, assets\n"
    "no geom references dropped. Raises `kalder.FileError`.";
inline constexpr const char* to_json_doc =
    "to_json($self)\n--\n\n"
    "The document as the `.kalder` JSON text (`schema_version` envelope\n"
    "included), paths as held in memory \u2014 absolute. For diffing.";
inline constexpr const char* from_json_doc =
    "from_json(text)\n--\n\n"
    "The inverse of `to_json`: parses, validates, resolves no paths.\n"
    "Malformed JSON is `ValueError`; a document that breaks an invariant\n"
    "is `kalder.ValidationError`.";

}  // namespace kalder::methods
