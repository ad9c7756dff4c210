#include "core/finite_check.hpp"

#include <string>
#include <type_traits>
#include <variant>

#include "core/finite.hpp"
#include "core/validate.hpp"

namespace kalder {

namespace {

std::string of_link(LinkId link) { return " of link " + to_string(link); }

// Walks the document in file order and stops at the first non-finite number.
class FiniteCheck {
public:
    std::optional<ValidationIssue> run(const Robot& robot) {
        for (const auto& [id, link] : robot.links) {
            if (check_link(id, link)) return found_;
        }
        for (const auto& [id, joint] : robot.joints) {
            if (check_joint(id, joint)) return found_;
        }
        for (const auto& [id, frame] : robot.frames) {
            if (require(is_finite(frame.pose), "pose of frame " + to_string(id))) return found_;
        }
        for (const auto& [id, asset] : robot.assets) {
            if (require(is_finite(asset.scale), "scale of mesh " + to_string(id)) ||
                require(!asset.fix_up || all_finite(*asset.fix_up), "fix_up of mesh " + to_string(id))) {
                return found_;
            }
        }
        for (const auto& [name, material] : robot.materials) {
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
        found_ = not_finite_issue(std::move(what));
        return true;
    }

    bool check_geoms(LinkId link, const std::vector<Geom>& geoms) {
        for (const Geom& g : geoms) {
            std::string of_geom = " of geom " + to_string(g.id) + of_link(link);
            if (require(is_finite(g.pose), "pose" + of_geom)) return true;
        }
        return false;
    }

    bool check_primitive(const std::string& of_primitive, const Primitive& primitive) {
        auto check_shape = [&](const auto& shape) {
            if (require(is_finite(shape.pose), "pose" + of_primitive)) return true;
            using T = std::decay_t<decltype(shape)>;
            if constexpr (std::is_same_v<T, Box>) {
                return require(all_finite(shape.size), "size" + of_primitive);
            } else if constexpr (std::is_same_v<T, Sphere>) {
                return require(is_finite(shape.radius), "radius" + of_primitive);
            } else {
                return require(is_finite(shape.radius), "radius" + of_primitive) ||
                       require(is_finite(shape.length), "length" + of_primitive);
            }
        };
        return std::visit(check_shape, primitive);
    }

    bool check_collision(LinkId link, const CollisionPolicy& collision) {
        if (const auto* primitives = std::get_if<Primitives>(&collision)) {
            for (std::size_t i = 0; i < primitives->items.size(); ++i) {
                std::string of_primitive = " of collision primitive " + std::to_string(i) + of_link(link);
                if (check_primitive(of_primitive, primitives->items[i])) return true;
            }
        }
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
        return require(is_finite(std::get<Hybrid>(inertial).mass), "mass" + of_link(link));
    }

    bool check_link(LinkId id, const Link& link) {
        return check_geoms(id, link.visuals) || check_collision(id, link.collision) ||
               check_inertial(id, link.inertial);
    }

    bool check_joint(JointId id, const Joint& joint) {
        std::string of_joint = " of joint " + to_string(id);
        const Limits* l = joint.limits ? &*joint.limits : nullptr;
        const Dynamics& d = joint.dynamics;
        return require(is_finite(joint.origin), "origin" + of_joint) ||
               require(all_finite(joint.axis), "axis" + of_joint) ||
               require(!l || (is_finite(l->lower) && is_finite(l->upper) && is_finite(l->effort) &&
                              is_finite(l->velocity)),
                       "limits" + of_joint) ||
               require(is_finite(d.damping) && is_finite(d.friction) && is_finite(d.armature), "dynamics" + of_joint);
    }
};

}  // namespace

std::optional<ValidationIssue> first_non_finite_number(const Robot& robot) { return FiniteCheck{}.run(robot); }

}  // namespace kalder
