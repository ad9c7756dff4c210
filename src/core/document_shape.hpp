// The document's JSON shape in one place: for every record its fields in
// declaration order (name and member) and its expectation texts; for every
// variant type its names; how ids and mesh paths are read and written. The
// readers (core/json/shape_read.hpp) and writers (core/json/shape_write.hpp)
// work from these, for the JSON text and for the value tree alike.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/text.hpp"
#include "core/document_json.hpp"
#include "core/ids.hpp"
#include "core/json/json_messages.hpp"
#include "core/json/record_shape.hpp"
#include "core/json/shape_read.hpp"
#include "core/json/shape_write.hpp"
#include "core/robot.hpp"

namespace kalder {

// ---- Expectation texts of the document's own values, quoted by the
// readers' messages (the others are with the messages).
namespace json_expect {
inline constexpr std::string_view path = "path string";  // no "a", unlike its neighbours: callers match it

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

// The mesh path, handed to readers and writers as a PathText.
template <class Record>
struct PathField {
    std::string_view name;
    std::string Record::*member;
    template <class R>
    constexpr auto of(R& record) const { return PathText<std::remove_reference_t<decltype(record.*member)>>{record.*member}; }
};

template <class Record>
constexpr PathField<Record> path_field(std::string_view name, std::string Record::*member) {
    return {name, member};
}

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
// the std::variant alternative (or the JointKind value).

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

// ---- Ids and mesh paths, read and written by the document's own rules.

template <char P>
struct CustomShape<Id<P>> {
    template <class S>
    static bool read(S& s, Id<P>& out) {
        return s.read_str(json_expect::id(P), [&](std::string_view text) {
            auto id = parse_id<Id<P>>(text);
            if (!id) return s.fail_unplaced(id.error().message());
            out = *id;
            return true;
        });
    }

    // The sink writes the id's text form.
    template <class W>
    static void write(W& w, Id<P> id) {
        w.id(P, id.value);
    }
};

// A map keyed by ids; a key met again replaces the earlier value.
template <char P, class T>
struct CustomShape<std::map<Id<P>, T>> {
    template <class S>
    static bool read(S& s, std::map<Id<P>, T>& out) {
        return shape::read_map_entries(s, out, [&](const std::string& text) -> std::optional<Id<P>> {
            auto id = parse_id<Id<P>>(text);
            if (!id) {
                s.fail_at(id.error().message());
                return std::nullopt;
            }
            return *id;
        });
    }

    // The sink writes the key as the id's text form.
    template <class W>
    static void write(W& w, const std::map<Id<P>, T>& entries) {
        w.begin_object();
        for (const auto& [id, value] : entries) {
            w.id_key(P, id.value);
            shape::write_value(w, value);
        }
        w.end_object();
    }
};

template <class Text>
struct CustomShape<PathText<Text>> {
    template <class S>
    static bool read(S& s, PathText<Text> out) {
        return s.read_string(out.text, json_expect::path);
    }

    template <class W>
    static void write(W& w, PathText<Text> path) {
        if (!is_valid_utf8(path.text)) {
            w.refuse(std::string(invalid_utf8_path_message));
            return;
        }
        w.string(path.text);
    }
};

}  // namespace kalder
