// The resolved export model the MJCF and URDF writers read: every link of the
// tree with concrete geoms and mass properties, its parent joint, and the mesh
// files to write.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/inertial.hpp"
#include "core/robot.hpp"

namespace kalder {

// A mesh file instance; several geoms may share one read-only mesh.
struct ExportMesh {
    Pose pose;
    std::shared_ptr<const TriMesh> mesh;
    std::string name;  // export name: no directory, no extension
};
using ExportGeom = std::variant<ExportMesh, Primitive>;

struct ExportLink {
    std::optional<MassProperties> inertial;  // absent for a massless link that does not move
    std::string name;
    std::vector<ExportGeom> visuals;
    std::vector<ExportGeom> collisions;
};

// The parent joint of the link at position `child`.
struct ExportJoint {
    std::optional<Limits> limits;
    std::string name;
    std::size_t parent = 0;  // positions in ExportModel::links
    std::size_t child = 0;
    Pose origin;
    Vec3 axis{};  // unit length
    Dynamics dynamics;
    JointKind kind = JointKind::Fixed;
};

// Export names in byte order to the meshes written under them.
using ExportMeshFiles = std::map<std::string, std::shared_ptr<const TriMesh>>;

struct ExportModel {
    std::string name;
    std::vector<ExportLink> links;    // tree order, the root first
    std::vector<ExportJoint> joints;  // joints[k] is the parent joint of links[k + 1]
    ExportMeshFiles meshes;
    bool floating_base = false;
};

}  // namespace kalder
