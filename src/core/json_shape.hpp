// The document's JSON shape in one place: for every record its field names in
// declaration order, its expectation texts and its field values in the same
// order; for every variant type its names; the expectation texts of the
// values. The JSON text writer and reader work from these, and so can a
// reader of the same records held in a value tree.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/document_json.hpp"
#include "core/json_messages.hpp"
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
template <class Text>
PathText<Text> path_text(Text& text) {
    return {text};
}

// ---- Records.

enum class SkipsUnknown : bool { no, yes };

template <std::size_t N>
struct RecordFields {
    std::string_view expected;  // "struct Pose": the JSON value has the wrong type
    std::array<std::string_view, N> fields;  // member names in declaration order
    // A member that names no field is skipped (the variant records and Header)
    // or refused (every other record).
    SkipsUnknown skips_unknown = SkipsUnknown::no;

    // "struct Pose with 2 elements": the array form is too short.
    std::string expected_all() const {
        return std::string(expected) + " with " + std::to_string(N) + (N == 1 ? " element" : " elements");
    }
};

// JsonShape<T>::record is the record's RecordFields; JsonShape<T>::each(r, f)
// calls f on each field of r in declaration order. A field of std::optional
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
    static constexpr RecordFields<1> record{"struct Header", {"schema_version"}, SkipsUnknown::yes};
    template <class R, class F>
    static void each(R& r, F&& f) { f(r.schema_version); }
};

template <>
struct JsonShape<FileV1> {
    static constexpr RecordFields<2> record{"struct FileV1", {"schema_version", "robot"}};
    template <class R, class F>
    static void each(R& r, F&& f) { f(r.schema_version); f(r.robot); }
};

template <>
struct JsonShape<Envelope> {
    static constexpr RecordFields<2> record{"struct Envelope", {"schema_version", "robot"}};
    template <class R, class F>
    static void each(R& r, F&& f) { f(r.schema_version); f(r.robot); }
};

template <>
struct JsonShape<Robot> {
    static constexpr RecordFields<8> record{"struct Robot",
        {"name", "links", "joints", "frames", "assets", "root", "materials", "next_id"}};
    template <class R, class F>
    static void each(R& r, F&& f) {
        f(r.name); f(r.links); f(r.joints); f(r.frames); f(r.assets); f(r.root); f(r.materials);
        f(r.next_id);
    }
};

template <>
struct JsonShape<Link> {
    static constexpr RecordFields<5> record{"struct Link",
        {"name", "visuals", "collision", "inertial", "material"}};
    template <class R, class F>
    static void each(R& r, F&& f) { f(r.name); f(r.visuals); f(r.collision); f(r.inertial); f(r.material); }
};

template <>
struct JsonShape<Geom> {
    static constexpr RecordFields<4> record{"struct Geom", {"id", "mesh", "pose", "color"}};
    template <class R, class F>
    static void each(R& r, F&& f) { f(r.id); f(r.mesh); f(r.pose); f(r.color); }
};

template <>
struct JsonShape<Material> {
    static constexpr RecordFields<2> record{"struct Material", {"density", "color"}};
    template <class R, class F>
    static void each(R& r, F&& f) { f(r.density); f(r.color); }
};

template <>
struct JsonShape<MeshAsset> {
    static constexpr RecordFields<4> record{"struct MeshAsset", {"path", "content_hash", "scale", "fix_up"}};
    template <class R, class F>
    static void each(R& r, F&& f) { f(path_text(r.path)); f(r.content_hash); f(r.scale); f(r.fix_up); }
};

template <>
struct JsonShape<Frame> {
    static constexpr RecordFields<3> record{"struct Frame", {"name", "parent", "pose"}};
    template <class R, class F>
    static void each(R& r, F&& f) { f(r.name); f(r.parent); f(r.pose); }
};

template <>
struct JsonShape<Joint> {
    static constexpr RecordFields<8> record{"struct Joint",
        {"name", "kind", "parent", "child", "origin", "axis", "limits", "dynamics"}};
    template <class R, class F>
    static void each(R& r, F&& f) {
        f(r.name); f(r.kind); f(r.parent); f(r.child); f(r.origin); f(r.axis); f(r.limits);
        f(r.dynamics);
    }
};

template <>
struct JsonShape<Limits> {
    static constexpr RecordFields<4> record{"struct Limits", {"lower", "upper", "effort", "velocity"}};
    template <class R, class F>
    static void each(R& r, F&& f) { f(r.lower); f(r.upper); f(r.effort); f(r.velocity); }
};

template <>
struct JsonShape<Dynamics> {
    static constexpr RecordFields<3> record{"struct Dynamics", {"damping", "friction", "armature"}};
    template <class R, class F>
    static void each(R& r, F&& f) { f(r.damping); f(r.friction); f(r.armature); }
};

template <>
struct JsonShape<Pose> {
    static constexpr RecordFields<2> record{"struct Pose", {"t", "r"}};
    template <class R, class F>
    static void each(R& r, F&& f) { f(r.t); f(r.r); }
};

// ---- The records of the variants with fields: an unknown member is skipped.

template <>
struct JsonShape<Computed> {
    static constexpr RecordFields<1> record{"struct variant InertialSpec::Computed",
        {"density_override"}, SkipsUnknown::yes};
    template <class R, class F>
    static void each(R& r, F&& f) { f(r.density_override); }
};

template <>
struct JsonShape<Override> {
    static constexpr RecordFields<3> record{"struct variant InertialSpec::Override",
        {"mass", "com", "inertia"}, SkipsUnknown::yes};
    template <class R, class F>
    static void each(R& r, F&& f) { f(r.mass); f(r.com); f(r.inertia); }
};

template <>
struct JsonShape<Hybrid> {
    static constexpr RecordFields<1> record{"struct variant InertialSpec::Hybrid", {"mass"}, SkipsUnknown::yes};
    template <class R, class F>
    static void each(R& r, F&& f) { f(r.mass); }
};

template <>
struct JsonShape<ConvexDecomposition> {
    static constexpr RecordFields<1> record{"struct variant CollisionPolicy::ConvexDecomposition",
        {"max_hulls"}, SkipsUnknown::yes};
    template <class R, class F>
    static void each(R& r, F&& f) { f(r.max_hulls); }
};

template <>
struct JsonShape<Box> {
    static constexpr RecordFields<2> record{"struct variant Primitive::Box",
        {"pose", "size"}, SkipsUnknown::yes};
    template <class R, class F>
    static void each(R& r, F&& f) { f(r.pose); f(r.size); }
};

template <>
struct JsonShape<Cylinder> {
    static constexpr RecordFields<3> record{"struct variant Primitive::Cylinder",
        {"pose", "radius", "length"}, SkipsUnknown::yes};
    template <class R, class F>
    static void each(R& r, F&& f) { f(r.pose); f(r.radius); f(r.length); }
};

template <>
struct JsonShape<Sphere> {
    static constexpr RecordFields<2> record{"struct variant Primitive::Sphere",
        {"pose", "radius"}, SkipsUnknown::yes};
    template <class R, class F>
    static void each(R& r, F&& f) { f(r.pose); f(r.radius); }
};

template <>
struct JsonShape<Capsule> {
    static constexpr RecordFields<3> record{"struct variant Primitive::Capsule",
        {"pose", "radius", "length"}, SkipsUnknown::yes};
    template <class R, class F>
    static void each(R& r, F&& f) { f(r.pose); f(r.radius); f(r.length); }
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
