/*
 * Read-only Robot method bodies that turn parts of the document into Python objects. Whole record
 * maps go through id_map_to_py with a per-record writer, and materials go through the document
 * value tree. Name lookups scan a map, and the tree queries return single ids or id lists. Each
 * tree query first checks the link with require_link and returns that error unchanged, so an
 * unknown link fails before any lookup runs.
 */
#include "py/query_methods.hpp"

#include <string>

#include "values/doc_write.hpp"
#include "py/method_results.hpp"

namespace kalder::methods {
namespace {

// The first id in ascending order whose record is called `name`, or None.
template <class IdT, class Record>
PyResult<PyRef> id_of_name(const std::map<IdT, Record>& records, const std::string& name) {
    // std::map iterates in ascending key order, so when two records share a name the smaller id
    // wins; an empty map or no match falls through to None.
    for (const auto& [id, record] : records) {
        if (record.name == name) return uint_to_py(id.value);
    }
    return PyRef::none();
}

}  // namespace

PyResult<PyRef> copy(const Robot& robot) { return robot_into_py(robot); }

PyResult<PyRef> links(const Robot& robot) { return id_map_to_py(robot.links, link_to_value); }
PyResult<PyRef> joints(const Robot& robot) { return id_map_to_py(robot.joints, joint_to_value); }
PyResult<PyRef> frames(const Robot& robot) { return id_map_to_py(robot.frames, frame_to_value); }
PyResult<PyRef> assets(const Robot& robot) { return id_map_to_py(robot.assets, mesh_asset_to_value); }

PyResult<PyRef> materials(const Robot& robot) { return doc_value_result(materials_to_value(robot.materials)); }

PyResult<PyRef> link(const Robot& robot, std::string name) { return id_of_name(robot.links, name); }
PyResult<PyRef> joint(const Robot& robot, std::string name) { return id_of_name(robot.joints, name); }

PyResult<PyRef> parent_joint(const Robot& robot, LinkId link) {
    if (auto known = require_link(robot, link); !known) return fail(std::move(known.error()));
    const auto joint = parent_joint_of(robot, link);
    if (!joint) return PyRef::none();
    return uint_to_py(joint->value);
}

PyResult<PyRef> child_joints(const Robot& robot, LinkId link) {
    if (auto known = require_link(robot, link); !known) return fail(std::move(known.error()));
    return ids_to_py(child_joints_of(robot, link));
}

PyResult<PyRef> subtree(const Robot& robot, LinkId link) {
    if (auto known = require_link(robot, link); !known) return fail(std::move(known.error()));
    return ids_to_py(subtree_of(robot, link));
}

}  // namespace kalder::methods
