// Reading records by their JSON shape (record_shape.hpp) from a source of
// tokens. The JSON text reader (json_reader.hpp) is one source, the
// value-tree reader (values/doc_read.cpp) the other: the fields, their order,
// the missing, unknown and duplicate members, the variants and every message
// are decided here once, and a source only says what stands where it is
// reading.
//
// A source offers:
//   fail_at(message)          a fault at the current point (an unknown key)
//   fail_unplaced(message)    a fault found at a container's end (a missing
//                             field), placed after the container where
//                             positions exist
//   read_struct(expected, members, elements), read_seq(expected, elements),
//   read_map(expected, members)
//                             a container of the kind named (a record takes
//                             an object or an array), its contents read by the
//                             callback, then closed; any other value is an
//                             invalid type naming `expected`
//   next_member(first, key), member_colon(), next_element(first)
//                             steps through the open container (ReadStep)
//   read_enum(names, on_variant(index, form)), unit_variant(form),
//   newtype_variant(form, content), struct_variant(form, content)
//                             a variant given by its bare name or as the one
//                             key of an object holding its content
//   read_f64, read_f32, read_u32, read_u64, read_string(out, expected),
//   read_str(expected, visit), read_null_if_present(is_null), ignore_value()
//                             the values; each refuses what it cannot take
// and each returns false once a fault is recorded.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/json/json_messages.hpp"
#include "core/json/read_steps.hpp"
#include "core/json/record_shape.hpp"

