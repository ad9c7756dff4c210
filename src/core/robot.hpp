// The robot description document and the records it holds.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "core/ids.hpp"
#include "core/pose.hpp"

namespace kalder {

struct CommandError;

using Rgba = std::array<float, 4>;
using Inertia = std::array<double, 9>;  // row by row

// One placement of a mesh asset on a link.
struct Geom {
    GeomId id;
    MeshId mesh;
    Pose pose;
    std::optional<Rgba> color;
    friend bool operator==(const Geom&, const Geom&) = default;
};

// ---- InertialSpec: Computed, Override, Hybrid (index = variant number)
struct Computed {
    std::optional<double> density_override;
    friend bool operator==(const Computed&, const Computed&) = default;
};
struct Override {
    double mass = 0.0;
    Vec3 com{};
    Inertia inertia{};
    friend bool operator==(const Override&, const Override&) = default;
};
struct Hybrid {
    double mass = 0.0;
    friend bool operator==(const Hybrid&, const Hybrid&) = default;
};
using InertialSpec = std::variant<Computed, Override, Hybrid>;

// ---- Primitive: Box, Cylinder, Sphere, Capsule; the pose comes first.
struct Box {
    Pose pose;
    Vec3 size{};
    friend bool operator==(const Box&, const Box&) = default;
};
struct Cylinder {
    Pose pose;
    double radius = 0.0;
    double length = 0.0;
    friend bool operator==(const Cylinder&, const Cylinder&) = default;
};
struct Sphere {
    Pose pose;
    double radius = 0.0;
    friend bool operator==(const Sphere&, const Sphere&) = default;
};
struct Capsule {
    Pose pose;
    double radius = 0.0;
    double length = 0.0;
    friend bool operator==(const Capsule&, const Capsule&) = default;
};
using Primitive = std::variant<Box, Cylinder, Sphere, Capsule>;

// ---- CollisionPolicy: None, SameAsVisual, ConvexHull, Primitives, Meshes,
// ConvexDecomposition (index = variant number).
struct NoCollision {
    friend bool operator==(const NoCollision&, const NoCollision&) = default;
};
struct SameAsVisual {
    friend bool operator==(const SameAsVisual&, const SameAsVisual&) = default;
};
struct ConvexHull {
    friend bool operator==(const ConvexHull&, const ConvexHull&) = default;
};
struct Primitives {
    std::vector<Primitive> items;
    friend bool operator==(const Primitives&, const Primitives&) = default;
};
struct Meshes {
    std::vector<Geom> items;
    friend bool operator==(const Meshes&, const Meshes&) = default;
};
struct ConvexDecomposition {
    std::uint32_t max_hulls = 0;
    friend bool operator==(const ConvexDecomposition&, const ConvexDecomposition&) = default;
};
using CollisionPolicy =
    std::variant<NoCollision, SameAsVisual, ConvexHull, Primitives, Meshes, ConvexDecomposition>;

struct Link {
    std::string name;
    std::vector<Geom> visuals;
    CollisionPolicy collision = SameAsVisual{};
    InertialSpec inertial = Computed{};
    std::optional<std::string> material;
    friend bool operator==(const Link&, const Link&) = default;
};

enum class JointKind : std::uint8_t { Fixed = 0, Revolute = 1, Continuous = 2, Prismatic = 3 };

struct Limits {
    double lower = 0.0;
    double upper = 0.0;
    double effort = 0.0;
    double velocity = 0.0;
    friend bool operator==(const Limits&, const Limits&) = default;
};

struct Dynamics {
    double damping = 0.0;
    double friction = 0.0;
    double armature = 0.0;
    friend bool operator==(const Dynamics&, const Dynamics&) = default;
};

struct Joint {
    std::string name;
    JointKind kind = JointKind::Fixed;
    LinkId parent;
    LinkId child;
    Pose origin;
    Vec3 axis{0.0, 0.0, 1.0};
    std::optional<Limits> limits;
    Dynamics dynamics;
    friend bool operator==(const Joint&, const Joint&) = default;
};

struct Frame {
    std::string name;
    LinkId parent;
    Pose pose;
    friend bool operator==(const Frame&, const Frame&) = default;
};

// Paths are byte strings, held as given (not necessarily UTF-8).
struct MeshAsset {
    std::string path;
    std::uint64_t content_hash = 0;
    double scale = 1.0;
    std::optional<Quat> fix_up;
    friend bool operator==(const MeshAsset&, const MeshAsset&) = default;
};

struct Material {
    double density = 0.0;
    Rgba color{};
    friend bool operator==(const Material&, const Material&) = default;
};

// std::string compares bytes as unsigned char, so the materials map is in
// byte order ("ABS" and "PLA" before "aluminium").
using MaterialMap = std::map<std::string, Material>;

struct Robot {
    std::string name;
    std::map<LinkId, Link> links;
    std::map<JointId, Joint> joints;
    std::map<FrameId, Frame> frames;
    std::map<MeshId, MeshAsset> assets;
    LinkId root;
    MaterialMap materials;
    std::uint32_t next_id = 0;
    friend bool operator==(const Robot&, const Robot&) = default;
};

// The six default materials (colours as 32-bit floats).
MaterialMap default_materials();

// A new document: one root link l0 "base_link", the default materials, next_id 1.
Robot new_robot(std::string name);

// Hands out next_id and advances it past the id handed out, passing over ids
// already in use; IdsExhausted, with the counter unchanged, when no id is left.
std::expected<std::uint32_t, IdsExhausted> allocate_id(Robot& robot);
// allocate_id without the search, for a document every id of which came from
// its counter, as the URDF import builds one: no id at or past next_id is in
// use there, and searching a large import's geoms for each id would make it
// quadratic. Any other document must use allocate_id.
std::expected<std::uint32_t, IdsExhausted> take_import_id(Robot& robot);

// A joint hanging below a link.
struct ChildJoint {
    JointId id;
    const Joint* joint;
};
// Each link's child joints in ascending id order, built in one pass over the
// joints; it points into robot.joints, so it holds while they are unchanged.
using ChildJointIndex = std::map<LinkId, std::vector<ChildJoint>>;
ChildJointIndex child_joint_index(const Robot& robot);

// Each link's parent joint, the first in id order whose child it is, built in
// one pass over the joints; links without one are not in it.
using ParentJointIndex = std::map<LinkId, JointId>;
ParentJointIndex parent_joint_index(const Robot& robot);

// The first joint in id order whose child is `link`.
std::optional<JointId> parent_joint_of(const Robot& robot, LinkId link);
// The top link first, depth-first pre-order, children in joint id order.
std::vector<LinkId> subtree_of(const Robot& robot, LinkId top);
// The same links as a set, for membership tests.
std::set<LinkId> subtree_set_of(const Robot& robot, LinkId top);
bool is_in_subtree(const Robot& robot, LinkId candidate, LinkId top);
// The joints whose parent is `link`, in ascending id order.
std::vector<JointId> child_joints_of(const Robot& robot, LinkId link);

std::expected<void, CommandError> find_link(const Robot& robot, LinkId id);
std::expected<Link*, CommandError> find_link_mut(Robot& robot, LinkId id);
std::expected<Joint*, CommandError> find_joint_mut(Robot& robot, JointId id);

}  // namespace kalder
