// The pieces the value readers share: their messages, the scalar and
// fixed-array readers, and the walk over a record's or a struct variant's
// members. Used only by the reader files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "py/doc_read.hpp"

namespace kalder::doc_read {

using Names = std::span<const std::string_view>;
using Failure = std::unexpected<DocReadError>;

// "invalid type: {found}, expected {expected}"
Failure invalid_type(const DocValue& found, std::string_view expected);
Failure invalid_type(std::string_view found, std::string_view expected);
// "invalid value: {found}, expected {expected}"
Failure invalid_value(std::string_view found, std::string_view expected);
// "invalid length {count}, expected {expected}"
Failure invalid_length(std::size_t count, std::string_view expected);
// The length error of an array holding more elements than the reader takes.
Failure too_many_elements(std::size_t count);
Failure unknown_field(std::string_view key, Names fields);
Failure missing_field(std::string_view field);
Failure unknown_variant(std::string_view name, Names variants);

// Names as the field and variant messages list them: "`a` or `b`" for two,
// "one of `a`, `b`, `c`" for more.
std::string expected_names(Names names);

DocRead<double> f64_from_value(const DocValue& value);
DocRead<float> f32_from_value(const DocValue& value);
DocRead<std::uint32_t> u32_from_value(const DocValue& value);
DocRead<std::uint64_t> u64_from_value(const DocValue& value);
// A string node; `expected` names it in the type error ("a string", "path string").
DocRead<std::string> string_from_value(const DocValue& value, std::string_view expected);
// Exactly N numbers, the type and short-length errors naming `expected`.
template <std::size_t N>
DocRead<std::array<double, N>> f64_array_from_value(const DocValue& value, std::string_view expected);

// Stores a field's read value, or passes its failure on.
template <class T, class Result>
DocRead<void> assign(T& field, Result&& result) {
    if (!result) return Failure(std::move(result.error()));
    field = std::move(*result);
    return {};
}

// The value a record reader filled, once its members were read successfully.
template <class T>
DocRead<T> finish(DocRead<void> read, T value) {
    if (!read) return Failure(std::move(read.error()));
    return value;
}

// Null gives absent; anything else goes to `read`.
template <class Read>
auto optional_from_value(const DocValue& value, Read&& read)
    -> DocRead<std::optional<typename decltype(read(value))::value_type>> {
    if (value.is_null()) return std::nullopt;
    auto read_value = read(value);
    if (!read_value) return Failure(std::move(read_value.error()));
    return std::optional(std::move(*read_value));
}

// A record's or struct variant's field list, in declaration order; bit i of
// `optional` marks field i as one that may be left out.
struct FieldList {
    Names names;
    std::uint32_t optional = 0;
};

// Reads an object's members in key order with read_field(index, value);
// unknown members are refused or skipped as asked; then the first required
// field not met, in declaration order, is reported missing.
template <class ReadField>
DocRead<void> read_members(const DocObject& object, const FieldList& fields, bool skip_unknown,
                           ReadField&& read_field) {
    std::uint32_t met = 0;
    for (const DocMember& member : object) {
        std::size_t index = 0;
        while (index < fields.names.size() && fields.names[index] != member.key) ++index;
        if (index == fields.names.size()) {
            if (skip_unknown) continue;
            return unknown_field(member.key, fields.names);
        }
        if (auto read = read_field(index, member.value); !read) return read;
        met |= 1u << index;
    }
    for (std::size_t index = 0; index < fields.names.size(); ++index) {
        std::uint32_t bit = 1u << index;
        if (!(met & bit) && !(fields.optional & bit)) return missing_field(fields.names[index]);
    }
    return {};
}

// A record ("struct {name}"): an object node, or an array node holding every
// field by position (an optional one as null or its value).
template <class ReadField>
DocRead<void> read_record(const DocValue& value, std::string_view name, const FieldList& fields,
                          ReadField&& read_field) {
    if (value.kind() == DocValue::Kind::Object)
        return read_members(value.as_object(), fields, false, read_field);
    if (value.kind() != DocValue::Kind::Array) return invalid_type(value, "struct " + std::string(name));
    const DocValue::Array& elements = value.as_array();
    for (std::size_t index = 0; index < fields.names.size(); ++index) {
        if (index == elements.size()) {
            std::size_t n = fields.names.size();
            return invalid_length(index, "struct " + std::string(name) + " with " + std::to_string(n) +
                                             (n == 1 ? " element" : " elements"));
        }
        if (auto read = read_field(index, elements[index]); !read) return read;
    }
    if (elements.size() > fields.names.size()) return too_many_elements(elements.size());
    return {};
}

// The content of a variant with fields: only an object node; members that
// name no field are skipped.
template <class ReadField>
DocRead<void> read_struct_variant(const DocValue& content, const FieldList& fields, ReadField&& read_field) {
    if (content.kind() != DocValue::Kind::Object) return invalid_type(content, "struct variant");
    return read_members(content.as_object(), fields, true, read_field);
}

// Exactly N elements, each read by read_element.
template <class T, std::size_t N, class ReadElement>
DocRead<std::array<T, N>> fixed_array_from_value(const DocValue& value, std::string_view expected,
                                                 ReadElement&& read_element) {
    if (value.kind() != DocValue::Kind::Array) return invalid_type(value, expected);
    const DocValue::Array& elements = value.as_array();
    std::array<T, N> out{};
    for (std::size_t index = 0; index < N; ++index) {
        if (index == elements.size()) return invalid_length(index, expected);
        auto element = read_element(elements[index]);
        if (!element) return Failure(std::move(element.error()));
        out[index] = *element;
    }
    if (elements.size() > N) return too_many_elements(elements.size());
    return out;
}

template <std::size_t N>
DocRead<std::array<double, N>> f64_array_from_value(const DocValue& value, std::string_view expected) {
    return fixed_array_from_value<double, N>(value, expected, f64_from_value);
}

}  // namespace kalder::doc_read
