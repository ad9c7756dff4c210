// How messages name a value of the document: its field, then whose it is,
// e.g. "pose" + of_geom(l1, g3) is "pose of geom g3 of link l1". Validation
// and the file's number check share these forms.
#pragma once

#include <cstddef>
#include <string>

#include "core/ids.hpp"

namespace kalder {

std::string of_link(LinkId link);                          // " of link l1"
std::string of_geom(LinkId link, GeomId geom);             // " of geom g3 of link l1"
std::string of_primitive(LinkId link, std::size_t index);  // " of collision primitive 0 of link l1"
std::string of_joint(JointId joint);                       // " of joint j2"
std::string of_frame(FrameId frame);                       // " of frame f4"
std::string of_mesh(MeshId mesh);                          // " of mesh m5"

}  // namespace kalder
