/*
 * Finds the first non-finite number in a document by walking links, joints, frames, mesh assets
 * and materials, checking each record's fields in a fixed order. Each check helper returns true as
 * soon as `require` has recorded an issue, so `||` chains and early returns stop the whole walk at
 * the first failure. `run` then hands back the issue recorded in `found_`.
 */
#include "core/finite_check.hpp"

#include <string>
#include <type_traits>
#include <variant>

#include "core/finite.hpp"
#include "core/validate.hpp"
#include "core/value_labels.hpp"

namespace kalder {

namespace {

// Walks the document in file order and stops at the first non-finite number.
class FiniteCheck {
public:
    // A check that returns true has always just set `found_`. Reaching the end means every number
    // was finite.
    std::optional<ValidationIssue> run(const Robot& robot) {
        for (const auto& [id, link] : robot.links) {
            if (check_link(id, link)) return found_;
        }
        for (const auto& [id, joint] : robot.joints) {
            if (check_joint(id, joint)) return found_;
        }
        for (const auto& [id, frame] : robot.frames) {
            if (require(is_finite(frame.pose), "pose" + of_frame(id))) return found_;
        }
        for (const auto& [id, asset] : robot.assets) {
            // An absent fix_up counts as finite; a present one is checked as one array under one
            // label.
            if (require(is_finite(asset.scale), "scale" + of_mesh(id)) ||
                require(!asset.fix_up || all_finite(*asset.fix_up), "fix_up" + of_mesh(id))) {
                return found_;
            }
        }
        for (const auto& [name, material] : robot.materials) {
            // For a material named steel with a NaN density, the label is "density" followed by `
            // of material "steel"`.
            std::string of_material = " of material \"" + name + "\"";
            if (require(is_finite(material.density), "density" + of_material)) return found_;
        }
        return std::nullopt;
    }

private:
    std::optional<ValidationIssue> found_;

    // Records the issue when `ok` is false; returns whether it did.
    bool require(bool ok, std::string what) {
        if (ok) return false;
        // Only the first failure is ever stored, because every caller stops once this returns
        // true.
        found_ = not_finite_issue(std::move(what));
        return true;
    }

    bool check_geoms(LinkId link, const std::vector<Geom>& geoms) {
        for (const Geom& g : geoms) {
            if (require(is_finite(g.pose), "pose" + of_geom(link, g.id))) return true;
        }
        return false;
    }

    bool check_primitive(const std::string& whose, const Primitive& primitive) {
        // Each shape's pose is checked before its sizes. The final branch covers every shape that
        // is neither Box nor Sphere, checking radius before length.
        auto check_shape = [&](const auto& shape) {
            if (require(is_finite(shape.pose), "pose" + whose)) return true;
            using T = std::decay_t<decltype(shape)>;
            if constexpr (std::is_same_v<T, Box>) {
                return require(all_finite(shape.size), "size" + whose);
            } else if constexpr (std::is_same_v<T, Sphere>) {
                return require(is_finite(shape.radius), "radius" + whose);
            } else {
                return require(is_finite(shape.radius), "radius" + whose) ||
                       require(is_finite(shape.length), "length" + whose);
            }
        };
        return std::visit(check_shape, primitive);
    }

    bool check_collision(LinkId link, const CollisionPolicy& collision) {
        if (const auto* primitives = std::get_if<Primitives>(&collision)) {
            // Primitives carry no id of their own, so each is named by its index within the link.
            for (std::size_t i = 0; i < primitives->items.size(); ++i) {
                if (check_primitive(of_primitive(link, i), primitives->items[i])) return true;
            }
        }
        // Collision mesh geoms are labelled like visuals. Any other collision policy has nothing
        // to check here.
        if (const auto* meshes = std::get_if<Meshes>(&collision)) return check_geoms(link, meshes->items);
        return false;
    }

    bool check_inertial(LinkId link, const InertialSpec& inertial) {
        if (const auto* computed = std::get_if<Computed>(&inertial)) {
            return require(!computed->density_override || is_finite(*computed->density_override),
                           "density_override" + of_link(link));
        }
        if (const auto* override_ = std::get_if<Override>(&inertial)) {
            return require(is_finite(override_->mass), "mass" + of_link(link)) ||
                   require(all_finite(override_->com), "com" + of_link(link)) ||
                   require(all_finite(override_->inertia), "inertia" + of_link(link));
        }
        // Reached only when neither Computed nor Override held; only the Hybrid mass is checked.
        return require(is_finite(std::get<Hybrid>(inertial).mass), "mass" + of_link(link));
    }

    bool check_link(LinkId id, const Link& link) {
        return check_geoms(id, link.visuals) || check_collision(id, link.collision) ||
               check_inertial(id, link.inertial);
    }

    bool check_joint(JointId id, const Joint& joint) {
        const std::string whose = of_joint(id);
        // Missing limits pass. Present limits are checked together under the one label "limits",
        // as the three dynamics values are under "dynamics". A joint with a NaN axis and infinite
        // damping reports only the axis.
        const Limits* l = joint.limits ? &*joint.limits : nullptr;
        const Dynamics& d = joint.dynamics;
        return require(is_finite(joint.origin), "origin" + whose) ||
               require(all_finite(joint.axis), "axis" + whose) ||
               require(!l || (is_finite(l->lower) && is_finite(l->upper) && is_finite(l->effort) &&
                              is_finite(l->velocity)),
                       "limits" + whose) ||
               require(is_finite(d.damping) && is_finite(d.friction) && is_finite(d.armature), "dynamics" + whose);
    }
};

}  // namespace

std::optional<ValidationIssue> first_non_finite_number(const Robot& robot) { return FiniteCheck{}.run(robot); }

}  // namespace kalder