namespace kalder::shape {

// One overload per kind of value, each reading one value where the source
// stands. All are declared first so that the templates below see every one.
template <class S> bool read_value(S& s, double& out);
template <class S> bool read_value(S& s, float& out);
template <class S> bool read_value(S& s, std::uint32_t& out);
template <class S> bool read_value(S& s, std::uint64_t& out);
template <class S> bool read_value(S& s, std::string& out);
template <class S, std::size_t N> bool read_value(S& s, std::array<double, N>& out);
template <class S> bool read_value(S& s, std::array<float, 4>& out);
template <class S, class T> bool read_value(S& s, std::optional<T>& out);
template <class S, class T> bool read_value(S& s, std::vector<T>& out);
template <class S, class T> bool read_value(S& s, std::map<std::string, T>& out);
template <class S, JsonEnum T> bool read_value(S& s, T& out);
template <class S, JsonVariant T> bool read_value(S& s, T& out);
template <class S, JsonRecord T> bool read_value(S& s, T& out);
template <class S, CustomValue T> bool read_value(S& s, T& out);

// ---- Numbers and texts

template <class S> bool read_value(S& s, double& out) { return s.read_f64(out); }
template <class S> bool read_value(S& s, float& out) { return s.read_f32(out); }
template <class S> bool read_value(S& s, std::uint32_t& out) { return s.read_u32(out); }
template <class S> bool read_value(S& s, std::uint64_t& out) { return s.read_u64(out); }
template <class S> bool read_value(S& s, std::string& out) { return s.read_string(out, json_expect::string); }

// ---- Arrays, lists, maps and optional values

// Exactly N elements: fewer is an invalid length; more is refused as the
// source refuses what is left in a closed array.
template <class S, class T, std::size_t N>
bool read_fixed_array(S& s, std::array<T, N>& out, std::string_view expected) {
    return s.read_seq(expected, [&] {
        bool first = true;
        for (std::size_t i = 0; i < N; ++i) {
            auto step = s.next_element(first);
            if (step == ReadStep::Failed) return false;
            if (step == ReadStep::End) return s.fail_unplaced(invalid_length_message(i, expected));
            if (!read_value(s, out[i])) return false;
        }
        return true;
    });
}

template <class S, std::size_t N>
bool read_value(S& s, std::array<double, N>& out) {
    return read_fixed_array(s, out, json_expect::f64_array(N));
}

// A colour.
template <class S>
bool read_value(S& s, std::array<float, 4>& out) {
    return read_fixed_array(s, out, json_expect::color);
}

template <class S, class T>
bool read_value(S& s, std::optional<T>& out) {
    bool is_null = false;
    if (!s.read_null_if_present(is_null)) return false;
    if (is_null) {
        out.reset();
        return true;
    }
    T value{};
    if (!read_value(s, value)) return false;
    out = std::move(value);
    return true;
}

template <class S, class T>
bool read_value(S& s, std::vector<T>& out) {
    return s.read_seq(json_expect::sequence, [&] {
        bool first = true;
        for (;;) {
            auto step = s.next_element(first);
            if (step != ReadStep::Item) return step == ReadStep::End;
            T item{};
            if (!read_value(s, item)) return false;
            out.push_back(std::move(item));
        }
    });
}

// A map's entries; a key met again replaces the earlier value.
template <class S, class Key, class T, class ParseKey>
bool read_map_entries(S& s, std::map<Key, T>& out, ParseKey&& parse_key) {
    return s.read_map(json_expect::map, [&] {
        std::string key_text;
        bool first = true;
        for (;;) {
            auto step = s.next_member(first, key_text);
            if (step != ReadStep::Item) return step == ReadStep::End;
            std::optional<Key> key = parse_key(key_text);
            if (!key) return false;
            if (!s.member_colon()) return false;
            T value{};
            if (!read_value(s, value)) return false;
            out.insert_or_assign(std::move(*key), std::move(value));
        }
    });
}

template <class S, class T>
bool read_value(S& s, std::map<std::string, T>& out) {
    return read_map_entries(s, out, [](const std::string& text) { return std::optional<std::string>(text); });
}

// ---- Records

template <class S, JsonRecord T>
bool read_field(S& s, T& record, std::size_t index) {
    bool ok = true;
    std::size_t i = 0;
    JsonShape<T>::record.each(record, [&](std::string_view, auto&& field) {
        if (i++ == index) ok = read_value(s, field);
    });
    return ok;
}

// Members in the source's order, the first failure winning; then the first
// required field not met, in declaration order.
template <class S, JsonRecord T>
bool read_members(S& s, T& out) {
    constexpr const auto& shape = JsonShape<T>::record;
    std::array<bool, shape.size> seen{};
    std::string key;
    bool first = true;
    for (;;) {
        auto step = s.next_member(first, key);
        if (step == ReadStep::Failed) return false;
        if (step == ReadStep::End) break;
        auto found = std::ranges::find(shape.names, key);
        if (found == shape.names.end()) {
            if constexpr (shape.skips_unknown == SkipsUnknown::yes) {
                if (!s.member_colon() || !s.ignore_value()) return false;
                continue;
            } else {
                return s.fail_at(unknown_field_message(key, shape.names));
            }
        }
        auto index = static_cast<std::size_t>(found - shape.names.begin());
        if (seen[index]) return s.fail_at(duplicate_field_message(shape.names[index]));
        if (!s.member_colon() || !read_field(s, out, index)) return false;
        seen[index] = true;
    }
    std::optional<std::string_view> missing;
    std::size_t i = 0;
    shape.each(out, [&](std::string_view name, auto&& field) {
        if (!missing && !seen[i] && !is_optional_field<std::remove_cvref_t<decltype(field)>>) missing = name;
        ++i;
    });
    if (missing) return s.fail_unplaced(missing_field_message(*missing));
    return true;
}

// The array form: every field by position, an optional one as null or its value.
template <class S, JsonRecord T>
bool read_elements(S& s, T& out) {
    bool ok = true;
    bool first = true;
    std::size_t i = 0;
    JsonShape<T>::record.each(out, [&](std::string_view, auto&& field) {
        if (!ok) return;
        auto step = s.next_element(first);
        if (step == ReadStep::Failed)
            ok = false;
        else if (step == ReadStep::End)
            ok = s.fail_unplaced(invalid_length_message(i, JsonShape<T>::record.expected_all()));
        else
            ok = read_value(s, field);
        ++i;
    });
    return ok;
}

template <class S, JsonRecord T>
bool read_value(S& s, T& out) {
    return s.read_struct(
        JsonShape<T>::record.expected, [&] { return read_members(s, out); }, [&] { return read_elements(s, out); });
}

// ---- Variant types

template <class Variant, std::size_t... I>
void emplace_alternative(Variant& v, std::size_t index, std::index_sequence<I...>) {
    ((index == I ? void(v.template emplace<I>()) : void()), ...);
}

template <class S, JsonEnum T>
bool read_value(S& s, T& out) {
    return s.read_enum(JsonVariants<T>::names, [&](std::size_t index, VariantForm form) {
        out = static_cast<T>(index);
        return s.unit_variant(form);
    });
}

// A variant of a std::variant type: no data, a list (`items`) or fields.
template <class S, class Variant>
bool read_variant(S& s, Variant& out) {
    return s.read_enum(JsonVariants<Variant>::names, [&](std::size_t index, VariantForm form) {
        emplace_alternative(out, index, std::make_index_sequence<std::variant_size_v<Variant>>{});
        return std::visit(
            [&]<class Alternative>(Alternative& content) {
                if constexpr (JsonRecord<Alternative>)
                    return s.struct_variant(form, [&] { return read_value(s, content); });
                else if constexpr (requires { content.items; })
                    return s.newtype_variant(form, [&] { return read_value(s, content.items); });
                else
                    return s.unit_variant(form);
            },
            out);
    });
}

template <class S, JsonVariant T> bool read_value(S& s, T& out) { return read_variant(s, out); }

// ---- Values of a kind of their own

template <class S, CustomValue T> bool read_value(S& s, T& out) { return CustomShape<T>::read(s, out); }

}  // namespace kalder::shape
