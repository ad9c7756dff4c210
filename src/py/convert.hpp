// Conversions of simple Python arguments (ids, texts, floats, flags, paths,
// fixed-length number sequences) into C++ values, and of C++ results back
// into Python objects. A failed conversion returns the Python exception to
// raise; the call frame adds the note naming the parameter.
//
// The `arg::` types are the converters named in parameter tables (see
// call_frame.hpp): each has `type` and `static PyResult<type> convert(PyObject*)`,
// where the object is null when an optional argument was not given. One that
// may be left out also has `static std::string default_text()`, the default
// as the text signature shows it.
#pragma once

#include <Python.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/json/json_number.hpp"
#include "py/fixed_string.hpp"
#include "py/py_ref.hpp"

namespace kalder {

// TypeError "'{}' object is not an instance of '{}'" (the object's type name,
// then `expected`); for None "'None' is not an instance of '{}'".
PyError not_an_instance(PyObject* object, std::string_view expected);

// A Python int (or an object with __index__) as an unsigned 32-bit value;
// OverflowError "out of range integral type conversion attempted" outside
// 0 to 4294967295.
PyResult<std::uint32_t> extract_u32(PyObject* object);
// A str (subclasses too) as UTF-8 text.
PyResult<std::string> extract_string(PyObject* object);
// The UTF-8 text of an object known to be a str; the interpreter's error for
// one that has none (a lone surrogate).
PyResult<std::string> utf8_text(PyObject* text);
// The interpreter's float conversion (__float__, __index__).
PyResult<double> extract_f64(PyObject* object);
// The same, refusing NaN and the infinities with not_a_finite_number.
PyResult<double> extract_finite_f64(PyObject* object);
// ValueError "{} is not a finite number" with "NaN", "inf" or "-inf".
PyError not_a_finite_number(double value);
// Exactly True or False (a NumPy boolean through its truth value).
PyResult<bool> extract_bool(PyObject* object);
// A str or os.PathLike giving a str, encoded with the file-system encoding;
// paths are byte strings in the document.
PyResult<std::string> extract_path(PyObject* object);
// A collections.abc.Sequence of exactly out.size() numbers, read by index:
// TypeError "'{}' object is not an instance of 'Sequence'", ValueError
// "expected a sequence of length {} (got {})", or the float conversion's error.
PyResult<void> extract_floats(PyObject* object, std::span<double> out);

PyResult<PyRef> text_to_py(std::string_view text);
PyResult<PyRef> uint_to_py(std::uint64_t value);
PyResult<PyRef> float_to_py(double value);
PyResult<PyRef> float_list_to_py(std::span<const double> values);

// A list of `size` items, each made by `item(i)` as a PyResult<PyRef>; the
// first failure is returned.
template <class Item>
PyResult<PyRef> list_of(std::size_t size, Item&& item) {
    auto list = checked(PyList_New(static_cast<Py_ssize_t>(size)));
    if (!list) return list;
    for (std::size_t i = 0; i < size; ++i) {
        auto element = item(i);
        if (!element) return forward_error(element);
        PyList_SetItem(list->get(), static_cast<Py_ssize_t>(i), element->release());  // steals the element
    }
    return list;
}

namespace arg {

template <class IdT>
struct Id {
    using type = IdT;
    static PyResult<IdT> convert(PyObject* object) {
        auto value = extract_u32(object);
        if (!value) return forward_error(value);
        return IdT{*value};
    }
};

struct Text {
    using type = std::string;
    static PyResult<type> convert(PyObject* object) { return extract_string(object); }
};

struct F64 {
    using type = double;
    static PyResult<type> convert(PyObject* object) { return extract_f64(object); }
};

// A number stored in the document, where no NaN or infinity may go.
struct FiniteF64 {
    using type = double;
    static PyResult<type> convert(PyObject* object) { return extract_finite_f64(object); }
};

struct Bool {
    using type = bool;
    static PyResult<type> convert(PyObject* object) { return extract_bool(object); }
};

struct Path {
    using type = std::string;
    static PyResult<type> convert(PyObject* object) { return extract_path(object); }
};

// A sequence of exactly N numbers (an axis, a colour, roll-pitch-yaw).
template <std::size_t N>
struct Floats {
    using type = std::array<double, N>;
    static PyResult<type> convert(PyObject* object) {
        type values{};
        if (auto read = extract_floats(object, values); !read) return forward_error(read);
        return values;
    }
};

// Absent or None: nothing; otherwise C's conversion.
template <class C>
struct NoneOr {
    using type = std::optional<typename C::type>;
    static PyResult<type> convert(PyObject* object) {
        if (object == nullptr || object == Py_None) return type{};
        auto value = C::convert(object);
        if (!value) return forward_error(value);
        return type{std::move(*value)};
    }
    static std::string default_text() { return "None"; }
};

// Absent: the default (a flag or a number); otherwise C's conversion.
template <class C, auto Default>
struct Or {
    using type = typename C::type;
    static PyResult<type> convert(PyObject* object) {
        if (object == nullptr) return type{Default};
        return C::convert(object);
    }
    // As Python writes the literal: "False", "1.0".
    static std::string default_text() {
        if constexpr (std::is_same_v<decltype(Default), bool>)
            return Default ? "True" : "False";
        else
            return json_f64_text(Default);
    }
};

// Absent: the text Default; otherwise a str.
template <FixedString Default>
struct TextOr {
    using type = std::string;
    static PyResult<type> convert(PyObject* object) {
        if (object == nullptr) return std::string(Default.c_str());
        return extract_string(object);
    }
    static std::string default_text() {
        std::string text(1, '"');
        text.append(Default.c_str());
        text.push_back('"');
        return text;
    }
};

// A value-shaped argument (pose, joint dict, ...) handed to the body as the
// borrowed object, null when absent: the body reads it after the simple
// arguments, and its errors carry the argument's label instead of a note.
struct Object {
    using type = PyObject*;
    static PyResult<type> convert(PyObject* object) { return object; }
    static std::string default_text() { return "None"; }
};

}  // namespace arg
}  // namespace kalder
