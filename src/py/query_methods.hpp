// Bodies of the Robot methods that read the document: the copy, the record
// maps as dicts in the document's JSON shape (ids as ints), the lookups by
// name and the tree queries. All take the shared borrow.
#pragma once

#include "core/robot.hpp"
#include "py/call_frame.hpp"

namespace kalder::methods {

using NameParams = Params<Required<"name", arg::Text>>;
using LinkParams = Params<Required<"link", arg::Id<LinkId>>>;

// The robot comes as a const reference, so none of these bodies can change the document; copy
// returns a new Python Robot object that holds its own copy of the document.
PyResult<PyRef> copy(const Robot& robot);
PyResult<PyRef> links(const Robot& robot);
PyResult<PyRef> joints(const Robot& robot);
PyResult<PyRef> frames(const Robot& robot);
PyResult<PyRef> assets(const Robot& robot);
PyResult<PyRef> materials(const Robot& robot);
// The name arrives as an owned std::string and is compared byte for byte with each record's name;
// the lowest matching id is returned.
PyResult<PyRef> link(const Robot& robot, std::string name);
PyResult<PyRef> joint(const Robot& robot, std::string name);
PyResult<PyRef> parent_joint(const Robot& robot, LinkId link);
PyResult<PyRef> child_joints(const Robot& robot, LinkId link);
PyResult<PyRef> subtree(const Robot& robot, LinkId link);

// Each help string starts with the signature line, then "--" and a blank line. That is the layout
// the interpreter reads to split __text_signature__ from the text that help() shows.
inline constexpr const char* copy_doc = "copy($self)\n--\n\nAn independent copy of the document.";
inline constexpr const char* links_doc = "links($self)\n--\n\n`{link id: link}`, each link in the schema's shape.";
inline constexpr const char* joints_doc = "joints($self)\n--\n\n`{joint id: joint}`, `parent` / `child` as link ids.";
inline constexpr const char* frames_doc = "frames($self)\n--\n\n`{frame id: frame}`.";
inline constexpr const char* assets_doc = "assets($self)\n--\n\n`{mesh id: asset}`, `path` absolute.";
inline constexpr const char* materials_doc =
    "materials($self)\n--\n\n`{name: {\"density\": kg/m\u00b3, \"color\": [r, g, b, a]}}`.";
inline constexpr const char* link_doc = "link($self, name)\n--\n\nThe id of the link called `name`, or `None`.";
inline constexpr const char* joint_doc = "joint($self, name)\n--\n\nThe id of the joint called `name`, or `None`.";
// The root has no parent joint, and this is reported as None rather than as an error; an unknown
// link still raises the error from require_link.
inline constexpr const char* parent_joint_doc =
    "parent_joint($self, link)\n--\n\nThe joint whose child is `link`; `None` for the root.";
inline constexpr const char* child_joints_doc =
    "child_joints($self, link)\n--\n\nJoints whose parent is `link`, in id order.";
inline constexpr const char* subtree_doc =
    "subtree($self, link)\n--\n\n`link` and every descendant, depth-first, parents before children.";

}  // namespace kalder::methods
