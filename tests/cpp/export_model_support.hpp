// Small pieces of export models for the writer tests.
#pragma once

#include <string>

#include "export/export_model.hpp"

namespace kalder::testing {

// A closed tetrahedron of volume 1/6, wound outward.
inline TriMesh tetrahedron() {
    return TriMesh{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {}, {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3}};
}

// A joint about z between the links at two positions, no limits, no dynamics.
inline ExportJoint joint_between(std::string name, std::size_t parent, std::size_t child, JointKind kind) {
    ExportJoint j;
    j.name = std::move(name);
    j.parent = parent;
    j.child = child;
    j.kind = kind;
    j.axis = {0.0, 0.0, 1.0};
    return j;
}

}  // namespace kalder::testing
