// Writing document records into a value tree by the document's JSON shape
// (the field lists shared with the JSON text writer). Object members come out
// in ascending key order whatever order they are written in.
#include "values/doc_write.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>

#include "core/json_shape.hpp"
#include "core/paths.hpp"

namespace kalder {

namespace {

// One overload per kind of value, all declared before the templates below.
DocValue to_value(double value);
DocValue to_value(float value);
DocValue to_value(std::uint32_t value);
DocValue to_value(std::uint64_t value);
DocValue to_value(const std::string& text);
DocValue to_value(PathText<const std::string> path);
template <char P>
DocValue to_value(Id<P> id);
template <class T, std::size_t N>
DocValue to_value(const std::array<T, N>& values);
template <class T>
DocValue to_value(const std::optional<T>& value);
template <class T>
DocValue to_value(const std::vector<T>& items);
DocValue to_value(JointKind kind);
DocValue to_value(const InertialSpec& spec);
DocValue to_value(const CollisionPolicy& policy);
DocValue to_value(const Primitive& primitive);
template <JsonRecord T>
DocValue to_value(const T& record);

DocValue to_value(double value) { return DocValue::from_double(value); }
// A colour component widened exactly.
DocValue to_value(float value) { return DocValue::from_double(static_cast<double>(value)); }
DocValue to_value(std::uint32_t value) { return DocValue::from_unsigned(value); }
DocValue to_value(std::uint64_t value) { return DocValue::from_unsigned(value); }
DocValue to_value(const std::string& text) { return DocValue::from_string(text); }
// Only a path checked to be UTF-8 comes here (mesh_asset_to_value).
DocValue to_value(PathText<const std::string> path) { return DocValue::from_string(path.text); }

template <char P>
DocValue to_value(Id<P> id) {
    return DocValue::from_string(to_string(id));
}

template <class T, std::size_t N>
DocValue to_value(const std::array<T, N>& values) {
    DocValue::Array elements;
    elements.reserve(N);
    for (const T& v : values) elements.push_back(to_value(v));
    return DocValue::from_array(std::move(elements));
}

template <class T>
DocValue to_value(const std::optional<T>& value) {
    return value ? to_value(*value) : DocValue::null();
}

template <class T>
DocValue to_value(const std::vector<T>& items) {
    DocValue::Array elements;
    elements.reserve(items.size());
    for (const T& item : items) elements.push_back(to_value(item));
    return DocValue::from_array(std::move(elements));
}

template <JsonRecord T>
DocValue to_value(const T& record) {
    DocObject object;
    std::size_t i = 0;
    JsonShape<T>::each(record, [&](auto&& field) {
        object.insert_or_assign(std::string(JsonShape<T>::record.fields[i++]), to_value(field));
    });
    return DocValue::from_object(std::move(object));
}

DocValue to_value(JointKind kind) {
    return DocValue::from_string(std::string(JsonVariants<JointKind>::names[static_cast<std::size_t>(kind)]));
}

// A variant without data as its name; one with data as an object whose one
// member, the name, holds the fields or the list.
template <class Variant>
DocValue variant_to_value(const Variant& value) {
    std::string name(JsonVariants<Variant>::names[value.index()]);
    return std::visit(
        [&]<class Alternative>(const Alternative& alternative) {
            DocValue content;
            if constexpr (JsonRecord<Alternative>)
                content = to_value(alternative);
            else if constexpr (requires { alternative.items; })
                content = to_value(alternative.items);
            else
                return DocValue::from_string(std::move(name));
            DocObject object;
            object.insert_or_assign(std::move(name), std::move(content));
            return DocValue::from_object(std::move(object));
        },
        value);
}

DocValue to_value(const InertialSpec& spec) { return variant_to_value(spec); }
DocValue to_value(const CollisionPolicy& policy) { return variant_to_value(policy); }
DocValue to_value(const Primitive& primitive) { return variant_to_value(primitive); }

}  // namespace

DocValue vec3_to_value(const Vec3& v) { return to_value(v); }
DocValue pose_to_value(const Pose& pose) { return to_value(pose); }
DocValue geoms_to_value(const std::vector<Geom>& geoms) { return to_value(geoms); }
DocValue link_to_value(const Link& link) { return to_value(link); }
DocValue joint_to_value(const Joint& joint) { return to_value(joint); }
DocValue frame_to_value(const Frame& frame) { return to_value(frame); }

std::expected<DocValue, std::string> mesh_asset_to_value(const MeshAsset& asset) {
    if (!is_valid_utf8(asset.path)) return std::unexpected(std::string(invalid_utf8_path_message));
    return to_value(asset);
}

DocValue material_to_value(const Material& material) { return to_value(material); }

DocValue materials_to_value(const MaterialMap& materials) {
    DocObject object;
    for (const auto& [name, material] : materials) object.insert_or_assign(name, to_value(material));
    return DocValue::from_object(std::move(object));
}

}  // namespace kalder
