#include "py/robot_methods.hpp"

#include "py/call_frame.hpp"
#include "py/edit_methods.hpp"
#include "py/export_methods.hpp"
#include "py/file_methods.hpp"
#include "py/inertial_method.hpp"
#include "py/kinematics_methods.hpp"
#include "py/query_methods.hpp"
#include "py/validation_methods.hpp"

namespace kalder {

PyMethodDef* robot_methods() {
    // One row per method: robot_method<...> / robot_method_noargs<...> pairs
    // the call frame with the method's parameter table and body.
    static PyMethodDef table[] = {
        robot_method<"load", Access::Static, methods::PathParams, methods::load>(methods::load_doc),
        robot_method<"save", Access::Shared, methods::PathParams, methods::save>(methods::save_doc),
        robot_method_noargs<"to_json", Access::Shared, methods::to_json>(methods::to_json_doc),
        robot_method<"from_json", Access::Static, methods::TextParams, methods::from_json>(methods::from_json_doc),
        robot_method_noargs<"copy", Access::Shared, methods::copy>(methods::copy_doc),
        robot_method_noargs<"links", Access::Shared, methods::links>(methods::links_doc),
        robot_method_noargs<"joints", Access::Shared, methods::joints>(methods::joints_doc),
        robot_method_noargs<"frames", Access::Shared, methods::frames>(methods::frames_doc),
        robot_method_noargs<"assets", Access::Shared, methods::assets>(methods::assets_doc),
        robot_method_noargs<"materials", Access::Shared, methods::materials>(methods::materials_doc),
        robot_method<"link", Access::Shared, methods::NameParams, methods::link>(methods::link_doc),
        robot_method<"joint", Access::Shared, methods::NameParams, methods::joint>(methods::joint_doc),
        robot_method<"parent_joint", Access::Shared, methods::LinkParams, methods::parent_joint>(
            methods::parent_joint_doc),
        robot_method<"child_joints", Access::Shared, methods::LinkParams, methods::child_joints>(
            methods::child_joints_doc),
        robot_method<"subtree", Access::Shared, methods::LinkParams, methods::subtree>(methods::subtree_doc),
        // ---- edits (exclusive borrow)
        robot_method<"add_asset", Access::Exclusive, edit_methods::AddAssetParams, edit_methods::add_asset>(
            "add_asset($self, path, *, scale=1.0, fix_up=None)\n--\n\n"
            "Registers a mesh file (absolute path, content hash) and returns its id.\n"
            "Not a command: an asset that no geom references is dropped on save."),
        robot_method<"set_asset", Access::Exclusive, edit_methods::SetAssetParams, edit_methods::set_asset>(
            "set_asset($self, mesh, asset)\n--\n\n"
            "`SetAsset`: replaces an asset's `path` / `scale` / `fix_up`. The path is\n"
            "made absolute and the hash recomputed."),
        robot_method<"add_link", Access::Exclusive, edit_methods::AddLinkParams, edit_methods::add_link>(
            "add_link($self, name, parent, joint, *, mesh=None, scale=1.0, fix_up=None, material=None)\n--\n\n"
            "`AddLink`: a new link under `parent` with `joint` as its parent joint\n"
            "(a joint dict; `parent` / `child` in it are ignored). With `mesh`,\n"
            "the file is registered first and one geom at identity is the link's\n"
            "visual. Returns the new link's id; `parent_joint` gives the joint's."),
        robot_method<"remove_link", Access::Exclusive, edit_methods::RemoveLinkParams, edit_methods::remove_link>(
            "remove_link($self, link)\n--\n\n"
            "`RemoveLink`: the link, its parent joint and its whole subtree."),
        robot_method<"rename_link", Access::Exclusive, edit_methods::RenameLinkParams, edit_methods::rename_link>(
            "rename_link($self, link, name)\n--\n\n"),
        robot_method<"rename_joint", Access::Exclusive, edit_methods::RenameJointParams, edit_methods::rename_joint>(
            "rename_joint($self, joint, name)\n--\n\n"),
        robot_method<"add_geom", Access::Exclusive, edit_methods::AddGeomParams, edit_methods::add_geom>(
            "add_geom($self, link, mesh, *, pose=None, color=None)\n--\n\n"
            "`AddGeom`: a visual of asset `mesh` on `link`, at `pose` (identity\n"
            "by default). Returns the geom's id."),
        robot_method<"remove_geom", Access::Exclusive, edit_methods::RemoveGeomParams, edit_methods::remove_geom>(
            "remove_geom($self, link, geom)\n--\n\n"),
        robot_method<"set_geom_pose", Access::Exclusive, edit_methods::SetGeomPoseParams,
                     edit_methods::set_geom_pose>(
            "set_geom_pose($self, link, geom, pose)\n--\n\n"
            "`SetGeomPose`: the geom in the link frame."),
        robot_method<"set_joint", Access::Exclusive, edit_methods::SetJointParams, edit_methods::set_joint>(
            "set_joint($self, joint, value)\n--\n\n"
            "`SetJoint`: replaces everything about the joint except its\n"
            "endpoints \u2014 `parent` / `child` in the dict are ignored."),
        robot_method<"move_joint_frame", Access::Exclusive, edit_methods::MoveJointFrameParams,
                     edit_methods::move_joint_frame>(
            "move_joint_frame($self, joint, origin, axis)\n--\n\n"
            "`MoveJointFrame`: the pivot moves, nothing in the world does."),
        robot_method<"reparent", Access::Exclusive, edit_methods::ReparentParams, edit_methods::reparent>(
            "reparent($self, link, new_parent, *, keep_world_pose=False)\n--\n\n"
            "`Reparent`: hangs `link` (with its subtree) under `new_parent`. With\n"
            "`keep_world_pose` the joint origin is rewritten so nothing moves at\n"
            "`q = 0`; without it the origin is kept and the part jumps."),
        robot_method<"set_root", Access::Exclusive, edit_methods::SetRootParams, edit_methods::set_root>(
            "set_root($self, link)\n--\n\n"
            "`SetRoot`: reverses the fixed joints on the path; refuses a movable\n"
            "one."),
        robot_method<"set_link_material", Access::Exclusive, edit_methods::SetLinkMaterialParams,
                     edit_methods::set_link_material>(
            "set_link_material($self, link, material)\n--\n\n"),
        robot_method<"upsert_material", Access::Exclusive, edit_methods::UpsertMaterialParams,
                     edit_methods::upsert_material>(
            "upsert_material($self, name, material)\n--\n\n"
            "`UpsertMaterial`: adds or replaces `{\"density\": \u2026, \"color\": [\u2026]}`."),
        robot_method<"remove_material", Access::Exclusive, edit_methods::RemoveMaterialParams,
                     edit_methods::remove_material>(
            "remove_material($self, name)\n--\n\n"
            "`RemoveMaterial`: refused while a link uses it."),
        robot_method<"set_inertial", Access::Exclusive, edit_methods::SetInertialParams, edit_methods::set_inertial>(
            "set_inertial($self, link, spec)\n--\n\n"
            "`SetInertial`: an `InertialSpec` in the schema's shape \u2014\n"
            "`{\"Computed\": {\"density_override\": None}}`, `{\"Override\": {...}}`,\n"
            "`{\"Hybrid\": {\"mass\": \u2026}}`."),
        robot_method<"set_collision", Access::Exclusive, edit_methods::SetCollisionParams,
                     edit_methods::set_collision>(
            "set_collision($self, link, policy)\n--\n\n"
            "`SetCollision`: a `CollisionPolicy` in the schema's shape \u2014\n"
            "`\"None\"`, `\"SameAsVisual\"`, `\"ConvexHull\"`, `{\"Primitives\": [\u2026]}`,\n"
            "`{\"Meshes\": [\u2026]}`."),
        robot_method_noargs<"validate", Access::Shared, methods::validate>(methods::validate_doc),
        robot_method_noargs<"check", Access::Shared, methods::check>(methods::check_doc),
        robot_method<"fk", Access::Shared, methods::FkParams, methods::fk>(methods::fk_doc),
        robot_method<"origin_for_world", Access::Shared, methods::OriginForWorldParams, methods::origin_for_world>(
            methods::origin_for_world_doc),
        robot_method<"inertial", Access::Shared, methods::InertialParams, methods::inertial>(methods::inertial_doc),
        robot_method<"export", Access::Shared, methods::ExportParams, methods::export_dir>(methods::export_doc),
        robot_method_noargs<"fk_samples_json", Access::Shared, methods::fk_samples_json>(methods::fk_samples_json_doc),
        {nullptr, nullptr, 0, nullptr},
    };
    return table;
}

}  // namespace kalder
