// A URDF file as the import reads it: the elements and attributes the
// conversion uses, with the defaults of the ones a file may leave out.
// Everything else in the file is skipped.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/pose.hpp"

namespace kalder::urdf {

// <origin xyz rpy>: zeros when absent.
struct Origin {
    Vec3 xyz{0.0, 0.0, 0.0};
    Vec3 rpy{0.0, 0.0, 0.0};
};

struct BoxShape {
    Vec3 size{};
};
struct CylinderShape {
    double radius = 0.0;
    double length = 0.0;
};
struct CapsuleShape {
    double radius = 0.0;
    double length = 0.0;
};
struct SphereShape {
    double radius = 0.0;
};
struct MeshShape {
    std::string filename;        // as written
    std::optional<Vec3> scale;   // none without a scale attribute
};
using Geometry = std::variant<BoxShape, CylinderShape, CapsuleShape, SphereShape, MeshShape>;

struct Visual {
    Origin origin;
    Geometry geometry;
    std::optional<std::array<double, 4>> color;  // the visual's own <material><color rgba>
};

struct Collision {
    Origin origin;
    Geometry geometry;
};

struct Inertial {
    Origin origin;
    double mass = 0.0;
    double ixx = 0.0, ixy = 0.0, ixz = 0.0, iyy = 0.0, iyz = 0.0, izz = 0.0;
};

struct Link {
    std::string name;
    std::optional<Inertial> inertial;
    std::vector<Visual> visuals;
    std::vector<Collision> collisions;
};

enum class JointType : std::uint8_t { Revolute, Continuous, Prismatic, Fixed, Floating, Planar, Spherical };

struct JointLimit {
    double lower = 0.0;
    double upper = 0.0;
    double effort = 0.0;
    double velocity = 0.0;
};

struct Joint {
    std::string name;
    JointType type = JointType::Fixed;
    std::string parent;  // <parent link>
    std::string child;   // <child link>
    Origin origin;
    Vec3 axis{1.0, 0.0, 0.0};
    JointLimit limit;
    double damping = 0.0;
    double friction = 0.0;
    std::optional<std::string> mimic_joint;  // <mimic joint>
    bool safety_controller = false;
};

struct Model {
    std::string name;  // empty when absent
    std::vector<Link> links;
    std::vector<Joint> joints;
};

}  // namespace kalder::urdf
