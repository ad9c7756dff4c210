/*
 * Checks a whole document and returns every problem found as ValidationIssue values. Each check
 * reads the Robot and appends to one shared vector, so the order of calls in validation_errors
 * fixes the order of the issues, and first_validation_error takes the front one. The parent-joint
 * index built while checking parent joints is passed on to the reachability check, so the joints
 * are indexed once. Each issue kind has its own message builder, and a few of them are exported so
 * other checks use the same wording.
 */
#include "core/validate.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/finite.hpp"
#include "core/json/json_number.hpp"
#include "core/rotation_check.hpp"
#include "core/value_labels.hpp"

namespace kalder {

namespace {

// ---- Message builders, one per issue kind.

std::string quoted(std::string_view text) {
    // Wraps the text in double quotes exactly as given.
    std::string out = "\"";
    out += text;
    out += '"';
    return out;
}

ValidationIssue root_missing(LinkId root) {
    return {IssueKind::RootMissing, "root link " + to_string(root) + " does not exist"};
}

ValidationIssue root_is_child(JointId joint) {
    return {IssueKind::RootIsChild, "joint " + to_string(joint) + " makes the root link a child"};
}

ValidationIssue no_parent_joint(LinkId link) {
    return {IssueKind::NoParentJoint, "link " + to_string(link) + " has no parent joint"};
}

ValidationIssue two_parent_joints(LinkId link, JointId first, JointId second) {
    return {IssueKind::TwoParentJoints, "link " + to_string(link) + " has two parent joints, " +
                                            to_string(first) + " and " + to_string(second)};
}

// The links are joined by " → " in walking order, e.g. a → b → c.
ValidationIssue link_loop(const std::vector<LinkId>& links) {
    std::string m = "links form a loop: ";
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (i > 0) m += " \u2192 ";
        m += to_string(links[i]);
    }
    return {IssueKind::LinkLoop, std::move(m)};
}

ValidationIssue joint_missing_link(JointId joint, LinkId link) {
    return {IssueKind::JointMissingLink,
            "joint " + to_string(joint) + " refers to missing link " + to_string(link)};
}

ValidationIssue geom_missing_mesh(LinkId link, GeomId geom, MeshId mesh) {
    return {IssueKind::GeomMissingMesh, "geom " + to_string(geom) + " of link " + to_string(link) +
                                            " refers to missing mesh " + to_string(mesh)};
}

ValidationIssue unknown_link_material(LinkId link, std::string_view material) {
    return {IssueKind::UnknownLinkMaterial,
            "link " + to_string(link) + " uses unknown material " + quoted(material)};
}

ValidationIssue frame_missing_link(FrameId frame, LinkId link) {
    return {IssueKind::FrameMissingLink,
            "frame " + to_string(frame) + " refers to missing link " + to_string(link)};
}

ValidationIssue duplicate_geom_id(LinkId link, GeomId geom) {
    return {IssueKind::DuplicateGeomId, "link " + to_string(link) + " has two geoms with id " + to_string(geom)};
}

ValidationIssue duplicate_link_name(std::string_view name) {
    return {IssueKind::DuplicateLinkName, "two links are named " + quoted(name)};
}

ValidationIssue duplicate_joint_name(std::string_view name) {
    return {IssueKind::DuplicateJointName, "two joints are named " + quoted(name)};
}

// what is "link", "joint" or "material".
ValidationIssue invalid_name(std::string_view what, std::string_view name) {
    std::string m(what);
    m += " name " + quoted(name) +
         " is not a valid identifier (letter or _ first, then letters, digits, _ . -)";
    return {IssueKind::InvalidName, std::move(m)};
}

ValidationIssue zero_axis(JointId joint) {
    return {IssueKind::ZeroAxis, "joint " + to_string(joint) + " has a zero axis"};
}

ValidationIssue missing_limits(JointId joint) {
    return {IssueKind::MissingLimits, "joint " + to_string(joint) + " needs limits for its kind"};
}

ValidationIssue unordered_limits(JointId joint, double lower, double upper) {
    return {IssueKind::UnorderedLimits, "joint " + to_string(joint) + " limits are unordered: " +
                                            plain_f64_text(lower) + " > " + plain_f64_text(upper)};
}

ValidationIssue limits_not_finite(JointId joint) { return not_finite_issue("limits" + of_joint(joint)); }
ValidationIssue density_not_finite(std::string_view material) {
    return not_finite_issue("density of material " + quoted(material));
}

ValidationIssue geom_color_not_finite(LinkId link, GeomId geom) {
    return not_finite_issue("color" + of_geom(link, geom));
}
ValidationIssue material_color_not_finite(std::string_view material) {
    return not_finite_issue("color of material " + quoted(material));
}

// ---- The checks, in the order their issues are listed.

using Issues = std::vector<ValidationIssue>;

bool has_link(const Robot& robot, LinkId id) { return robot.links.contains(id); }

void check_root(const Robot& robot, Issues& issues) {
    // Only reported here; the later checks still run, and the reachability walk starts from
    // robot.root either way.
    if (!has_link(robot, robot.root)) issues.push_back(root_missing(robot.root));
}

ParentJointIndex check_parent_joints(const Robot& robot, Issues& issues) {
    ParentJointIndex parents = parent_joint_index(robot);
    for (const auto& [id, joint] : robot.joints) {
        if (joint.child == robot.root) issues.push_back(root_is_child(id));
        // at() cannot fail, since the index was built from these same joints. It holds the
        // smallest joint id for each child, so every later joint into that child adds one issue.
        // Example: joints 3, 8 and 9 into link 5 give (5, 3, 8) and (5, 3, 9).
        if (const JointId first = parents.at(joint.child); first != id)
            issues.push_back(two_parent_joints(joint.child, first, id));
    }
    return parents;
}

// The loop is reported from its smallest id on, keeping the walking order.
std::vector<LinkId> loop_from_smallest(std::vector<LinkId> loop) {
    // Example: [7, 4, 9] becomes [4, 9, 7]. The smallest id moves to the front and the cyclic
    // order is kept; a loop always holds at least one link.
    std::rotate(loop.begin(), std::min_element(loop.begin(), loop.end()), loop.end());
    return loop;
}

// Walks up the parent joints from `start`; stops at a link already handled,
// a reachable link, a link without parent joint, or a loop (reported).
void walk_up(const Robot& robot, const ParentJointIndex& parents, const std::set<LinkId>& reached,
             std::set<LinkId>& handled, LinkId start, Issues& issues) {
    // path and position_on_path record only the links of this walk; meeting one of them again
    // means the walk has gone round a loop.
    std::vector<LinkId> path;
    std::map<LinkId, std::size_t> position_on_path;
    LinkId current = start;
    while (true) {
        const auto on_path = position_on_path.find(current);
        if (on_path != position_on_path.end()) {
            // The loop is the tail of path from the revisited link. Example: link 4's parent is 7
            // and 7's parent is 4, so the walk from 4 builds path [4, 7] and reports 4 → 7.
            const auto first = path.begin() + static_cast<std::ptrdiff_t>(on_path->second);
            issues.push_back(link_loop(loop_from_smallest(std::vector<LinkId>(first, path.end()))));
            break;
        }
        // The walk stops at the root's subtree, where nothing is wrong, or at a link a previous
        // walk handled, so each loop is reported only once.
        if (reached.contains(current) || handled.contains(current)) break;
        position_on_path.emplace(current, path.size());
        path.push_back(current);
        const auto parent = parents.find(current);
        // A link with no parent joint ends the walk. So does a parent link missing from the
        // document, since no joint has it as child.
        if (parent == parents.end()) break;
        // at() holds because parents was built from robot.joints.
        current = robot.joints.at(parent->second).parent;
    }
    // Every link on the path, in a loop or not, is marked so that later walks stop on reaching it.
    handled.insert(path.begin(), path.end());
}

void check_reachability(const Robot& robot, const ParentJointIndex& parents, Issues& issues) {
    // Every link reachable from the root along any joint (the root counts even
    // when it is not among the links).
    const std::set<LinkId> reached = subtree_set_of(robot, robot.root);
    std::set<LinkId> handled;
    for (const auto& [id, link] : robot.links) {
        // Links reachable from the root raise no issue here.
        if (reached.contains(id)) continue;
        // The index is tested before handled, so a link with no parent joint is reported even if
        // an earlier walk already passed it.
        if (!parents.contains(id)) {
            issues.push_back(no_parent_joint(id));
            handled.insert(id);
        } else if (!handled.contains(id)) {
            walk_up(robot, parents, reached, handled, id, issues);
        }
    }
}

void check_joint_ends(const Robot& robot, Issues& issues) {
    for (const auto& [id, joint] : robot.joints) {
        // The two ends are checked separately, so a joint with both ends missing gives two issues,
        // parent first.
        if (!has_link(robot, joint.parent)) issues.push_back(joint_missing_link(id, joint.parent));
        if (!has_link(robot, joint.child)) issues.push_back(joint_missing_link(id, joint.child));
    }
}

void check_link_geoms_and_material(const Robot& robot, LinkId id, const Link& link, Issues& issues) {
    // One seen set covers the visuals and the collision geoms, so a collision geom that reuses a
    // visual geom's id counts as a duplicate.
    std::set<GeomId> seen;
    const auto check_geom = [&](const Geom& geom) {
        if (!seen.insert(geom.id).second) issues.push_back(duplicate_geom_id(id, geom.id));
        if (!robot.assets.contains(geom.mesh)) issues.push_back(geom_missing_mesh(id, geom.id, geom.mesh));
    };
    for (const Geom& geom : link.visuals) check_geom(geom);
    if (const auto* meshes = std::get_if<Meshes>(&link.collision)) {
        for (const Geom& geom : meshes->items) check_geom(geom);
    }
    // A link without a material is not checked.
    if (link.material && !robot.materials.contains(*link.material)) {
        issues.push_back(unknown_link_material(id, *link.material));
    }
}

void check_links_geoms_and_materials(const Robot& robot, Issues& issues) {
    for (const auto& [id, link] : robot.links) check_link_geoms_and_material(robot, id, link, issues);
}

void check_frames(const Robot& robot, Issues& issues) {
    for (const auto& [id, frame] : robot.frames) {
        if (!has_link(robot, frame.parent)) issues.push_back(frame_missing_link(id, frame.parent));
    }
}

void check_link_names(const Robot& robot, Issues& issues) {
    // The views point into the link names in robot, which outlive the set.
    std::unordered_set<std::string_view> seen;
    for (const auto& [id, link] : robot.links) {
        if (!is_valid_identifier(link.name)) issues.push_back(invalid_name("link", link.name));
        // Each repeat after the first gives one issue: three links named "arm" give two.
        if (!seen.insert(link.name).second) issues.push_back(duplicate_link_name(link.name));
    }
}

void check_material_names(const Robot& robot, Issues& issues) {
    for (const auto& [name, material] : robot.materials) {
        // Material names are map keys and so already unique; only their form is checked.
        if (!is_valid_identifier(name)) issues.push_back(invalid_name("material", name));
    }
}

void check_joint_names(const Robot& robot, Issues& issues) {
    std::unordered_set<std::string_view> seen;
    for (const auto& [id, joint] : robot.joints) {
        if (!is_valid_identifier(joint.name)) issues.push_back(invalid_name("joint", joint.name));
        if (!seen.insert(joint.name).second) issues.push_back(duplicate_joint_name(joint.name));
    }
}

void check_material_densities(const Robot& robot, Issues& issues) {
    for (const auto& [name, material] : robot.materials) {
        // A NaN fails the comparison too; -0.0 passes.
        if (!(is_finite(material.density) && material.density >= 0.0)) {
            issues.push_back(density_not_finite(name));
        }
    }
}

// Non-finite, or so short that its squared length is 0.0 in doubles.
bool axis_is_degenerate(const Vec3& axis) {
    if (!all_finite(axis)) return true;
    // Example: the axis (1e-200, 0, 0) squares to 0.0 by underflow and counts as degenerate, while
    // (1e-100, 0, 0) gives 1e-200 and passes.
    return axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2] == 0.0;
}

