// Readers of the document's records, ids and fixed arrays from a value tree.
#include "py/doc_read_support.hpp"

namespace kalder {

using namespace doc_read;

namespace {

template <class IdT>
DocRead<IdT> id_from_value(const DocValue& value) {
    if (value.kind() != DocValue::Kind::String)
        return invalid_type(value, std::string("an id string like \"") + IdT::prefix + "3\"");
    auto id = parse_id<IdT>(value.as_string());
    // A parse failure keeps parse_id's message inside a DocReadError.
    if (!id) return Failure(DocReadError{id.error().message()});
    return *id;
}

DocRead<std::optional<Rgba>> optional_color_from_value(const DocValue& value) {
    // Binds color_from_value into optional_from_value, so the switch in geom_from_value can call
    // it with one argument like the other readers.
    return optional_from_value(value, color_from_value);
}

}  // namespace

DocRead<LinkId> link_id_from_value(const DocValue& value) { return id_from_value<LinkId>(value); }
DocRead<GeomId> geom_id_from_value(const DocValue& value) { return id_from_value<GeomId>(value); }
DocRead<MeshId> mesh_id_from_value(const DocValue& value) { return id_from_value<MeshId>(value); }

DocRead<Vec3> vec3_from_value(const DocValue& value) {
    // The same reader fills a Vec3 for positions and axes.
    return f64_array_from_value<3>(value, "a sequence of 3 f64 values");
}

DocRead<Quat> vec4_from_value(const DocValue& value) {
    // Four f64 values make a Quat; mesh_asset_from_value also uses this reader for fix_up.
    return f64_array_from_value<4>(value, "a sequence of 4 f64 values");
}

DocRead<Rgba> color_from_value(const DocValue& value) {
    // Unlike vec3 and vec4, colour components are read each as f32, and the error text names an
    // array rather than a sequence.
    return fixed_array_from_value<float, 4>(value, "an array of length 4", f32_from_value);
}

DocRead<Pose> pose_from_value(const DocValue& value) {
    static constexpr std::string_view names[] = {"t", "r"};
    Pose pose;
    // read_record hands the callback each field's index into names; assign stores a reader's
    // result into a member, and finish combines the record read's outcome with the filled record.
    auto read = read_record(value, "Pose", {names}, [&](std::size_t field, const DocValue& v) {
        return field == 0 ? assign(pose.t, vec3_from_value(v)) : assign(pose.r, vec4_from_value(v));
    });
    return finish(std::move(read), std::move(pose));
}

DocRead<Dynamics> dynamics_from_value(const DocValue& value) {
    static constexpr std::string_view names[] = {"damping", "friction", "armature"};
    Dynamics dynamics;
    // This pointer array follows the order of names, so field i fills *fields[i]; reordering one
    // array without the other would swap the values.
    double* fields[] = {&dynamics.damping, &dynamics.friction, &dynamics.armature};
    auto read = read_record(value, "Dynamics", {names}, [&](std::size_t field, const DocValue& v) {
        return assign(*fields[field], f64_from_value(v));
    });
    return finish(std::move(read), std::move(dynamics));
}

DocRead<std::optional<Limits>> limits_from_value(const DocValue& value) {
    // A null value means no limits and is checked before any record reading.
    if (value.is_null()) return std::nullopt;
    static constexpr std::string_view names[] = {"lower", "upper", "effort", "velocity"};
    Limits limits;
    double* fields[] = {&limits.lower, &limits.upper, &limits.effort, &limits.velocity};
    auto read = read_record(value, "Limits", {names}, [&](std::size_t field, const DocValue& v) {
        return assign(*fields[field], f64_from_value(v));
    });
    return finish(std::move(read), std::move(limits));
}

DocRead<Joint> joint_from_value(const DocValue& value) {
    static constexpr std::string_view names[] = {"name",   "kind", "parent", "child",
                                                 "origin", "axis", "limits", "dynamics"};
    // Bit 6 matches "limits", the seventh name, marking that field as optional for read_record.
    constexpr std::uint32_t optional_limits = 1u << 6;
    Joint joint;
    auto read = read_record(value, "Joint", {names, optional_limits}, [&](std::size_t field, const DocValue& v) {
        switch (field) {
        case 0: return assign(joint.name, string_from_value(v, "a string"));
        case 1: return assign(joint.kind, joint_kind_from_value(v));
        case 2: return assign(joint.parent, link_id_from_value(v));
        case 3: return assign(joint.child, link_id_from_value(v));
        case 4: return assign(joint.origin, pose_from_value(v));
        case 5: return assign(joint.axis, vec3_from_value(v));
        case 6: return assign(joint.limits, limits_from_value(v));
        // Index 7, "dynamics", is handled by the default branch.
        default: return assign(joint.dynamics, dynamics_from_value(v));
        }
    });
    return finish(std::move(read), std::move(joint));
}

DocRead<Geom> geom_from_value(const DocValue& value) {
    static constexpr std::string_view names[] = {"id", "mesh", "pose", "color"};
    // Bit 3 matches "color", the fourth name.
    constexpr std::uint32_t optional_color = 1u << 3;
    Geom geom;
    auto read = read_record(value, "Geom", {names, optional_color}, [&](std::size_t field, const DocValue& v) {
        switch (field) {
        case 0: return assign(geom.id, geom_id_from_value(v));
        case 1: return assign(geom.mesh, mesh_id_from_value(v));
        case 2: return assign(geom.pose, pose_from_value(v));
        default: return assign(geom.color, optional_color_from_value(v));
        }
    });
    return finish(std::move(read), std::move(geom));
}

DocRead<Material> material_from_value(const DocValue& value) {
    static constexpr std::string_view names[] = {"density", "color"};
    Material material;
    auto read = read_record(value, "Material", {names}, [&](std::size_t field, const DocValue& v) {
        return field == 0 ? assign(material.density, f64_from_value(v)) : assign(material.color, color_from_value(v));
    });
    return finish(std::move(read), std::move(material));
}

DocRead<MeshAsset> mesh_asset_from_value(const DocValue& value) {
    static constexpr std::string_view names[] = {"path", "content_hash", "scale", "fix_up"};
    // Bit 3 matches "fix_up", which is read as an optional four-value array.
    constexpr std::uint32_t optional_fix_up = 1u << 3;
    MeshAsset asset;
    auto read = read_record(value, "MeshAsset", {names, optional_fix_up}, [&](std::size_t field, const DocValue& v) {
        switch (field) {
        case 0: return assign(asset.path, string_from_value(v, "path string"));
        // The content hash is read as an unsigned 64-bit value.
        case 1: return assign(asset.content_hash, u64_from_value(v));
        case 2: return assign(asset.scale, f64_from_value(v));
        default: return assign(asset.fix_up, optional_from_value(v, vec4_from_value));
        }
    });
    return finish(std::move(read), std::move(asset));
}

}  // namespace kalder
