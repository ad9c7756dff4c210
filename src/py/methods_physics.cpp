// The edits of a link's physical description: its material and the
// materials table, how its inertia is found and what it collides with:
// set_link_material, upsert_material, remove_material, set_inertial,
// set_collision. Every one holds the document exclusively and goes through
// the one edit road (edit_apply.hpp).
#include <optional>
#include <string>
#include <utility>

#include "py/edit_apply.hpp"
#include "py/method.hpp"
#include "py/py_values.hpp"
#include "py/robot_methods.hpp"

namespace kalder::methods {
namespace {

// material is MaybeText: a str or None, the latter arriving as an empty optional that is handed to
// SetLinkMaterial unchanged.
struct set_link_material : RobotMethod<"set_link_material", Access::Exclusive,
                                       Params<Required<"link", LinkArg>, Required<"material", MaybeText>>> {
    static constexpr const char* doc = "";
    static PyResult<PyRef> body(Robot& document, LinkId link, std::optional<std::string> material) {
        // This body checks neither the link id nor the material name; both go straight into the
        // edit, which decides whether to apply or refuse it.
        return apply_edit_returning_none(document, SetLinkMaterial{link, std::move(material)});
    }
};

struct upsert_material : RobotMethod<"upsert_material", Access::Exclusive,
                                     Params<Required<"name", arg::Text>, Required<"material", arg::Object>>> {
    static constexpr const char* doc =
        "`UpsertMaterial`: adds or replaces `{\"density\": \u2026, \"color\": [\u2026]}`.";
    static PyResult<PyRef> body(Robot& document, std::string name, PyObject* material_object) {
        // value_arg converts the Python object with material_from_value, labelling failures
        // material; on failure the body returns before any edit is built, so the document is
        // untouched.
        auto material = value_arg(material_object, "material", material_from_value);
        if (!material) return forward_error(material);
        // Adds when the name is new and replaces when it exists, so calling twice with one name
        // leaves one material, the second.
        return apply_edit_returning_none(document, UpsertMaterial{std::move(name), *material});
    }
};

struct remove_material : RobotMethod<"remove_material", Access::Exclusive, Params<Required<"name", arg::Text>>> {
    static constexpr const char* doc = "`RemoveMaterial`: refused while a link uses it.";
    // The in-use refusal happens inside the RemoveMaterial edit; this body only moves the name in.
    static PyResult<PyRef> body(Robot& document, std::string name) {
        return apply_edit_returning_none(document, RemoveMaterial{std::move(name)});
    }
};

struct set_inertial : RobotMethod<"set_inertial", Access::Exclusive,
                                  Params<Required<"link", LinkArg>, Required<"spec", arg::Object>>> {
    static constexpr const char* doc =
        "`SetInertial`: an `InertialSpec` in the schema's shape \u2014\n"
        "`{\"Computed\": {\"density_override\": None}}`, `{\"Override\": {...}}`,\n"
        "`{\"Hybrid\": {\"mass\": \u2026}}`.";
    static PyResult<PyRef> body(Robot& document, LinkId link, PyObject* spec_object) {
        // The whole spec is converted into an InertialSpec first, its errors labelled inertial, so
        // a malformed dict never reaches the edit.
        auto spec = value_arg(spec_object, "inertial", inertial_spec_from_value);
        if (!spec) return forward_error(spec);
        return apply_edit_returning_none(document, SetInertial{link, std::move(*spec)});
    }
};

struct set_collision : RobotMethod<"set_collision", Access::Exclusive,
                                   Params<Required<"link", LinkArg>, Required<"policy", arg::Object>>> {
    static constexpr const char* doc =
        "`SetCollision`: a `CollisionPolicy` in the schema's shape \u2014\n"
        "`\"None\"`, `\"SameAsVisual\"`, `\"ConvexHull\"`, `{\"Primitives\": [\u2026]}`,\n"
        "`{\"Meshes\": [\u2026]}`.";
    static PyResult<PyRef> body(Robot& document, LinkId link, PyObject* policy_object) {
        // The string forms and the dict forms all pass through collision_policy_from_value, errors
        // labelled collision; only a converted policy is moved into the edit.
        auto policy = value_arg(policy_object, "collision", collision_policy_from_value);
        if (!policy) return forward_error(policy);
        return apply_edit_returning_none(document, SetCollision{link, std::move(*policy)});
    }
};

}  // namespace

std::span<const PyMethodDef> physics_methods() {
    // One row per edit method, in this order.
    return method_rows<set_link_material, upsert_material, remove_material, set_inertial, set_collision>();
}

}  // namespace kalder::methods
