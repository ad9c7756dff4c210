#include "core/document_json.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/json_reader.hpp"
#include "core/json_shape.hpp"
#include "core/paths.hpp"
#include "core/json_writer.hpp"

namespace kalder {

namespace {

// ---------------------------------------------------------------- reading
// One overload per kind of value, each reading one JSON value at the
// reader's position. All are declared first so that the templates below see
// every one of them.

bool read_value(JsonReader& r, double& out);
bool read_value(JsonReader& r, float& out);
bool read_value(JsonReader& r, std::uint32_t& out);
bool read_value(JsonReader& r, std::uint64_t& out);
bool read_value(JsonReader& r, std::string& out);
bool read_value(JsonReader& r, PathText<std::string> out);
template <char P>
bool read_value(JsonReader& r, Id<P>& out);
template <std::size_t N>
bool read_value(JsonReader& r, std::array<double, N>& out);
bool read_value(JsonReader& r, Rgba& out);
template <class T>
bool read_value(JsonReader& r, std::optional<T>& out);
template <class T>
bool read_value(JsonReader& r, std::vector<T>& out);
template <char P, class T>
bool read_value(JsonReader& r, std::map<Id<P>, T>& out);
template <class T>
bool read_value(JsonReader& r, std::map<std::string, T>& out);
bool read_value(JsonReader& r, JointKind& out);
bool read_value(JsonReader& r, InertialSpec& out);
bool read_value(JsonReader& r, CollisionPolicy& out);
bool read_value(JsonReader& r, Primitive& out);
template <JsonRecord T>
bool read_value(JsonReader& r, T& out);

bool read_value(JsonReader& r, double& out) { return r.read_f64(out); }
bool read_value(JsonReader& r, float& out) { return r.read_f32(out); }
bool read_value(JsonReader& r, std::uint32_t& out) { return r.read_u32(out); }
bool read_value(JsonReader& r, std::uint64_t& out) { return r.read_u64(out); }
bool read_value(JsonReader& r, std::string& out) { return r.read_string(out, json_expect::string); }
bool read_value(JsonReader& r, PathText<std::string> out) { return r.read_string(out.text, json_expect::path); }

template <char P>
bool read_value(JsonReader& r, Id<P>& out) {
    return r.read_str(json_expect::id(P), [&](std::string_view text) {
        auto id = parse_id<Id<P>>(text);
        if (!id) return r.fail_unplaced(id.error().message());
        out = *id;
        return true;
    });
}

// Exactly N elements: fewer is an invalid length, more is trailing text.
template <class T, std::size_t N>
bool read_fixed_array(JsonReader& r, std::array<T, N>& out, std::string_view expected) {
    return r.read_seq(expected, [&] {
        bool first = true;
        for (std::size_t i = 0; i < N; ++i) {
            auto step = r.next_element(first);
            if (step == JsonReader::Step::Failed) return false;
            if (step == JsonReader::Step::End) return r.fail_unplaced(invalid_length_message(i, expected));
            if (!read_value(r, out[i])) return false;
        }
        return true;
    });
}

template <std::size_t N>
bool read_value(JsonReader& r, std::array<double, N>& out) {
    return read_fixed_array(r, out, json_expect::f64_array(N));
}

bool read_value(JsonReader& r, Rgba& out) { return read_fixed_array(r, out, json_expect::color); }

template <class T>
bool read_value(JsonReader& r, std::optional<T>& out) {
    bool is_null = false;
    if (!r.read_null_if_present(is_null)) return false;
    if (is_null) {
        out.reset();
        return true;
    }
    T value{};
    if (!read_value(r, value)) return false;
    out = std::move(value);
    return true;
}

template <class T>
bool read_value(JsonReader& r, std::vector<T>& out) {
    return r.read_seq(json_expect::sequence, [&] {
        bool first = true;
        for (;;) {
            auto step = r.next_element(first);
            if (step != JsonReader::Step::Item) return step == JsonReader::Step::End;
            T item{};
            if (!read_value(r, item)) return false;
            out.push_back(std::move(item));
        }
    });
}

// A map's entries; a key met again replaces the earlier value.
template <class Key, class T, class ParseKey>
bool read_map_entries(JsonReader& r, std::map<Key, T>& out, ParseKey&& parse_key) {
    return r.read_map(json_expect::map, [&] {
        std::string key_text;
        bool first = true;
        for (;;) {
            auto step = r.next_member(first, key_text);
            if (step != JsonReader::Step::Item) return step == JsonReader::Step::End;
            std::optional<Key> key = parse_key(key_text);
            if (!key) return false;
            if (!r.member_colon()) return false;
            T value{};
            if (!read_value(r, value)) return false;
            out.insert_or_assign(std::move(*key), std::move(value));
        }
    });
}

template <char P, class T>
bool read_value(JsonReader& r, std::map<Id<P>, T>& out) {
    return read_map_entries(r, out, [&](const std::string& text) -> std::optional<Id<P>> {
        auto id = parse_id<Id<P>>(text);
        if (!id) {
            r.fail_at(id.error().message());
            return std::nullopt;
        }
        return *id;
    });
}

template <class T>
bool read_value(JsonReader& r, std::map<std::string, T>& out) {
    return read_map_entries(r, out, [](const std::string& text) { return std::optional<std::string>(text); });
}

// ---- Records

template <JsonRecord T>
bool read_field(JsonReader& r, T& record, std::size_t index) {
    bool ok = true;
    std::size_t i = 0;
    JsonShape<T>::each(record, [&](auto&& field) {
        if (i++ == index) ok = read_value(r, field);
    });
    return ok;
}

template <JsonRecord T>
bool read_members(JsonReader& r, T& out) {
    using Shape = JsonShape<T>;
    std::array<bool, Shape::record.fields.size()> seen{};
    std::string key;
    bool first = true;
    for (;;) {
        auto step = r.next_member(first, key);
        if (step == JsonReader::Step::Failed) return false;
        if (step == JsonReader::Step::End) break;
        auto found = std::ranges::find(Shape::record.fields, key);
        if (found == Shape::record.fields.end()) {
            if constexpr (Shape::record.skips_unknown == SkipsUnknown::yes) {
                if (!r.member_colon() || !r.ignore_value()) return false;
                continue;
            } else {
                return r.fail_at(unknown_field_message(key, Shape::record.fields));
            }
        }
        auto index = static_cast<std::size_t>(found - Shape::record.fields.begin());
        if (seen[index]) return r.fail_at(duplicate_field_message(Shape::record.fields[index]));
        if (!r.member_colon() || !read_field(r, out, index)) return false;
        seen[index] = true;
    }
    std::optional<std::string_view> missing;
    std::size_t i = 0;
    Shape::each(out, [&](auto&& field) {
        if (!missing && !seen[i] && !is_optional_field<std::remove_cvref_t<decltype(field)>>) missing = Shape::record.fields[i];
        ++i;
    });
    if (missing) return r.fail_unplaced(missing_field_message(*missing));
    return true;
}

// The array form: every field by position, an optional one as null or its value.
template <JsonRecord T>
bool read_elements(JsonReader& r, T& out) {
    bool ok = true;
    bool first = true;
    std::size_t i = 0;
    JsonShape<T>::each(out, [&](auto&& field) {
        if (!ok) return;
        auto step = r.next_element(first);
        if (step == JsonReader::Step::Failed)
            ok = false;
        else if (step == JsonReader::Step::End)
            ok = r.fail_unplaced(invalid_length_message(i, JsonShape<T>::record.expected_all()));
        else
            ok = read_value(r, field);
        ++i;
    });
    return ok;
}

template <JsonRecord T>
bool read_value(JsonReader& r, T& out) {
    return r.read_struct(
        JsonShape<T>::record.expected, [&] { return read_members(r, out); }, [&] { return read_elements(r, out); });
}

// ---- Variant types

template <class Variant, std::size_t... I>
void emplace_alternative(Variant& v, std::size_t index, std::index_sequence<I...>) {
    ((index == I ? void(v.template emplace<I>()) : void()), ...);
}

template <class Variant>
void emplace_alternative(Variant& v, std::size_t index) {
    emplace_alternative(v, index, std::make_index_sequence<std::variant_size_v<Variant>>{});
}

bool read_value(JsonReader& r, JointKind& out) {
    return r.read_enum(JsonVariants<JointKind>::names, [&](std::size_t index, VariantForm form) {
        out = static_cast<JointKind>(index);
        return r.unit_variant(form);
    });
}

// InertialSpec and Primitive: every variant has fields.
template <class Variant>
bool read_struct_variants(JsonReader& r, Variant& out) {
    return r.read_enum(JsonVariants<Variant>::names, [&](std::size_t index, VariantForm form) {
        emplace_alternative(out, index);
        return r.struct_variant(form, [&] {
            return std::visit([&](auto& fields) { return read_value(r, fields); }, out);
        });
    });
}

bool read_value(JsonReader& r, InertialSpec& out) { return read_struct_variants(r, out); }
bool read_value(JsonReader& r, Primitive& out) { return read_struct_variants(r, out); }

bool read_value(JsonReader& r, CollisionPolicy& out) {
    return r.read_enum(JsonVariants<CollisionPolicy>::names, [&](std::size_t index, VariantForm form) {
        emplace_alternative(out, index);
        return std::visit(
            [&]<class Alternative>(Alternative& content) {
                if constexpr (JsonRecord<Alternative>)
                    return r.struct_variant(form, [&] { return read_value(r, content); });
                else if constexpr (requires { content.items; })
                    return r.newtype_variant(form, [&] { return read_value(r, content.items); });
                else
                    return r.unit_variant(form);
            },
            out);
    });
}

template <class T>
std::expected<T, JsonError> read_whole_text(std::string_view text) {
    JsonReader reader(text);
    T value{};
    if (!read_value(reader, value) || !reader.end_of_text()) return std::unexpected(reader.error());
    return value;
}

// ---------------------------------------------------------------- writing

void write_value(JsonWriter& w, double value);
void write_value(JsonWriter& w, float value);
void write_value(JsonWriter& w, std::uint32_t value);
void write_value(JsonWriter& w, std::uint64_t value);
void write_value(JsonWriter& w, const std::string& text);
void write_value(JsonWriter& w, PathText<const std::string> path);
template <char P>
void write_value(JsonWriter& w, Id<P> id);
template <class T, std::size_t N>
void write_value(JsonWriter& w, const std::array<T, N>& values);
template <class T>
void write_value(JsonWriter& w, const std::optional<T>& value);
template <class T>
void write_value(JsonWriter& w, const std::vector<T>& items);
template <char P, class T>
void write_value(JsonWriter& w, const std::map<Id<P>, T>& entries);
template <class T>
void write_value(JsonWriter& w, const std::map<std::string, T>& entries);
void write_value(JsonWriter& w, JointKind kind);
void write_value(JsonWriter& w, const InertialSpec& spec);
void write_value(JsonWriter& w, const CollisionPolicy& policy);
void write_value(JsonWriter& w, const Primitive& primitive);
template <JsonRecord T>
void write_value(JsonWriter& w, const T& record);

void write_value(JsonWriter& w, double value) { w.f64(value); }
void write_value(JsonWriter& w, float value) { w.f32(value); }
void write_value(JsonWriter& w, std::uint32_t value) { w.unsigned_integer(value); }
void write_value(JsonWriter& w, std::uint64_t value) { w.unsigned_integer(value); }
void write_value(JsonWriter& w, const std::string& text) { w.string(text); }

void write_value(JsonWriter& w, PathText<const std::string> path) {
    if (!is_valid_utf8(path.text)) {
        w.refuse(std::string(invalid_utf8_path_message));
        return;
    }
    w.string(path.text);
}

template <char P>
void write_value(JsonWriter& w, Id<P> id) {
    w.id(P, id.value);
}

template <class T, std::size_t N>
void write_value(JsonWriter& w, const std::array<T, N>& values) {
    w.begin_array();
    for (T value : values) {
        w.element();
        write_value(w, value);
    }
    w.end_array();
}

template <class T>
void write_value(JsonWriter& w, const std::optional<T>& value) {
    if (value)
        write_value(w, *value);
    else
        w.null();
}

template <class T>
void write_value(JsonWriter& w, const std::vector<T>& items) {
    w.begin_array();
    for (const T& item : items) {
        w.element();
        write_value(w, item);
    }
    w.end_array();
}

template <char P, class T>
void write_value(JsonWriter& w, const std::map<Id<P>, T>& entries) {
    w.begin_object();
    for (const auto& [id, value] : entries) {
        w.id_key(P, id.value);
        write_value(w, value);
    }
    w.end_object();
}

template <class T>
void write_value(JsonWriter& w, const std::map<std::string, T>& entries) {
    w.begin_object();
    for (const auto& [name, value] : entries) {
        w.key(name);
        write_value(w, value);
    }
    w.end_object();
}

void write_value(JsonWriter& w, JointKind kind) {
    w.string(JsonVariants<JointKind>::names[static_cast<std::size_t>(kind)]);
}

// A variant with data: an object whose one member is named after the variant.
template <class Variant>
void write_tagged(JsonWriter& w, const Variant& value) {
    w.begin_object();
    w.key(JsonVariants<Variant>::names[value.index()]);
    std::visit(
        [&]<class Alternative>(const Alternative& content) {
            if constexpr (JsonRecord<Alternative>)
                write_value(w, content);
            else if constexpr (requires { content.items; })
                write_value(w, content.items);
        },
        value);
    w.end_object();
}

void write_value(JsonWriter& w, const InertialSpec& spec) { write_tagged(w, spec); }
void write_value(JsonWriter& w, const Primitive& primitive) { write_tagged(w, primitive); }

void write_value(JsonWriter& w, const CollisionPolicy& policy) {
    bool carries_data = std::holds_alternative<Primitives>(policy) || std::holds_alternative<Meshes>(policy) ||
                        std::holds_alternative<ConvexDecomposition>(policy);
    if (carries_data)
        write_tagged(w, policy);
    else
        w.string(JsonVariants<CollisionPolicy>::names[policy.index()]);
}

template <JsonRecord T>
void write_value(JsonWriter& w, const T& record) {
    using Shape = JsonShape<T>;
    w.begin_object();
    std::size_t i = 0;
    Shape::each(record, [&](auto&& field) {
        w.key(Shape::record.fields[i++]);
        write_value(w, field);
    });
    w.end_object();
}

template <class T>
std::expected<std::string, std::string> write_whole_text(const T& value) {
    std::string out;
    out.reserve(128);
    JsonWriter writer(out);
    write_value(writer, value);
    if (writer.refusal()) return std::unexpected(*writer.refusal());
    return out;
}

}  // namespace

std::expected<std::string, std::string> serialize_file(const FileV1& file) { return write_whole_text(file); }

std::expected<std::uint32_t, JsonError> read_header(std::string_view text) {
    auto header = read_whole_text<JsonHeader>(text);
    if (!header) return std::unexpected(std::move(header.error()));
    return header->schema_version;
}

std::expected<FileV1, JsonError> read_file_v1(std::string_view text) { return read_whole_text<FileV1>(text); }

std::expected<std::string, std::string> document_to_json_text(const Envelope& envelope) {
    return write_whole_text(envelope);
}

std::expected<Envelope, JsonError> document_from_json_text(std::string_view text) {
    return read_whole_text<Envelope>(text);
}

}  // namespace kalder
