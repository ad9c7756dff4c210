// The document's JSON shape in one place: for every record its fields in
// declaration order (name and member) and its expectation texts; for every
// variant type its names; the expectation texts of the values. The readers
// (shape_read.hpp) and writers (shape_write.hpp) work from these, for the
// JSON text and for the value tree alike.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "core/document_json.hpp"
#include "core/json/json_messages.hpp"
#include "core/robot.hpp"

namespace kalder {

// ---- Expectation texts of the document's values, quoted by the readers'
// messages (those of scalars and variants are with the messages).
namespace json_expect {
inline constexpr std::string_view string = "a string";
inline constexpr std::string_view path = "path string";
inline constexpr std::string_view map = "a map";
inline constexpr std::string_view sequence = "a sequence";
inline constexpr std::string_view color = "an array of length 4";

// A fixed array of 3, 4 or 9 doubles (the 9-array's text has no blank
// before "values").
constexpr std::string_view f64_array(std::size_t length) {
    switch (length) {
        case 3: return "a sequence of 3 f64 values";
        case 4: return "a sequence of 4 f64 values";
        case 9: return "a sequence of 9 f64values";
    }
    return {};
}

// An id value of the kind with this prefix: an id string like "l3".
constexpr std::string_view id(char prefix) {
    switch (prefix) {
        case 'l': return "an id string like \"l3\"";
        case 'j': return "an id string like \"j3\"";
        case 'g': return "an id string like \"g3\"";
        case 'm': return "an id string like \"m3\"";
        case 'f': return "an id string like \"f3\"";
    }
    return {};
}
}  // namespace json_expect

// A mesh asset's path: a string, expected as "path string", written only
// when it is valid UTF-8.
template <class Text>
struct PathText {
    Text& text;
};

// ---- Records: for each, its fields in declaration order, each field's name
// and member, and from the member's type the reader and writer of its value.

// One field: `of(record)` gives the member, const when the record is.
template <class Record, class Member>
struct Field {
    std::string_view name;
    Member Record::*member;
    template <class R>
    constexpr auto& of(R& record) const { return record.*member; }
};

// The mesh path, handed to readers and writers as a PathText.
template <class Record>
struct PathField {
    std::string_view name;
    std::string Record::*member;
    template <class R>
    constexpr auto of(R& record) const { return PathText<std::remove_reference_t<decltype(record.*member)>>{record.*member}; }
};

template <class Record, class Member>
constexpr Field<Record, Member> field(std::string_view name, Member Record::*member) {
    return {name, member};
}

template <class Record>
constexpr PathField<Record> path_field(std::string_view name, std::string Record::*member) {
    return {name, member};
}

enum class SkipsUnknown : bool { no, yes };

template <class... Fields>
struct RecordShape {
    static constexpr std::size_t size = sizeof...(Fields);

    std::string_view expected;  // "struct Pose": the JSON value has the wrong type
    std::tuple<Fields...> fields;
    std::array<std::string_view, size> names;  // member names in declaration order
    // A member that names no field is skipped (the variant records and Header)
    // or refused (every other record).
    SkipsUnknown skips_unknown = SkipsUnknown::no;

    // The same record, skipping members that name no field.
    constexpr RecordShape skipping_unknown() const {
        RecordShape shape = *this;
        shape.skips_unknown = SkipsUnknown::yes;
        return shape;
    }

    // Calls visit(name, member of `record`) for each field in declaration order.
    template <class R, class Visit>
    constexpr void each(R& record, Visit&& visit) const {
        std::apply([&](const auto&... field) { (visit(field.name, field.of(record)), ...); }, fields);
    }

