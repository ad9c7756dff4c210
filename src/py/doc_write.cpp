/*
 * Converts the model types into DocValue trees, in the shapes the readers accept. Records become
 * objects, fixed vectors become arrays of doubles, ids become strings and absent optionals become
 * null. Unit variants are written as a bare name string; other variants become a one-member object
 * keyed by the variant name. Every object's keys are inserted in ascending order, so each
 * insert_or_assign takes its append path. mesh_asset_to_value is the only converter here that can
 * fail: it returns a message when the asset path is not strict UTF-8.
 */
#include "py/doc_write.hpp"

#include <span>
#include <string_view>

namespace kalder {

namespace {

DocValue::Array doubles_to_array(std::span<const double> values) {
    DocValue::Array out;
    out.reserve(values.size());
    // Each element goes through from_double, so a non-finite entry is not stored as a number.
    for (double v : values) out.push_back(DocValue::from_double(v));
    return out;
}

DocValue color_to_value(const Rgba& color) {
    DocValue::Array out;
    // Rgba channels are widened from float to double, one array element per channel.
    for (float c : color) out.push_back(DocValue::from_double(static_cast<double>(c)));
    return DocValue::from_array(std::move(out));
}

template <char P>
DocValue id_to_value(Id<P> id) {
    // An id is written as the string to_string gives for it.
    return DocValue::from_string(to_string(id));
}

// An object with one member: how a variant with content is written.
DocValue variant_to_value(std::string name, DocValue content) {
    DocObject object;
    object.insert_or_assign(std::move(name), std::move(content));
    return DocValue::from_object(std::move(object));
}

DocValue geom_to_value(const Geom& geom) {
    DocObject object;
    // Keys go in alphabetical order (color, id, mesh, pose), so each insert appends.
    object.insert_or_assign("color", geom.color ? color_to_value(*geom.color) : DocValue::null());
    object.insert_or_assign("id", id_to_value(geom.id));
    object.insert_or_assign("mesh", id_to_value(geom.mesh));
    object.insert_or_assign("pose", pose_to_value(geom.pose));
    return DocValue::from_object(std::move(object));
}

DocValue inertial_spec_to_value(const InertialSpec& spec) {
    DocObject fields;
    // Variants are tested in the order Computed, then Override; anything else is taken as Hybrid
    // through std::get.
    if (const auto* computed = std::get_if<Computed>(&spec)) {
        // An absent density override is written as null, which the reader's optional_from_value
        // turns back into an empty optional.
        fields.insert_or_assign("density_override", computed->density_override
                                                        ? DocValue::from_double(*computed->density_override)
                                                        : DocValue::null());
        return variant_to_value("Computed", DocValue::from_object(std::move(fields)));
    }
    if (const auto* override_spec = std::get_if<Override>(&spec)) {
        fields.insert_or_assign("com", vec3_to_value(override_spec->com));
        fields.insert_or_assign("inertia", DocValue::from_array(doubles_to_array(override_spec->inertia)));
        fields.insert_or_assign("mass", DocValue::from_double(override_spec->mass));
        return variant_to_value("Override", DocValue::from_object(std::move(fields)));
    }
    fields.insert_or_assign("mass", DocValue::from_double(std::get<Hybrid>(spec).mass));
    return variant_to_value("Hybrid", DocValue::from_object(std::move(fields)));
}

DocValue primitive_to_value(const Primitive& primitive) {
    DocObject fields;
    // Cylinder and Capsule carry the same fields, written here in key order: length, pose, radius.
    auto radius_and_length = [&](const auto& shape) {
        fields.insert_or_assign("length", DocValue::from_double(shape.length));
        fields.insert_or_assign("pose", pose_to_value(shape.pose));
        fields.insert_or_assign("radius", DocValue::from_double(shape.radius));
    };
    // Switching on the variant index relies on Primitive's alternatives being Box, Cylinder,
    // Sphere and Capsule in that order, the same order as the reader's names table.
    switch (primitive.index()) {
    case 0: {
        const Box& box = std::get<Box>(primitive);
        fields.insert_or_assign("pose", pose_to_value(box.pose));
        fields.insert_or_assign("size", vec3_to_value(box.size));
        return variant_to_value("Box", DocValue::from_object(std::move(fields)));
    }
    case 1:
        radius_and_length(std::get<Cylinder>(primitive));
        return variant_to_value("Cylinder", DocValue::from_object(std::move(fields)));
    case 2: {
        const Sphere& sphere = std::get<Sphere>(primitive);
        fields.insert_or_assign("pose", pose_to_value(sphere.pose));
        fields.insert_or_assign("radius", DocValue::from_double(sphere.radius));
        return variant_to_value("Sphere", DocValue::from_object(std::move(fields)));
    }
    default:
        radius_and_length(std::get<Capsule>(primitive));
        return variant_to_value("Capsule", DocValue::from_object(std::move(fields)));
    }
}

DocValue collision_policy_to_value(const CollisionPolicy& policy) {
    // Indices 0 to 2 carry no content and are written as bare names. Indices 3 to 5 become
    // one-member objects, matching the reader's Content table.
    switch (policy.index()) {
    case 0: return DocValue::from_string("None");
    case 1: return DocValue::from_string("SameAsVisual");
    case 2: return DocValue::from_string("ConvexHull");
    case 3: {
        DocValue::Array items;
        for (const Primitive& primitive : std::get<Primitives>(policy).items)
            items.push_back(primitive_to_value(primitive));
        return variant_to_value("Primitives", DocValue::from_array(std::move(items)));
    }
    case 4: return variant_to_value("Meshes", geoms_to_value(std::get<Meshes>(policy).items));
    default: {
        DocObject fields;
        // max_hulls is written as an Unsigned node, which the reader's u32 check accepts when it
        // fits.
        fields.insert_or_assign("max_hulls", DocValue::from_unsigned(std::get<ConvexDecomposition>(policy).max_hulls));
        return variant_to_value("ConvexDecomposition", DocValue::from_object(std::move(fields)));
    }
    }
}

std::string_view joint_kind_name(JointKind kind) {
    switch (kind) {
    case JointKind::Fixed: return "Fixed";
    case JointKind::Revolute: return "Revolute";
    case JointKind::Continuous: return "Continuous";
    case JointKind::Prismatic: return "Prismatic";
    }
    // Reached only for a value outside the four enumerators.
    return "Fixed";
}

DocValue limits_to_value(const Limits& limits) {
    DocObject object;
    object.insert_or_assign("effort", DocValue::from_double(limits.effort));
    object.insert_or_assign("lower", DocValue::from_double(limits.lower));
    object.insert_or_assign("upper", DocValue::from_double(limits.upper));
    object.insert_or_assign("velocity", DocValue::from_double(limits.velocity));
    return DocValue::from_object(std::move(object));
}

DocValue dynamics_to_value(const Dynamics& dynamics) {
    DocObject object;
    object.insert_or_assign("armature", DocValue::from_double(dynamics.armature));
    object.insert_or_assign("damping", DocValue::from_double(dynamics.damping));
    object.insert_or_assign("friction", DocValue::from_double(dynamics.friction));
    return DocValue::from_object(std::move(object));
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool is_valid_utf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
        unsigned char lead = byte(at);
        std::size_t length = 0;
        // The second byte's range is narrowed per lead byte. E0 needs A0 or more (no overlong
        // three-byte forms) and ED allows at most 9F (no surrogates). F0 needs 90 or more (no
        // overlong four-byte forms), and F4 allows at most 8F (nothing past U+10FFFF).
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
        if (lead < 0x80) {
            ++at;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid; for example, a lone E2 at the end.
        if (at + length > text.size()) return false;
        // For instance, ED A0 80, which would encode U+D800, fails here because A0 is above 9F.
        if (byte(at + 1) < low || byte(at + 1) > high) return false;
        // Bytes after the second only need to match the 10xxxxxx continuation pattern.
        for (std::size_t i = 2; i < length; ++i)
            if ((byte(at + i) & 0xC0) != 0x80) return false;
        at += length;
    }
    return true;
}

}  // namespace

DocValue vec3_to_value(const Vec3& v) { return DocValue::from_array(doubles_to_array(v)); }

DocValue pose_to_value(const Pose& pose) {
    DocObject object;
    // The rotation r is written as a flat array of doubles, and t through vec3_to_value.
    object.insert_or_assign("r", DocValue::from_array(doubles_to_array(pose.r)));
    object.insert_or_assign("t", vec3_to_value(pose.t));
    return DocValue::from_object(std::move(object));
}

DocValue geoms_to_value(const std::vector<Geom>& geoms) {
    DocValue::Array out;
    out.reserve(geoms.size());
    for (const Geom& geom : geoms) out.push_back(geom_to_value(geom));
    return DocValue::from_array(std::move(out));
}

DocValue link_to_value(const Link& link) {
    DocObject object;
    object.insert_or_assign("collision", collision_policy_to_value(link.collision));
    object.insert_or_assign("inertial", inertial_spec_to_value(link.inertial));
    // material is an optional name, and an absent one is written as null.
    object.insert_or_assign("material", link.material ? DocValue::from_string(*link.material) : DocValue::null());
    object.insert_or_assign("name", DocValue::from_string(link.name));
    object.insert_or_assign("visuals", geoms_to_value(link.visuals));
    return DocValue::from_object(std::move(object));
}

DocValue joint_to_value(const Joint& joint) {
    DocObject object;
    object.insert_or_assign("axis", vec3_to_value(joint.axis));
    object.insert_or_assign("child", id_to_value(joint.child));
    object.insert_or_assign("dynamics", dynamics_to_value(joint.dynamics));
    // The joint kind is a unit variant, so it is written as a bare name string.
    object.insert_or_assign("kind", DocValue::from_string(std::string(joint_kind_name(joint.kind))));
    // Missing limits are written as null rather than left out.
    object.insert_or_assign("limits", joint.limits ? limits_to_value(*joint.limits) : DocValue::null());
    object.insert_or_assign("name", DocValue::from_string(joint.name));
    object.insert_or_assign("origin", pose_to_value(joint.origin));
    object.insert_or_assign("parent", id_to_value(joint.parent));
    return DocValue::from_object(std::move(object));
}

DocValue frame_to_value(const Frame& frame) {
    DocObject object;
    object.insert_or_assign("name", DocValue::from_string(frame.name));
    object.insert_or_assign("parent", id_to_value(frame.parent));
    object.insert_or_assign("pose", pose_to_value(frame.pose));
    return DocValue::from_object(std::move(object));
}

std::expected<DocValue, std::string> mesh_asset_to_value(const MeshAsset& asset) {
    // Validation comes first, so no partial object is built for a bad path.
    if (!is_valid_utf8(asset.path)) return std::unexpected(std::string("path contains invalid UTF-8 characters"));
    DocObject object;
    // The content hash is stored as an Unsigned node.
    object.insert_or_assign("content_hash", DocValue::from_unsigned(asset.content_hash));
    object.insert_or_assign("fix_up",
                            asset.fix_up ? DocValue::from_array(doubles_to_array(*asset.fix_up)) : DocValue::null());
    object.insert_or_assign("path", DocValue::from_string(asset.path));
    object.insert_or_assign("scale", DocValue::from_double(asset.scale));
    return DocValue::from_object(std::move(object));
}

DocValue material_to_value(const Material& material) {
    DocObject object;
    object.insert_or_assign("color", color_to_value(material.color));
    object.insert_or_assign("density", DocValue::from_double(material.density));
    return DocValue::from_object(std::move(object));
}

DocValue materials_to_value(const MaterialMap& materials) {
    DocObject object;
    // Keys come from the map, and insert_or_assign sorts them into place whatever order the map
    // yields. A repeated name would replace the earlier entry.
    for (const auto& [name, material] : materials) object.insert_or_assign(name, material_to_value(material));
    return DocValue::from_object(std::move(object));
}

}  // namespace kalder
