// The seventeen edit commands and apply_command.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <variant>

#include "core/command_error.hpp"
#include "core/robot.hpp"

namespace kalder {

struct AddLink { LinkId parent; Joint joint; Link link; };
struct RemoveLink { LinkId link; };
struct RenameLink { LinkId link; std::string name; };
struct RenameJoint { JointId joint; std::string name; };
struct AddGeom { LinkId link; Geom geom; };
struct RemoveGeom { LinkId link; GeomId geom; };
struct SetGeomPose { LinkId link; GeomId geom; Pose pose; };
struct SetJoint { JointId joint; Joint value; };
struct MoveJointFrame { JointId joint; Pose origin; Vec3 axis; };
struct Reparent { LinkId link; LinkId new_parent; bool keep_world_pose = false; };
struct SetLinkMaterial { LinkId link; std::optional<std::string> material; };
struct UpsertMaterial { std::string name; Material material; };
struct RemoveMaterial { std::string name; };
struct SetAsset { MeshId mesh; MeshAsset asset; };
struct SetInertial { LinkId link; InertialSpec spec; };
struct SetCollision { LinkId link; CollisionPolicy policy; };
struct SetRoot { LinkId link; };

// Index = the command's variant number.
using Command = std::variant<AddLink, RemoveLink, RenameLink, RenameJoint, AddGeom, RemoveGeom, SetGeomPose,
                             SetJoint, MoveJointFrame, Reparent, SetLinkMaterial, UpsertMaterial, RemoveMaterial,
                             SetAsset, SetInertial, SetCollision, SetRoot>;

// Success: the new link's id for AddLink, none otherwise. The document may be
// left half-changed on refusal: callers apply commands to a copy.
using CommandResult = std::expected<std::optional<LinkId>, CommandError>;

CommandResult apply_command(Robot& robot, Command command);

}  // namespace kalder
