// What the shape readers (shape_read.hpp) and writers (shape_write.hpp) work
// from: for every record its fields in declaration order (name and member)
// and its expectation texts (JsonShape), for every variant type its names
// (JsonVariants), and for a value of a kind of its own the routines that read
// and write it (CustomShape). The types that fill these in (the document's,
// in core/document_shape.hpp) specialise them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace kalder {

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

template <class Record, class Member>
constexpr Field<Record, Member> field(std::string_view name, Member Record::*member) {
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

// ---- Variant types: names in declaration order, which is also the index of
// the std::variant alternative (or the enum's value). A variant without
// data is written as its name; one with data as an object with the name as
// its one key.
template <class T>
struct JsonVariants;

// An enum whose values are variants without data, and a std::variant type.
template <class T>
concept JsonEnum = std::is_enum_v<T> && requires { JsonVariants<T>::names; };
template <class T>
concept JsonVariant = !std::is_enum_v<T> && requires { JsonVariants<T>::names; };

// ---- A value of a kind of its own (the document's ids and paths):
// CustomShape<T>::read(source, T&) and CustomShape<T>::write(sink, const T&),
// which may ask the source and sink for more than the shape readers and
// writers do.
template <class T>
struct CustomShape;

template <class T>
concept CustomValue = requires { sizeof(CustomShape<T>); };

}  // namespace kalder
