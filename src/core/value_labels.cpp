/*
 * Builds the owner phrases that follow a field name in messages; each begins with a space so it
 * can follow the field directly, and the geom and primitive phrases end with their link's phrase.
 */
#include "core/value_labels.hpp"

namespace kalder {

std::string of_link(LinkId link) { return " of link " + to_string(link); }

std::string of_geom(LinkId link, GeomId geom) { return " of geom " + to_string(geom) + of_link(link); }

std::string of_primitive(LinkId link, std::size_t index) {
    return " of collision primitive " + std::to_string(index) + of_link(link);
}

std::string of_joint(JointId joint) { return " of joint " + to_string(joint); }

std::string of_frame(FrameId frame) { return " of frame " + to_string(frame); }

std::string of_mesh(MeshId mesh) { return " of mesh " + to_string(mesh); }

}  // namespace kalder
