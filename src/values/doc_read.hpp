// Readers of document records from a document value tree, by the document's
// JSON shape. A failure is a message without position (a tree has none);
// the Python methods put the argument's label in front of it.
#pragma once

#include <expected>
#include <optional>
#include <string>

#include "core/robot.hpp"
#include "values/doc_value.hpp"

namespace kalder {

struct DocReadError {
    std::string message;
};

template <class T>
using DocRead = std::expected<T, DocReadError>;

// Records: an object node (members by field name) or an array node (fields
// by position). An unknown member is refused.
DocRead<Pose> pose_from_value(const DocValue& value);
DocRead<Joint> joint_from_value(const DocValue& value);
// Null gives no limits.
DocRead<std::optional<Limits>> limits_from_value(const DocValue& value);
DocRead<Dynamics> dynamics_from_value(const DocValue& value);
DocRead<Geom> geom_from_value(const DocValue& value);
DocRead<Material> material_from_value(const DocValue& value);
// `content_hash` is required here; set_asset fills a missing one before reading.
DocRead<MeshAsset> mesh_asset_from_value(const DocValue& value);

// Ids: a string node holding the id text.
DocRead<LinkId> link_id_from_value(const DocValue& value);
DocRead<GeomId> geom_id_from_value(const DocValue& value);
DocRead<MeshId> mesh_id_from_value(const DocValue& value);

// Fixed arrays: an array node of exactly 3 or 4 numbers (a quaternion `r`,
// a fix-up rotation), or the RGBA colour narrowed to 32-bit floats.
DocRead<Vec3> vec3_from_value(const DocValue& value);
DocRead<Quat> vec4_from_value(const DocValue& value);
DocRead<Rgba> color_from_value(const DocValue& value);

// Variant types: a string node naming a variant without content, or an
// object node of one member, the variant's name holding its content.
DocRead<JointKind> joint_kind_from_value(const DocValue& value);
DocRead<InertialSpec> inertial_spec_from_value(const DocValue& value);
DocRead<CollisionPolicy> collision_policy_from_value(const DocValue& value);
DocRead<Primitive> primitive_from_value(const DocValue& value);

}  // namespace kalder
