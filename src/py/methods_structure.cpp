// The edits that add, remove and rename links, joints and geoms: add_link,
// remove_link, rename_link, rename_joint, add_geom, remove_geom. Every one
// holds the document exclusively and goes through the one edit road
// (edit_apply.hpp); value-shaped arguments are read after the simple ones,
// their failures labelled.
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "base/internal_error.hpp"
#include "core/json/json_number.hpp"
#include "core/mesh_registration.hpp"
#include "py/edit_apply.hpp"
#include "py/method.hpp"
#include "py/py_values.hpp"
#include "py/registration_error.hpp"
#include "py/robot_methods.hpp"

namespace kalder::methods {
namespace {

// Through the shared rounding: a component beyond the 32-bit range becomes
// an infinity, where a plain cast would be undefined.
Rgba narrowed(const std::array<double, 4>& color) {
    // Each of the four channels is narrowed on its own, in r, g, b, a order. For example, 1e39 in
    // the alpha slot becomes an infinity while the other three keep their values.
    return {narrow_to_f32(color[0]), narrow_to_f32(color[1]), narrow_to_f32(color[2]), narrow_to_f32(color[3])};
}

struct add_link
    : RobotMethod<"add_link", Access::Exclusive,
                  Params<Required<"name", arg::Text>, Required<"parent", LinkArg>, Required<"joint", arg::Object>,
                         KeywordOnly<"mesh", arg::NoneOr<arg::Path>>,
                         KeywordOnly<"scale", arg::Or<arg::FiniteF64, 1.0>>,
                         KeywordOnly<"fix_up", arg::Object>, KeywordOnly<"material", MaybeText>>> {
    static constexpr const char* doc =
        "`AddLink`: a new link under `parent` with `joint` as its parent joint\n"
        "(a joint dict; `parent` / `child` in it are ignored). With `mesh`,\n"
        "the file is registered first and one geom at identity is the link's\n"
        "visual. Returns the new link's id; `parent_joint` gives the joint's.";

    static PyResult<PyRef> body(Robot& document, std::string name, LinkId parent, PyObject* joint_object,
                                std::optional<std::string> mesh, double scale, PyObject* fix_up_object,
                                std::optional<std::string> material) {
        // Both object arguments are read before the document is copied, so a malformed joint or
        // fix_up fails without paying for a copy.
        auto joint = joint_arg(joint_object);
        if (!joint) return forward_error(joint);
        auto fix_up = parse_fix_up(fix_up_object);
        if (!fix_up) return forward_error(fix_up);

        // visuals stays empty unless `mesh` is given. Without a mesh, the link is added with no
        // geometry.
        Link link;  // collision SameAsVisual, inertial Computed without override
        link.name = std::move(name);
        link.material = std::move(material);
        // Every id is taken on the copy, so a refusal anywhere uses up none.
        Robot copy = document;
        // The mesh file is registered on the copy with `scale` (1.0 when not passed) and the
        // parsed fix_up. A registration failure is converted by registration_error_to_py and
        // returned before the document changes.
        if (mesh) {
            auto asset = register_mesh_asset(copy, *mesh, scale, *fix_up);
            if (!asset) return fail(registration_error_to_py(asset.error()));
            // The geom id is taken only after the asset is registered, and from the same copy, so
            // both come out of one id sequence.
            auto geom = take_id(copy);
            if (!geom) return forward_error(geom);
            // This geom is the link's only visual: it sits at the identity pose and has no colour
            // of its own.
            link.visuals.push_back(Geom{.id = GeomId{*geom}, .mesh = *asset, .pose = Pose::identity(), .color = {}});
        }
        // The edit is applied with both the original document and the prepared copy. The copy
        // carries the registered asset and any ids taken above.
        auto created = apply_to_copy(document, std::move(copy), AddLink{parent, std::move(*joint), std::move(link)});
        if (!created) return forward_error(created);
        // Success here is itself an optional. An accepted AddLink that reports no created link
        // breaks this method's expectation and is thrown as InternalError rather than returned as
        // a Python error.
        if (!*created) throw InternalError("AddLink returns the link it created");
        return uint_to_py((*created)->value);
    }
};

struct remove_link : RobotMethod<"remove_link", Access::Exclusive, Params<Required<"link", LinkArg>>> {
    static constexpr const char* doc = "`RemoveLink`: the link, its parent joint and its whole subtree.";
    static PyResult<PyRef> body(Robot& document, LinkId link) {
        // This removes one link together with everything its doc string names; the link must
        // already be in the document.
        return apply_edit_returning_none(document, RemoveLink{link});
    }
};

struct rename_link
    : RobotMethod<"rename_link", Access::Exclusive, Params<Required<"link", LinkArg>, Required<"name", arg::Text>>> {
    // The doc string is empty, so this method has no help text. rename_joint and remove_geom are
    // the same.
    static constexpr const char* doc = "";
    static PyResult<PyRef> body(Robot& document, LinkId link, std::string name) {
        return apply_edit_returning_none(document, RenameLink{link, std::move(name)});
    }
};

struct rename_joint : RobotMethod<"rename_joint", Access::Exclusive,
                                  Params<Required<"joint", JointArg>, Required<"name", arg::Text>>> {
    static constexpr const char* doc = "";
    static PyResult<PyRef> body(Robot& document, JointId joint, std::string name) {
        return apply_edit_returning_none(document, RenameJoint{joint, std::move(name)});
    }
};

struct add_geom : RobotMethod<"add_geom", Access::Exclusive,
                              Params<Required<"link", LinkArg>, Required<"mesh", MeshArg>,
                                     KeywordOnly<"pose", arg::Object>, KeywordOnly<"color", arg::NoneOr<arg::Floats<4>>>>> {
    static constexpr const char* doc =
        "`AddGeom`: a visual of asset `mesh` on `link`, at `pose` (identity\n"
        "by default). Returns the geom's id.";

    static PyResult<PyRef> body(Robot& document, LinkId link, MeshId mesh, PyObject* pose_object,
                                std::optional<std::array<double, 4>> color) {
        // The pose is optional. When the read gives no pose, value_or falls back to identity,
        // which is the default the doc string promises.
        auto given_pose = optional_value_arg(pose_object, "pose", pose_from_value);
        if (!given_pose) return forward_error(given_pose);
        const Pose pose = given_pose->value_or(Pose::identity());
        std::optional<Rgba> rgba;
        // When `color` is None, rgba stays empty and the geom has no colour of its own. Otherwise
        // the four floats are narrowed to 32 bits.
        if (color) rgba = narrowed(*color);

        // The copy exists so that the new geom id is taken without touching the document until the
        // edit is applied.
        Robot copy = document;
        auto number = take_id(copy);
        if (!number) return forward_error(number);
        // The id is fixed before the edit so that it can be returned afterwards; the edit's result
        // value is not used for it.
        const GeomId geom{*number};
        auto added = apply_to_copy(document, std::move(copy),
                                   AddGeom{link, Geom{.id = geom, .mesh = mesh, .pose = pose, .color = rgba}});
        if (!added) return forward_error(added);
        return uint_to_py(geom.value);
    }
};

struct remove_geom
    : RobotMethod<"remove_geom", Access::Exclusive, Params<Required<"link", LinkArg>, Required<"geom", GeomArg>>> {
    static constexpr const char* doc = "";
    static PyResult<PyRef> body(Robot& document, LinkId link, GeomId geom) {
        return apply_edit_returning_none(document, RemoveGeom{link, geom});
    }
};

}  // namespace

// The structure methods not listed here are not part of the span this returns.
std::span<const PyMethodDef> structure_methods() {
    return method_rows<add_link, remove_link, rename_link, rename_joint, add_geom, remove_geom>();
}

}  // namespace kalder::methods
