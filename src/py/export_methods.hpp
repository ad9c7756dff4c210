// Bodies of the Robot methods that export the document: the export
// directory and the forward-kinematics samples text.
#pragma once

#include <string>

#include "core/robot.hpp"
#include "py/call_frame.hpp"

namespace kalder::methods {

using ExportParams = Params<Required<"dir", arg::Path>, KeywordOnly<"format", arg::TextOr<"both">>,
                            KeywordOnly<"mesh_paths", arg::TextOr<"relative">>,
                            KeywordOnly<"floating_base", arg::Or<arg::Bool, false>>,
                            KeywordOnly<"fk_samples", arg::Or<arg::Bool, false>>>;

// Writes the export files for `robot` under `dir`. `format` and `mesh_paths` arrive as text,
// defaulting to "both" and "relative", and both flags default to false.
PyResult<PyRef> export_dir(const Robot& robot, std::string dir, std::string format, std::string mesh_paths,
                           bool floating_base, bool fk_samples);
PyResult<PyRef> fk_samples_json(const Robot& robot);

// The interpreter takes the line before the "--" separator as the text signature, so it must match
// ExportParams' names and defaults.
inline constexpr const char* export_doc =
    "export($self, dir, *, format=\"both\", mesh_paths=\"relative\", floating_base=False, fk_samples=False)\n"
    "--\n\n"
    "Writes the export directory (ADR-0008): `<name>.xml` and/or\n"
    "`<name>.urdf` beside `meshes/` in meters; with `fk_samples`,\n"
    "`<name>.fk.json` too. `format` is `\"mjcf\"`, `\"urdf\"` or `\"both\"`;\n"
    "`mesh_paths` (URDF only) `\"relative\"`, `\"absolute\"` or\n"
    "`\"package://<name>\"`. Returns every path written. Raises\n"
    "`kalder.ExportError` listing every reason the document cannot be\n"
    "exported, exactly as `kalder --export` prints them.";
// Same layout as export_doc: the signature line names no parameter besides $self.
inline constexpr const char* fk_samples_json_doc =
    "fk_samples_json($self)\n--\n\n"
    "The `<name>.fk.json` text `export(fk_samples=True)` writes: five\n"
    "joint configurations and the FK at each, by name.";

}  // namespace kalder::methods
