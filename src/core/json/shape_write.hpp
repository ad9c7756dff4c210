// Writing records by their JSON shape (record_shape.hpp) into a sink. The
// JSON text writer (json_writer.hpp) is one sink, the value-tree writer
// (values/doc_write.cpp) the other: which members, in which order, and how
// variants are written is decided here once.
//
// A sink offers begin_object / key / end_object, begin_array / element /
// end_array, null, f64, f32, unsigned_integer, string, and refuse(message)
// for a value it must not write (the first refusal stands).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/json/record_shape.hpp"

namespace kalder::shape {

// One overload per kind of value, all declared before the templates below.
template <class W> void write_value(W& w, double value);
template <class W> void write_value(W& w, float value);
template <class W> void write_value(W& w, std::uint32_t value);
template <class W> void write_value(W& w, std::uint64_t value);
template <class W> void write_value(W& w, const std::string& text);
template <class W, class T, std::size_t N> void write_value(W& w, const std::array<T, N>& values);
template <class W, class T> void write_value(W& w, const std::optional<T>& value);
template <class W, class T> void write_value(W& w, const std::vector<T>& items);
template <class W, class T> void write_value(W& w, const std::map<std::string, T>& entries);
template <class W, JsonEnum T> void write_value(W& w, T kind);
template <class W, JsonVariant T> void write_value(W& w, const T& value);
template <class W, JsonRecord T> void write_value(W& w, const T& record);
template <class W, CustomValue T> void write_value(W& w, const T& value);

template <class W> void write_value(W& w, double value) { w.f64(value); }
template <class W> void write_value(W& w, float value) { w.f32(value); }
template <class W> void write_value(W& w, std::uint32_t value) { w.unsigned_integer(value); }
template <class W> void write_value(W& w, std::uint64_t value) { w.unsigned_integer(value); }
template <class W> void write_value(W& w, const std::string& text) { w.string(text); }

template <class W, class T, std::size_t N>
void write_value(W& w, const std::array<T, N>& values) {
    w.begin_array();
    for (T value : values) {
        w.element();
        write_value(w, value);
    }
    w.end_array();
}

template <class W, class T>
void write_value(W& w, const std::optional<T>& value) {
    if (value)
        write_value(w, *value);
    else
        w.null();
}

template <class W, class T>
void write_value(W& w, const std::vector<T>& items) {
    w.begin_array();
    for (const T& item : items) {
        w.element();
        write_value(w, item);
    }
    w.end_array();
}

template <class W, class T>
void write_value(W& w, const std::map<std::string, T>& entries) {
    w.begin_object();
    for (const auto& [name, value] : entries) {
        w.key(name);
        write_value(w, value);
    }
    w.end_object();
}

template <class W, JsonEnum T>
void write_value(W& w, T kind) {
    w.string(JsonVariants<T>::names[static_cast<std::size_t>(kind)]);
}

// A variant without data as its name; one with data as an object whose one
// member, the name, holds the fields or the list.
template <class W, class Variant>
void write_variant(W& w, const Variant& value) {
    const std::string_view name = JsonVariants<Variant>::names[value.index()];
    std::visit(
        [&]<class Alternative>(const Alternative& content) {
            if constexpr (JsonRecord<Alternative> || requires { content.items; }) {
                w.begin_object();
                w.key(name);
                if constexpr (JsonRecord<Alternative>)
                    write_value(w, content);
                else
                    write_value(w, content.items);
                w.end_object();
            } else {
                w.string(name);
            }
        },
        value);
}

template <class W, JsonVariant T> void write_value(W& w, const T& value) { write_variant(w, value); }

template <class W, JsonRecord T>
void write_value(W& w, const T& record) {
    w.begin_object();
    JsonShape<T>::record.each(record, [&](std::string_view name, const auto& field) {
        w.key(name);
        write_value(w, field);
    });
    w.end_object();
}

template <class W, CustomValue T> void write_value(W& w, const T& value) { CustomShape<T>::write(w, value); }

}  // namespace kalder::shape