bool needs_limits(JointKind kind) { return kind == JointKind::Revolute || kind == JointKind::Prismatic; }

void check_joint_numbers(JointId id, const Joint& joint, Issues& issues) {
    if (!is_finite(joint.origin)) issues.push_back(origin_not_finite(id));
    // A fixed joint's axis is never checked.
    if (joint.kind != JointKind::Fixed && axis_is_degenerate(joint.axis)) issues.push_back(zero_axis(id));
    if (joint.limits) {
        const Limits& limits = *joint.limits;
        // Limits are checked whenever they are present, whatever the joint kind; only lower and
        // upper are tested.
        if (!(is_finite(limits.lower) && is_finite(limits.upper))) {
            issues.push_back(limits_not_finite(id));
        } else if (limits.lower > limits.upper) {
            issues.push_back(unordered_limits(id, limits.lower, limits.upper));
        }
    } else if (needs_limits(joint.kind)) {
        issues.push_back(missing_limits(id));
    }
}

void check_joints_numbers(const Robot& robot, Issues& issues) {
    for (const auto& [id, joint] : robot.joints) check_joint_numbers(id, joint, issues);
}

// A colour is held in 32-bit floats: a number beyond their range became an
// infinity there, which no document file, JSON text or query can carry.
void check_colors(const Robot& robot, Issues& issues) {
    for (const auto& [id, link] : robot.links) {
        const auto check_geom = [&](const Geom& geom) {
            // A geom without its own colour is not checked.
            if (geom.color && !all_finite(*geom.color)) issues.push_back(geom_color_not_finite(id, geom.id));
        };
        for (const Geom& geom : link.visuals) check_geom(geom);
        if (const auto* meshes = std::get_if<Meshes>(&link.collision)) {
            for (const Geom& geom : meshes->items) check_geom(geom);
        }
    }
    for (const auto& [name, material] : robot.materials) {
        if (!all_finite(material.color)) issues.push_back(material_color_not_finite(name));
    }
}

}  // namespace

