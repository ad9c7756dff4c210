// Reading document records from a value tree by the document's JSON shape
// (field lists, variant names and expectation texts shared with the JSON text
// reader). What differs from the text: ids may only be strings here as there,
// objects come in key order, a variant's fields must be an object, and no
// message carries a position.
#include "values/doc_read.hpp"

#include <algorithm>
#include <cmath>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/json_messages.hpp"
#include "core/json_number.hpp"
#include "core/json_shape.hpp"

namespace kalder {

namespace {

using Failure = std::unexpected<DocReadError>;
using Names = std::span<const std::string_view>;

Failure fail(std::string message) { return Failure(DocReadError{std::move(message)}); }

Failure invalid_type(std::string_view found, std::string_view expected) {
    return fail(invalid_type_message(found, expected));
}

Failure invalid_type(const DocValue& found, std::string_view expected) {
    return invalid_type(describe_found(found), expected);
}

// The length error of an array holding more elements than the reader takes.
Failure too_many_elements(std::size_t count) { return fail(invalid_length_message(count, "fewer elements in array")); }

// One overload per kind of value. All are declared first so that the
// templates below see every one of them.

DocRead<void> read_value(const DocValue& v, double& out);
DocRead<void> read_value(const DocValue& v, float& out);
DocRead<void> read_value(const DocValue& v, std::uint32_t& out);
DocRead<void> read_value(const DocValue& v, std::uint64_t& out);
DocRead<void> read_value(const DocValue& v, std::string& out);
DocRead<void> read_value(const DocValue& v, PathText<std::string> out);
template <char P>
DocRead<void> read_value(const DocValue& v, Id<P>& out);
template <std::size_t N>
DocRead<void> read_value(const DocValue& v, std::array<double, N>& out);
DocRead<void> read_value(const DocValue& v, Rgba& out);
template <class T>
DocRead<void> read_value(const DocValue& v, std::optional<T>& out);
template <class T>
DocRead<void> read_value(const DocValue& v, std::vector<T>& out);
DocRead<void> read_value(const DocValue& v, JointKind& out);
DocRead<void> read_value(const DocValue& v, InertialSpec& out);
DocRead<void> read_value(const DocValue& v, CollisionPolicy& out);
DocRead<void> read_value(const DocValue& v, Primitive& out);
template <JsonRecord T>
DocRead<void> read_value(const DocValue& v, T& out);

// ---- Numbers and texts

DocRead<void> read_value(const DocValue& v, double& out) {
    if (!v.is_number()) return invalid_type(v, json_expect::f64);
    out = v.number_as_double();
    return {};
}

DocRead<void> read_value(const DocValue& v, float& out) {
    switch (v.kind()) {
    case DocValue::Kind::Unsigned: out = static_cast<float>(v.as_unsigned()); return {};
    case DocValue::Kind::Negative: out = static_cast<float>(v.as_negative()); return {};
    case DocValue::Kind::Float: out = narrow_to_f32(v.as_float()); return {};
    default: return invalid_type(v, json_expect::f32);
    }
}

// An unsigned integer node within the type's range; a negative or larger
// integer is an invalid value, anything else (a float too) an invalid type.
template <class Unsigned>
DocRead<void> read_unsigned(const DocValue& v, Unsigned& out, std::string_view expected) {
    switch (v.kind()) {
    case DocValue::Kind::Unsigned:
        if (v.as_unsigned() > std::numeric_limits<Unsigned>::max())
            return fail(invalid_value_message(describe_found(v), expected));
        out = static_cast<Unsigned>(v.as_unsigned());
        return {};
    case DocValue::Kind::Negative: return fail(invalid_value_message(describe_found(v), expected));
    default: return invalid_type(v, expected);
    }
}

DocRead<void> read_value(const DocValue& v, std::uint32_t& out) { return read_unsigned(v, out, json_expect::u32); }
DocRead<void> read_value(const DocValue& v, std::uint64_t& out) { return read_unsigned(v, out, json_expect::u64); }

DocRead<void> read_string(const DocValue& v, std::string& out, std::string_view expected) {
    if (v.kind() != DocValue::Kind::String) return invalid_type(v, expected);
    out = v.as_string();
    return {};
}

DocRead<void> read_value(const DocValue& v, std::string& out) { return read_string(v, out, json_expect::string); }
DocRead<void> read_value(const DocValue& v, PathText<std::string> out) {
    return read_string(v, out.text, json_expect::path);
}

template <char P>
DocRead<void> read_value(const DocValue& v, Id<P>& out) {
    if (v.kind() != DocValue::Kind::String) return invalid_type(v, json_expect::id(P));
    auto id = parse_id<Id<P>>(v.as_string());
    if (!id) return fail(id.error().message());
    out = *id;
    return {};
}

// ---- Arrays and optional values

template <class T, std::size_t N>
DocRead<void> read_fixed_array(const DocValue& v, std::array<T, N>& out, std::string_view expected) {
    if (v.kind() != DocValue::Kind::Array) return invalid_type(v, expected);
    const DocValue::Array& elements = v.as_array();
    for (std::size_t i = 0; i < N; ++i) {
        if (i == elements.size()) return fail(invalid_length_message(i, expected));
        if (auto read = read_value(elements[i], out[i]); !read) return read;
    }
    if (elements.size() > N) return too_many_elements(elements.size());
    return {};
}

template <std::size_t N>
DocRead<void> read_value(const DocValue& v, std::array<double, N>& out) {
    return read_fixed_array(v, out, json_expect::f64_array(N));
}

DocRead<void> read_value(const DocValue& v, Rgba& out) { return read_fixed_array(v, out, json_expect::color); }

template <class T>
DocRead<void> read_value(const DocValue& v, std::optional<T>& out) {
    if (v.is_null()) {
        out.reset();
        return {};
    }
    return read_value(v, out.emplace());
}

// The element list of Primitives and Meshes; the caller has checked that the
// node is an array.
template <class T>
DocRead<void> read_value(const DocValue& v, std::vector<T>& out) {
    out.clear();
    out.reserve(v.as_array().size());
    for (const DocValue& element : v.as_array())
        if (auto read = read_value(element, out.emplace_back()); !read) return read;
    return {};
}

// ---- Records

template <JsonRecord T>
DocRead<void> read_field(const DocValue& v, T& record, std::size_t index) {
    DocRead<void> result;
    std::size_t i = 0;
    JsonShape<T>::each(record, [&](auto&& field) {
        if (i++ == index) result = read_value(v, field);
    });
    return result;
}

// Members in the object's (ascending key) order, the first failure winning;
// then the first required field not met, in declaration order.
template <JsonRecord T>
DocRead<void> read_members(const DocObject& object, T& out) {
    using Shape = JsonShape<T>;
    std::array<bool, Shape::record.fields.size()> seen{};
    for (const DocMember& member : object) {
        auto found = std::ranges::find(Shape::record.fields, member.key);
        if (found == Shape::record.fields.end()) {
            if constexpr (Shape::record.skips_unknown == SkipsUnknown::yes)
                continue;
            else
                return fail(unknown_field_message(member.key, Shape::record.fields));
        }
        auto index = static_cast<std::size_t>(found - Shape::record.fields.begin());
        if (auto read = read_field(member.value, out, index); !read) return read;
        seen[index] = true;
    }
    std::optional<std::string_view> missing;
    std::size_t i = 0;
    Shape::each(out, [&](auto&& field) {
        if (!missing && !seen[i] && !is_optional_field<std::remove_cvref_t<decltype(field)>>)
            missing = Shape::record.fields[i];
        ++i;
    });
    if (missing) return fail(missing_field_message(*missing));
    return {};
}

// The array form: every field by position, an optional one as null or its value.
template <JsonRecord T>
DocRead<void> read_elements(const DocValue::Array& elements, T& out) {
    DocRead<void> result;
    std::size_t i = 0;
    JsonShape<T>::each(out, [&](auto&& field) {
        if (!result) return;
        if (i == elements.size())
            result = fail(invalid_length_message(i, JsonShape<T>::record.expected_all()));
        else
            result = read_value(elements[i], field);
        ++i;
    });
    if (result && elements.size() > JsonShape<T>::record.fields.size()) return too_many_elements(elements.size());
    return result;
}

template <JsonRecord T>
DocRead<void> read_value(const DocValue& v, T& out) {
    switch (v.kind()) {
    case DocValue::Kind::Object: return read_members(v.as_object(), out);
    case DocValue::Kind::Array: return read_elements(v.as_array(), out);
    default: return invalid_type(v, JsonShape<T>::record.expected);
    }
}

// ---- Variant types

// How a variant's content is read once its name is known.
enum class Content : std::uint8_t { None, Sequence, Fields };

template <class Alternative>
constexpr Content content_of() {
    if constexpr (JsonRecord<Alternative>)
        return Content::Fields;
    else if constexpr (requires(Alternative a) { a.items; })
        return Content::Sequence;
    else
        return Content::None;
}

// The variant named by a bare string or by the one key of an object, and its
// content (null for a bare name), checked against the variant's kind of
// content. A variant with fields gets an object node only.
DocRead<std::pair<std::size_t, const DocValue*>> choose_variant(const DocValue& v, Names names,
                                                                 std::span<const Content> contents) {
    std::string_view name;
    const DocValue* content = nullptr;
    if (v.kind() == DocValue::Kind::String) {
        name = v.as_string();
    } else if (v.kind() == DocValue::Kind::Object) {
        const DocObject& object = v.as_object();
        if (object.size() != 1) return fail(invalid_value_message(found_map, "map with a single key"));
        name = object.begin()->key;
        content = &object.begin()->value;
    } else {
        return invalid_type(v, "string or map");
    }
    auto found = std::ranges::find(names, name);
    if (found == names.end()) return fail(unknown_variant_message(name, names));
    auto index = static_cast<std::size_t>(found - names.begin());

    Content kind = contents[index];
    if (content == nullptr) {
        if (kind == Content::Sequence) return invalid_type(found_unit_variant, json_expect::newtype_variant);
        if (kind == Content::Fields) return invalid_type(found_unit_variant, json_expect::struct_variant);
    } else if (kind == Content::None) {
        if (!content->is_null()) return invalid_type(*content, json_expect::unit);
    } else if (kind == Content::Sequence) {
        if (content->kind() != DocValue::Kind::Array) return invalid_type(*content, json_expect::sequence);
    } else if (content->kind() != DocValue::Kind::Object) {
        return invalid_type(*content, json_expect::struct_variant);
    }
    return std::pair{index, content};
}

template <class Variant, std::size_t... I>
constexpr std::array<Content, sizeof...(I)> contents_of(std::index_sequence<I...>) {
    return {content_of<std::variant_alternative_t<I, Variant>>()...};
}

template <class Variant, std::size_t... I>
void emplace_alternative(Variant& v, std::size_t index, std::index_sequence<I...>) {
    ((index == I ? void(v.template emplace<I>()) : void()), ...);
}

// InertialSpec, CollisionPolicy and Primitive.
template <class Variant>
DocRead<void> read_variant(const DocValue& v, Variant& out) {
    using Indices = std::make_index_sequence<std::variant_size_v<Variant>>;
    static constexpr auto contents = contents_of<Variant>(Indices{});
    auto chosen = choose_variant(v, JsonVariants<Variant>::names, contents);
    if (!chosen) return Failure(std::move(chosen.error()));
    auto [index, content] = *chosen;
    emplace_alternative(out, index, Indices{});
    return std::visit(
        [&]<class Alternative>(Alternative& alternative) -> DocRead<void> {
            if constexpr (content_of<Alternative>() == Content::Fields)
                return read_members(content->as_object(), alternative);
            else if constexpr (content_of<Alternative>() == Content::Sequence)
                return read_value(*content, alternative.items);
            else
                return {};
        },
        out);
}

DocRead<void> read_value(const DocValue& v, JointKind& out) {
    static constexpr std::array<Content, 4> contents{};  // no variant carries data
    auto chosen = choose_variant(v, JsonVariants<JointKind>::names, contents);
    if (!chosen) return Failure(std::move(chosen.error()));
    out = static_cast<JointKind>(chosen->first);
    return {};
}

DocRead<void> read_value(const DocValue& v, InertialSpec& out) { return read_variant(v, out); }
DocRead<void> read_value(const DocValue& v, CollisionPolicy& out) { return read_variant(v, out); }
DocRead<void> read_value(const DocValue& v, Primitive& out) { return read_variant(v, out); }

template <class T>
DocRead<T> read_whole(const DocValue& v) {
    T out{};
    if (auto read = read_value(v, out); !read) return Failure(std::move(read.error()));
    return out;
}

}  // namespace

DocRead<Pose> pose_from_value(const DocValue& value) { return read_whole<Pose>(value); }
DocRead<Joint> joint_from_value(const DocValue& value) { return read_whole<Joint>(value); }
DocRead<std::optional<Limits>> limits_from_value(const DocValue& value) {
    return read_whole<std::optional<Limits>>(value);
}
DocRead<Dynamics> dynamics_from_value(const DocValue& value) { return read_whole<Dynamics>(value); }
DocRead<Geom> geom_from_value(const DocValue& value) { return read_whole<Geom>(value); }
DocRead<Material> material_from_value(const DocValue& value) { return read_whole<Material>(value); }
DocRead<MeshAsset> mesh_asset_from_value(const DocValue& value) { return read_whole<MeshAsset>(value); }

DocRead<LinkId> link_id_from_value(const DocValue& value) { return read_whole<LinkId>(value); }
DocRead<GeomId> geom_id_from_value(const DocValue& value) { return read_whole<GeomId>(value); }
DocRead<MeshId> mesh_id_from_value(const DocValue& value) { return read_whole<MeshId>(value); }

DocRead<Vec3> vec3_from_value(const DocValue& value) { return read_whole<Vec3>(value); }
DocRead<Quat> vec4_from_value(const DocValue& value) { return read_whole<Quat>(value); }
DocRead<Rgba> color_from_value(const DocValue& value) { return read_whole<Rgba>(value); }

DocRead<JointKind> joint_kind_from_value(const DocValue& value) { return read_whole<JointKind>(value); }
DocRead<InertialSpec> inertial_spec_from_value(const DocValue& value) { return read_whole<InertialSpec>(value); }
DocRead<CollisionPolicy> collision_policy_from_value(const DocValue& value) {
    return read_whole<CollisionPolicy>(value);
}
DocRead<Primitive> primitive_from_value(const DocValue& value) { return read_whole<Primitive>(value); }

}  // namespace kalder
