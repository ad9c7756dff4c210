// Readers of the variant types (JointKind, InertialSpec, CollisionPolicy,
// Primitive) from a value tree: a bare name, or a one-member object whose key
// names the variant and whose value is its content.
#include "py/doc_read_support.hpp"

namespace kalder {

using namespace doc_read;

namespace {

// Describes what a variant carries. None is a unit variant, written as a bare name or with null
// content. Sequence is an array of items, and Fields is an object of named fields.
enum class Content : std::uint8_t { None, Sequence, Fields };

// These are parallel tables: names[i] and contents[i] describe variant i. That i becomes the index
// the callers switch on, so the two arrays must stay the same length and in step.
struct VariantList {
    Names names;
    std::span<const Content> contents;  // per variant, in the order of `names`
};

// The variant chosen and its content: null for a bare name, else the
// member's value, checked against the variant's kind of content.
struct ChosenVariant {
    std::size_t index;
    // Points into the single member of the value passed to choose_variant, so it is valid only
    // while that value lives. It is null when the variant was written as a bare string.
    const DocValue* content;
};

DocRead<ChosenVariant> choose_variant(const DocValue& value, const VariantList& variants) {
    std::string_view name;
    const DocValue* content = nullptr;
    if (value.kind() == DocValue::Kind::String) {
        name = value.as_string();
    } else if (value.kind() == DocValue::Kind::Object) {
        const DocObject& object = value.as_object();
        // An empty object and an object with two or more keys are both refused here, before any
        // name is looked at.
        if (object.size() != 1) return invalid_value("map", "map with a single key");
        name = object.begin()->key;
        content = &object.begin()->value;
    } else {
        return invalid_type(value, "string or map");
    }
    // A linear search over the names, where the first exact match wins.
    std::size_t index = 0;
    while (index < variants.names.size() && variants.names[index] != name) ++index;
    if (index == variants.names.size()) return unknown_variant(name, variants.names);

    Content kind = variants.contents[index];
    // A bare name is accepted only for unit variants. For example, the string "Primitives" fails
    // with "invalid type: unit variant, expected newtype variant".
    if (content == nullptr) {
        if (kind == Content::Sequence) return invalid_type("unit variant", "newtype variant");
        if (kind == Content::Fields) return invalid_type("unit variant", "struct variant");
    } else if (kind == Content::None) {
        if (!content->is_null()) return invalid_type(*content, "unit");
    } else if (kind == Content::Sequence && content->kind() != DocValue::Kind::Array) {
        return invalid_type(*content, "a sequence");
    }
    return ChosenVariant{index, content};
}

// Expects an array node, which choose_variant has already ensured for Sequence variants. The first
// failing element ends the read with its error.
template <class T, class ReadElement>
DocRead<std::vector<T>> list_from_value(const DocValue& sequence, ReadElement&& read_element) {
    std::vector<T> items;
    items.reserve(sequence.as_array().size());
    for (const DocValue& element : sequence.as_array()) {
        auto item = read_element(element);
        if (!item) return Failure(std::move(item.error()));
        items.push_back(std::move(*item));
    }
    return items;
}

DocRead<Inertia> inertia_from_value(const DocValue& value) {
    return f64_array_from_value<9>(value, "a sequence of 9 f64values");
}

}  // namespace

DocRead<JointKind> joint_kind_from_value(const DocValue& value) {
    static constexpr std::string_view names[] = {"Fixed", "Revolute", "Continuous", "Prismatic"};
    static constexpr Content contents[] = {Content::None, Content::None, Content::None, Content::None};
    auto chosen = choose_variant(value, {names, contents});
    if (!chosen) return Failure(std::move(chosen.error()));
    // The variant index is cast straight to the enum. This holds only while the order of names
    // matches the enumerator values.
    return static_cast<JointKind>(chosen->index);
}

DocRead<InertialSpec> inertial_spec_from_value(const DocValue& value) {
    static constexpr std::string_view names[] = {"Computed", "Override", "Hybrid"};
    static constexpr Content contents[] = {Content::Fields, Content::Fields, Content::Fields};
    auto chosen = choose_variant(value, {names, contents});
    if (!chosen) return Failure(std::move(chosen.error()));
    // Every variant here has Fields content, so choose_variant has already refused a bare name and
    // the content pointer is non-null.
    const DocValue& content = *chosen->content;
    switch (chosen->index) {
    case 0: {
        static constexpr std::string_view fields[] = {"density_override"};
        Computed computed;
        // The mask 1u marks field 0 as optional. When density_override is missing, computed keeps
        // its default, and null reads as absent through optional_from_value.
        auto read = read_struct_variant(content, {fields, 1u}, [&](std::size_t, const DocValue& v) {
            return assign(computed.density_override, optional_from_value(v, f64_from_value));
        });
        // finish drops computed and passes on the first failure if any member failed.
        return finish<InertialSpec>(std::move(read), computed);
    }
    case 1: {
        static constexpr std::string_view fields[] = {"mass", "com", "inertia"};
        Override override_spec;
        // No optional mask is given, so mass, com and inertia are all required. A missing one is
        // reported by name after the members are read.
        auto read = read_struct_variant(content, {fields}, [&](std::size_t field, const DocValue& v) {
            switch (field) {
            case 0: return assign(override_spec.mass, f64_from_value(v));
            case 1: return assign(override_spec.com, vec3_from_value(v));
            default: return assign(override_spec.inertia, inertia_from_value(v));
            }
        });
        return finish<InertialSpec>(std::move(read), override_spec);
    }
    default: {
        static constexpr std::string_view fields[] = {"mass"};
        Hybrid hybrid;
        auto read = read_struct_variant(content, {fields}, [&](std::size_t, const DocValue& v) {
            return assign(hybrid.mass, f64_from_value(v));
        });
        return finish<InertialSpec>(std::move(read), hybrid);
    }
    }
}

DocRead<Primitive> primitive_from_value(const DocValue& value) {
    static constexpr std::string_view names[] = {"Box", "Cylinder", "Sphere", "Capsule"};
    static constexpr Content contents[] = {Content::Fields, Content::Fields, Content::Fields, Content::Fields};
    auto chosen = choose_variant(value, {names, contents});
    if (!chosen) return Failure(std::move(chosen.error()));
    const DocValue& content = *chosen->content;
    // Cases follow the variant index: 0 is Box and 2 is Sphere. The default branch takes both 1
    // (Cylinder) and 3 (Capsule).
    switch (chosen->index) {
    case 0: {
        static constexpr std::string_view fields[] = {"pose", "size"};
        Box box;
        auto read = read_struct_variant(content, {fields}, [&](std::size_t field, const DocValue& v) {
            return field == 0 ? assign(box.pose, pose_from_value(v)) : assign(box.size, vec3_from_value(v));
        });
        return finish<Primitive>(std::move(read), box);
    }
    case 2: {
        static constexpr std::string_view fields[] = {"pose", "radius"};
        Sphere sphere;
        auto read = read_struct_variant(content, {fields}, [&](std::size_t field, const DocValue& v) {
            return field == 0 ? assign(sphere.pose, pose_from_value(v)) : assign(sphere.radius, f64_from_value(v));
        });
        return finish<Primitive>(std::move(read), sphere);
    }
    default: {
        // Cylinder and Capsule share their fields.
        static constexpr std::string_view fields[] = {"pose", "radius", "length"};
        Pose pose;
        double radius = 0.0;
        double length = 0.0;
        // The fields are read into locals because the target type is chosen only after the read,
        // by chosen->index.
        auto read = read_struct_variant(content, {fields}, [&](std::size_t field, const DocValue& v) {
            switch (field) {
            case 0: return assign(pose, pose_from_value(v));
            case 1: return assign(radius, f64_from_value(v));
            default: return assign(length, f64_from_value(v));
            }
        });
        // Cylinder and Capsule are built as aggregates, so pose, radius and length are passed in
        // member order.
        if (chosen->index == 1) return finish<Primitive>(std::move(read), Cylinder{pose, radius, length});
        return finish<Primitive>(std::move(read), Capsule{pose, radius, length});
    }
    }
}

DocRead<CollisionPolicy> collision_policy_from_value(const DocValue& value) {
    static constexpr std::string_view names[] = {"None",   "SameAsVisual", "ConvexHull",
                                                 "Primitives", "Meshes", "ConvexDecomposition"};
    static constexpr Content contents[] = {Content::None,     Content::None,     Content::None,
                                           Content::Sequence, Content::Sequence, Content::Fields};
    auto chosen = choose_variant(value, {names, contents});
    if (!chosen) return Failure(std::move(chosen.error()));
    // The index follows the names table: None maps to NoCollision, and 3 and 4 read their content
    // as arrays of items.
    switch (chosen->index) {
    case 0: return NoCollision{};
    case 1: return SameAsVisual{};
    case 2: return ConvexHull{};
    case 3: {
        auto items = list_from_value<Primitive>(*chosen->content, primitive_from_value);
        if (!items) return Failure(std::move(items.error()));
        return Primitives{std::move(*items)};
    }
    case 4: {
        auto items = list_from_value<Geom>(*chosen->content, geom_from_value);
        if (!items) return Failure(std::move(items.error()));
        return Meshes{std::move(*items)};
    }
    default: {
        static constexpr std::string_view fields[] = {"max_hulls"};
        ConvexDecomposition decomposition;
        // max_hulls is required and must fit u32; for example, 4294967296 gives an invalid value
        // error. Unknown members beside it are skipped.
        auto read = read_struct_variant(*chosen->content, {fields}, [&](std::size_t, const DocValue& v) {
            return assign(decomposition.max_hulls, u32_from_value(v));
        });
        return finish<CollisionPolicy>(std::move(read), decomposition);
    }
    }
}

}  // namespace kalder