ValidationIssue not_finite_issue(std::string what) {
    return {IssueKind::NotFinite, std::move(what) + " is not a finite number"};
}

ValidationIssue origin_not_finite(JointId joint) { return not_finite_issue("origin" + of_joint(joint)); }

// Plain ASCII ranges, so any other byte fails, including every byte of a multi-byte UTF-8
// character.
bool is_identifier_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

bool is_identifier_char(char c) {
    return is_identifier_start(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// Example: "_arm.2-b" passes, while "2arm", "-arm" and "" fail.
bool is_valid_identifier(std::string_view name) {
    return !name.empty() && is_identifier_start(name.front()) &&
           std::ranges::all_of(name.substr(1), is_identifier_char);
}

// Every check runs whatever the earlier ones found, and the issues appear in the order of these
// calls.
std::vector<ValidationIssue> validation_errors(const Robot& robot) {
    Issues issues;
    check_root(robot, issues);
    const ParentJointIndex parents = check_parent_joints(robot, issues);
    check_reachability(robot, parents, issues);
    check_joint_ends(robot, issues);
    check_links_geoms_and_materials(robot, issues);
    check_frames(robot, issues);
    check_link_names(robot, issues);
    check_material_names(robot, issues);
    check_joint_names(robot, issues);
    check_material_densities(robot, issues);
    check_joints_numbers(robot, issues);
    check_colors(robot, issues);
    check_rotation_lengths(robot, issues);
    return issues;
}

std::optional<ValidationIssue> first_validation_error(const Robot& robot) {
    // The full validation runs and only its first issue is kept; nothing stops early.
    Issues issues = validation_errors(robot);
    if (issues.empty()) return std::nullopt;
    return std::move(issues.front());
}

}  // namespace kalder
