// The methods that read the document: the copy, the record maps as dicts in
// the document's JSON shape (ids as ints), the lookups by name and the tree
// queries. All take the shared borrow.
#include <map>
#include <string>

#include "py/method.hpp"
#include "py/method_results.hpp"
#include "py/robot_methods.hpp"
#include "values/doc_write.hpp"

namespace kalder::methods {
namespace {

using NameParams = Params<Required<"name", arg::Text>>;
using LinkParams = Params<Required<"link", LinkArg>>;

// The first id in ascending order whose record is called `name`, or None.
template <class IdT, class Record>
PyResult<PyRef> id_of_name(const std::map<IdT, Record>& records, const std::string& name) {
    // std::map visits keys in its ascending order, so when several records share `name`, the first
    // one met in that order is returned. The comparison is exact and case-sensitive string
    // equality.
    for (const auto& [id, record] : records) {
        if (record.name == name) return uint_to_py(id.value);
    }
    // This is reached when nothing matches, including when the map is empty.
    return PyRef::none();
}

struct copy : RobotMethod<"copy", Access::Shared, Params<>> {
    static constexpr const char* doc = "An independent copy of the document.";
    static PyResult<PyRef> body(const Robot& robot) { return robot_into_py(robot); }
};

struct links : RobotMethod<"links", Access::Shared, Params<>> {
    static constexpr const char* doc = "`{link id: link}`, each link in the schema's shape.";
    // links, joints, frames and assets all share one pattern: the record map and its per-record
    // converter are handed to id_map_to_py. Only the converter differs.
    static PyResult<PyRef> body(const Robot& robot) { return id_map_to_py(robot.links, link_to_value); }
};

struct joints : RobotMethod<"joints", Access::Shared, Params<>> {
    static constexpr const char* doc = "`{joint id: joint}`, `parent` / `child` as link ids.";
    static PyResult<PyRef> body(const Robot& robot) { return id_map_to_py(robot.joints, joint_to_value); }
};

struct frames : RobotMethod<"frames", Access::Shared, Params<>> {
    static constexpr const char* doc = "`{frame id: frame}`.";
    static PyResult<PyRef> body(const Robot& robot) { return id_map_to_py(robot.frames, frame_to_value); }
};

struct assets : RobotMethod<"assets", Access::Shared, Params<>> {
    static constexpr const char* doc = "`{mesh id: asset}`, `path` absolute.";
    static PyResult<PyRef> body(const Robot& robot) { return id_map_to_py(robot.assets, mesh_asset_to_value); }
};

struct materials : RobotMethod<"materials", Access::Shared, Params<>> {
    static constexpr const char* doc = "`{name: {\"density\": kg/m\u00b3, \"color\": [r, g, b, a]}}`.";
    // materials are not passed through id_map_to_py. The whole map is turned into one document
    // value by materials_to_value and wrapped by doc_value_result.
    static PyResult<PyRef> body(const Robot& robot) { return doc_value_result(materials_to_value(robot.materials)); }
};

struct link : RobotMethod<"link", Access::Shared, NameParams> {
    static constexpr const char* doc = "The id of the link called `name`, or `None`.";
    // Link and joint lookups differ only in which record map they search; the name arrives already
    // converted from the Text parameter.
    static PyResult<PyRef> body(const Robot& robot, std::string name) { return id_of_name(robot.links, name); }
};

struct joint : RobotMethod<"joint", Access::Shared, NameParams> {
    static constexpr const char* doc = "The id of the joint called `name`, or `None`.";
    static PyResult<PyRef> body(const Robot& robot, std::string name) { return id_of_name(robot.joints, name); }
};

struct parent_joint : RobotMethod<"parent_joint", Access::Shared, LinkParams> {
    static constexpr const char* doc = "The joint whose child is `link`; `None` for the root.";
    static PyResult<PyRef> body(const Robot& robot, LinkId link) {
        // The link is checked before the lookup, so an unknown link gives an error rather than
        // None. None therefore always means a known link that has no parent joint.
        if (auto known = require_link(robot, link); !known) return forward_error(known);
        const auto joint = parent_joint_of(robot, link);
        if (!joint) return PyRef::none();
        // The joint id is returned as a plain Python int, the same form id_of_name uses.
        return uint_to_py(joint->value);
    }
};

struct child_joints : RobotMethod<"child_joints", Access::Shared, LinkParams> {
    static constexpr const char* doc = "Joints whose parent is `link`, in id order.";
    static PyResult<PyRef> body(const Robot& robot, LinkId link) {
        // With the existence check, an unknown link is an error, while a known leaf link yields an
        // empty sequence.
        if (auto known = require_link(robot, link); !known) return forward_error(known);
        return ids_to_py(child_joints_of(robot, link));
    }
};

struct subtree : RobotMethod<"subtree", Access::Shared, LinkParams> {
    static constexpr const char* doc = "`link` and every descendant, depth-first, parents before children.";
    static PyResult<PyRef> body(const Robot& robot, LinkId link) {
        // The same check as child_joints. The starting link itself is part of what subtree_of
        // returns.
        if (auto known = require_link(robot, link); !known) return forward_error(known);
        return ids_to_py(subtree_of(robot, link));
    }
};

}  // namespace

// A query struct that is not named in this list is not among the rows this span returns.
std::span<const PyMethodDef> query_methods() {
    return method_rows<copy, links, joints, frames, assets, materials, link, joint, parent_joint,
                       child_joints, subtree>();
}

}  // namespace kalder::methods