    // "struct Pose with 2 elements": the array form is too short.
    std::string expected_all() const {
        return std::string(expected) + " with " + std::to_string(size) + (size == 1 ? " element" : " elements");
    }
};

template <class... Fields>
constexpr RecordShape<Fields...> record_shape(std::string_view expected, Fields... fields) {
    return {expected, {fields...}, {fields.name...}};
}

// JsonShape<T>::record is the record's RecordShape. A field of std::optional
// type is optional, every other one required.
template <class T>
struct JsonShape;

template <class T>
concept JsonRecord = requires { JsonShape<T>::record; };

// Whether a field of this type may be absent (missing or null).
template <class T>
inline constexpr bool is_optional_field = false;
template <class T>
inline constexpr bool is_optional_field<std::optional<T>> = true;

// The first pass over a document file: the version alone.
struct JsonHeader {
    std::uint32_t schema_version = 0;
};

template <>
struct JsonShape<JsonHeader> {
    static constexpr auto record =
        record_shape("struct Header", field("schema_version", &JsonHeader::schema_version)).skipping_unknown();
};

template <>
struct JsonShape<FileV1> {
    static constexpr auto record =
        record_shape("struct FileV1", field("schema_version", &FileV1::schema_version), field("robot", &FileV1::robot));
};

template <>
struct JsonShape<Envelope> {
    static constexpr auto record = record_shape("struct Envelope", field("schema_version", &Envelope::schema_version),
                                                field("robot", &Envelope::robot));
};

template <>
struct JsonShape<Robot> {
    static constexpr auto record =
        record_shape("struct Robot", field("name", &Robot::name), field("links", &Robot::links),
                     field("joints", &Robot::joints), field("frames", &Robot::frames), field("assets", &Robot::assets),
                     field("root", &Robot::root), field("materials", &Robot::materials),
                     field("next_id", &Robot::next_id));
};

template <>
struct JsonShape<Link> {
    static constexpr auto record =
        record_shape("struct Link", field("name", &Link::name), field("visuals", &Link::visuals),
                     field("collision", &Link::collision), field("inertial", &Link::inertial),
                     field("material", &Link::material));
};

template <>
struct JsonShape<Geom> {
    static constexpr auto record = record_shape("struct Geom", field("id", &Geom::id), field("mesh", &Geom::mesh),
                                                field("pose", &Geom::pose), field("color", &Geom::color));
};

template <>
struct JsonShape<Material> {
    static constexpr auto record =
        record_shape("struct Material", field("density", &Material::density), field("color", &Material::color));
};

template <>
struct JsonShape<MeshAsset> {
    static constexpr auto record =
        record_shape("struct MeshAsset", path_field("path", &MeshAsset::path),
                     field("content_hash", &MeshAsset::content_hash), field("scale", &MeshAsset::scale),
                     field("fix_up", &MeshAsset::fix_up));
};

template <>
struct JsonShape<Frame> {
    static constexpr auto record = record_shape("struct Frame", field("name", &Frame::name),
                                                field("parent", &Frame::parent), field("pose", &Frame::pose));
};

template <>
struct JsonShape<Joint> {
    static constexpr auto record =
        record_shape("struct Joint", field("name", &Joint::name), field("kind", &Joint::kind),
                     field("parent", &Joint::parent), field("child", &Joint::child), field("origin", &Joint::origin),
                     field("axis", &Joint::axis), field("limits", &Joint::limits),
                     field("dynamics", &Joint::dynamics));
};

template <>
struct JsonShape<Limits> {
    static constexpr auto record =
        record_shape("struct Limits", field("lower", &Limits::lower), field("upper", &Limits::upper),
                     field("effort", &Limits::effort), field("velocity", &Limits::velocity));
};

template <>
struct JsonShape<Dynamics> {
    static constexpr auto record =
        record_shape("struct Dynamics", field("damping", &Dynamics::damping), field("friction", &Dynamics::friction),
                     field("armature", &Dynamics::armature));
};

template <>
struct JsonShape<Pose> {
    static constexpr auto record = record_shape("struct Pose", field("t", &Pose::t), field("r", &Pose::r));
};

// ---- The records of the variants with fields: an unknown member is skipped.

template <>
struct JsonShape<Computed> {
    static constexpr auto record =
        record_shape("struct variant InertialSpec::Computed", field("density_override", &Computed::density_override))
            .skipping_unknown();
};

template <>
struct JsonShape<Override> {
    static constexpr auto record =
        record_shape("struct variant InertialSpec::Override", field("mass", &Override::mass),
                     field("com", &Override::com), field("inertia", &Override::inertia))
            .skipping_unknown();
};

template <>
struct JsonShape<Hybrid> {
    static constexpr auto record =
        record_shape("struct variant InertialSpec::Hybrid", field("mass", &Hybrid::mass)).skipping_unknown();
};

template <>
struct JsonShape<ConvexDecomposition> {
    static constexpr auto record = record_shape("struct variant CollisionPolicy::ConvexDecomposition",
                                                field("max_hulls", &ConvexDecomposition::max_hulls))
                                       .skipping_unknown();
};

template <>
struct JsonShape<Box> {
    static constexpr auto record =
        record_shape("struct variant Primitive::Box", field("pose", &Box::pose), field("size", &Box::size))
            .skipping_unknown();
};

template <>
struct JsonShape<Cylinder> {
    static constexpr auto record =
        record_shape("struct variant Primitive::Cylinder", field("pose", &Cylinder::pose),
                     field("radius", &Cylinder::radius), field("length", &Cylinder::length))
            .skipping_unknown();
};

template <>
struct JsonShape<Sphere> {
    static constexpr auto record =
        record_shape("struct variant Primitive::Sphere", field("pose", &Sphere::pose), field("radius", &Sphere::radius))
            .skipping_unknown();
};

template <>
struct JsonShape<Capsule> {
    static constexpr auto record =
        record_shape("struct variant Primitive::Capsule", field("pose", &Capsule::pose),
                     field("radius", &Capsule::radius), field("length", &Capsule::length))
            .skipping_unknown();
};

// ---- Variant types: names in declaration order, which is also the index of
// the std::variant alternative (or the JointKind value). A variant without
// data is written as its name; one with data as an object with the name as
// its one key.
template <class T>
struct JsonVariants;

template <>
struct JsonVariants<JointKind> {
    static constexpr std::array<std::string_view, 4> names{"Fixed", "Revolute", "Continuous", "Prismatic"};
};

template <>
struct JsonVariants<InertialSpec> {
    static constexpr std::array<std::string_view, 3> names{"Computed", "Override", "Hybrid"};
};

template <>
struct JsonVariants<CollisionPolicy> {
    static constexpr std::array<std::string_view, 6> names{"None",   "SameAsVisual", "ConvexHull",
                                                           "Primitives", "Meshes", "ConvexDecomposition"};
};

template <>
struct JsonVariants<Primitive> {
    static constexpr std::array<std::string_view, 4> names{"Box", "Cylinder", "Sphere", "Capsule"};
};

}  // namespace kalder
