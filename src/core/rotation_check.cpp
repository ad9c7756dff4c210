/*
 * Finds each stored rotation of zero length and appends a ZeroLengthRotation issue whose text
 * names the field and where it sits. check_rotation_lengths goes through links, joints, frames and
 * mesh assets, each in ascending key order. For a link, check_link looks at the visual geoms
 * first. It then checks the collision primitives or the collision mesh geoms, depending on which
 * of the two the policy holds; other policies add nothing.
 */
#include "core/rotation_check.hpp"

#include <variant>

#include "core/pose.hpp"
#include "core/value_labels.hpp"

namespace kalder {
namespace {

using Issues = std::vector<ValidationIssue>;

void check_geoms(LinkId link, const std::vector<Geom>& geoms, Issues& issues) {
    for (const Geom& geom : geoms) {
        if (has_zero_length(geom.pose.r)) issues.push_back(zero_length_rotation("pose" + of_geom(link, geom.id)));
    }
}

void check_link(LinkId id, const Link& link, Issues& issues) {
    check_geoms(id, link.visuals, issues);
    if (const auto* primitives = std::get_if<Primitives>(&link.collision)) {
        for (std::size_t i = 0; i < primitives->items.size(); ++i) {
            // Every Primitive alternative has a pose member, so one generic lambda reads it; it
            // returns a reference into the item, not a copy.
            const Pose& pose = std::visit([](const auto& shape) -> const Pose& { return shape.pose; },
                                          primitives->items[i]);
            // The primitive is named by its position i in items, counting from 0.
            if (has_zero_length(pose.r)) issues.push_back(zero_length_rotation("pose" + of_primitive(id, i)));
        }
    }
    if (const auto* meshes = std::get_if<Meshes>(&link.collision)) check_geoms(id, meshes->items, issues);
}

}  // namespace

ValidationIssue zero_length_rotation(std::string what) {
    return {IssueKind::ZeroLengthRotation, std::move(what) + " has a rotation of zero length"};
}

void check_rotation_lengths(const Robot& robot, Issues& issues) {
    for (const auto& [id, link] : robot.links) check_link(id, link, issues);
    for (const auto& [id, joint] : robot.joints) {
        if (has_zero_length(joint.origin.r)) issues.push_back(zero_length_rotation("origin" + of_joint(id)));
    }
    for (const auto& [id, frame] : robot.frames) {
        if (has_zero_length(frame.pose.r)) issues.push_back(zero_length_rotation("pose" + of_frame(id)));
    }
    for (const auto& [id, asset] : robot.assets) {
        // An asset without fix_up has no rotation to check.
        if (asset.fix_up && has_zero_length(*asset.fix_up)) {
            issues.push_back(zero_length_rotation("fix_up" + of_mesh(id)));
        }
    }
}

}  // namespace kalder
