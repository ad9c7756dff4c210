// What MuJoCo refuses of an MJCF file that the export's own checks let
// pass, judged on the numbers as the file writes them (twelve decimals): an
// export that writes MJCF refuses these too, so that every file it writes
// loads.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/inertial.hpp"
#include "core/robot.hpp"
#include "export/export_error.hpp"
#include "export/export_model.hpp"

namespace kalder {

// Why MuJoCo would refuse a body's mass properties: a moving body lighter
// than 1e-15, a principal moment under 1e-14, moments breaking A + B >= C.
std::optional<std::string> mujoco_inertial_refusal(const MassProperties& body, bool moves);

// One reason per primitive size (half extents, radii, half lengths) that is
// not positive as written.
void add_mujoco_primitive_refusals(LinkId id, const std::string& link, const std::vector<ExportGeom>& collisions,
                                   std::vector<ExportError>& reasons);

// One reason per mesh file MuJoCo would refuse: no triangles or more than
// its STL reader takes, points that are not finite, fewer than four
// distinct points, or flat while a collision geom uses it (MuJoCo collides
// with its convex hull).
void add_mujoco_mesh_refusals(const ExportModel& model, std::vector<ExportError>& reasons);

}  // namespace kalder
