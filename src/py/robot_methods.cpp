#include "py/robot_methods.hpp"

#include "py/call_frame.hpp"
#include "py/file_methods.hpp"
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
        robot_method_noargs<"validate", Access::Shared, methods::validate>(methods::validate_doc),
        robot_method_noargs<"check", Access::Shared, methods::check>(methods::check_doc),
        robot_method<"fk", Access::Shared, methods::FkParams, methods::fk>(methods::fk_doc),
        robot_method<"origin_for_world", Access::Shared, methods::OriginForWorldParams, methods::origin_for_world>(
            methods::origin_for_world_doc),
        {nullptr, nullptr, 0, nullptr},
    };
    return table;
}

}  // namespace kalder
