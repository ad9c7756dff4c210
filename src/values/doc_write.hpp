// Writers of document records into a value tree, in the document's JSON
// shape: every field present (an absent optional one as null), ids as their
// text form (ids_to_ints turns them into numbers for Python), doubles as
// float nodes and non-finite ones as null, colours widened exactly from their
// 32-bit components.
#pragma once

#include <expected>
#include <string>
#include <vector>

#include "core/robot.hpp"
#include "values/doc_value.hpp"

namespace kalder {

DocValue vec3_to_value(const Vec3& v);
// {"r": [x, y, z, w], "t": [x, y, z]}
DocValue pose_to_value(const Pose& pose);
// One {"color", "id", "mesh", "pose"} object per geom, in list order.
DocValue geoms_to_value(const std::vector<Geom>& geoms);

DocValue link_to_value(const Link& link);
DocValue joint_to_value(const Joint& joint);
DocValue frame_to_value(const Frame& frame);
// Fails with "path contains invalid UTF-8 characters" for a path that a
// string node cannot hold.
std::expected<DocValue, std::string> mesh_asset_to_value(const MeshAsset& asset);
// {"color": [r, g, b, a], "density": kg/m³}
DocValue material_to_value(const Material& material);
// One object: material name → material.
DocValue materials_to_value(const MaterialMap& materials);

}  // namespace kalder
