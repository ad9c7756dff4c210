// The edit methods of Robot: parameter tables and bodies, paired with the
// call frame by the rows of robot_methods.cpp. Every one holds the document
// exclusively. Simple arguments (ids, texts, paths, floats, flags, colours,
// axes) are converted by the frame, with the note naming the parameter on
// failure; value-shaped ones (poses, joint dicts, fix-ups, assets,
// materials, inertial specs, collision policies) reach the body as objects
// and are read after the simple ones, their reader failures labelled.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/robot.hpp"
#include "py/call_frame.hpp"

namespace kalder::edit_methods {

using LinkArg = arg::Id<LinkId>;
using JointArg = arg::Id<JointId>;
using GeomArg = arg::Id<GeomId>;
using MeshArg = arg::Id<MeshId>;
using Scale = arg::Or<arg::F64, 1.0>;
using MaybeText = arg::NoneOr<arg::Text>;
using Color = arg::NoneOr<arg::Floats<4>>;

// ---- mesh assets
using AddAssetParams =
    Params<Required<"path", arg::Path>, KeywordOnly<"scale", Scale>, KeywordOnly<"fix_up", arg::Object>>;
PyResult<PyRef> add_asset(Robot& document, std::string path, double scale, PyObject* fix_up);

using SetAssetParams = Params<Required<"mesh", MeshArg>, Required<"asset", arg::Object>>;
PyResult<PyRef> set_asset(Robot& document, MeshId mesh, PyObject* asset);

// ---- the shape of the tree
using AddLinkParams =
    Params<Required<"name", arg::Text>, Required<"parent", LinkArg>, Required<"joint", arg::Object>,
           KeywordOnly<"mesh", arg::NoneOr<arg::Path>>, KeywordOnly<"scale", Scale>,
           KeywordOnly<"fix_up", arg::Object>, KeywordOnly<"material", MaybeText>>;
PyResult<PyRef> add_link(Robot& document, std::string name, LinkId parent, PyObject* joint,
                         std::optional<std::string> mesh, double scale, PyObject* fix_up,
                         std::optional<std::string> material);

using RemoveLinkParams = Params<Required<"link", LinkArg>>;
PyResult<PyRef> remove_link(Robot& document, LinkId link);

using RenameLinkParams = Params<Required<"link", LinkArg>, Required<"name", arg::Text>>;
PyResult<PyRef> rename_link(Robot& document, LinkId link, std::string name);

using RenameJointParams = Params<Required<"joint", JointArg>, Required<"name", arg::Text>>;
PyResult<PyRef> rename_joint(Robot& document, JointId joint, std::string name);

using AddGeomParams = Params<Required<"link", LinkArg>, Required<"mesh", MeshArg>, KeywordOnly<"pose", arg::Object>,
                             KeywordOnly<"color", Color>>;
PyResult<PyRef> add_geom(Robot& document, LinkId link, MeshId mesh, PyObject* pose,
                         std::optional<std::array<double, 4>> color);

using RemoveGeomParams = Params<Required<"link", LinkArg>, Required<"geom", GeomArg>>;
PyResult<PyRef> remove_geom(Robot& document, LinkId link, GeomId geom);

using ReparentParams = Params<Required<"link", LinkArg>, Required<"new_parent", LinkArg>,
                              KeywordOnly<"keep_world_pose", arg::Or<arg::Bool, false>>>;
PyResult<PyRef> reparent(Robot& document, LinkId link, LinkId new_parent, bool keep_world_pose);

using SetRootParams = Params<Required<"link", LinkArg>>;
PyResult<PyRef> set_root(Robot& document, LinkId link);

// ---- properties of what is there
using SetGeomPoseParams = Params<Required<"link", LinkArg>, Required<"geom", GeomArg>, Required<"pose", arg::Object>>;
PyResult<PyRef> set_geom_pose(Robot& document, LinkId link, GeomId geom, PyObject* pose);

using SetJointParams = Params<Required<"joint", JointArg>, Required<"value", arg::Object>>;
PyResult<PyRef> set_joint(Robot& document, JointId joint, PyObject* value);

using MoveJointFrameParams =
    Params<Required<"joint", JointArg>, Required<"origin", arg::Object>, Required<"axis", arg::Floats<3>>>;
PyResult<PyRef> move_joint_frame(Robot& document, JointId joint, PyObject* origin, Vec3 axis);

using SetLinkMaterialParams = Params<Required<"link", LinkArg>, Required<"material", MaybeText>>;
PyResult<PyRef> set_link_material(Robot& document, LinkId link, std::optional<std::string> material);

using UpsertMaterialParams = Params<Required<"name", arg::Text>, Required<"material", arg::Object>>;
PyResult<PyRef> upsert_material(Robot& document, std::string name, PyObject* material);

using RemoveMaterialParams = Params<Required<"name", arg::Text>>;
PyResult<PyRef> remove_material(Robot& document, std::string name);

using SetInertialParams = Params<Required<"link", LinkArg>, Required<"spec", arg::Object>>;
PyResult<PyRef> set_inertial(Robot& document, LinkId link, PyObject* spec);

using SetCollisionParams = Params<Required<"link", LinkArg>, Required<"policy", arg::Object>>;
PyResult<PyRef> set_collision(Robot& document, LinkId link, PyObject* policy);

}  // namespace kalder::edit_methods
