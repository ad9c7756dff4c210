/*
 * Turns Python argument objects into C++ values, and C++ results back into Python objects,
 * returning each failure as a PyResult error. Errors the interpreter raised are taken with
 * fail_pending; the TypeError, ValueError and OverflowError texts of this module are built with
 * make_error. The helpers in the anonymous namespace serve the extractors: utf8_view reads names
 * for messages without failing, is_numpy_bool backs extract_bool, and is_sequence backs
 * extract_floats. The *_to_py functions pass new objects through checked, and float_list_to_py
 * builds a list through list_of.
 */
#include "py/convert.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "py/interned.hpp"

namespace kalder {
namespace {

// On text with no UTF-8 form the interpreter's error is cleared and an empty view is returned,
// because this view only feeds message texts and name comparisons; it points into the str's own
// buffer and lives only as long as that str.
std::string_view utf8_view(PyObject* text) {
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(text, &size);
    if (data == nullptr) {
        PyErr_Clear();
        return {};
    }
    return {data, static_cast<std::size_t>(size)};
}

// NumPy's boolean scalar type, recognised by name so that NumPy is never imported here.
bool is_numpy_bool(PyObject* object) {
    PyTypeObject* type = Py_TYPE(object);
    PyRef module = PyRef::steal(PyObject_GetAttrString(reinterpret_cast<PyObject*>(type), "__module__"));
    PyRef name = PyRef::steal(PyType_GetName(type));
    // A missing attribute, a missing name or a __module__ that is not a str counts as not a NumPy
    // boolean, with the error cleared, so this check never makes extract_bool fail.
    if (!module || !name || !PyUnicode_Check(module.get())) {
        PyErr_Clear();
        return false;
    }
    const std::string_view type_name = utf8_view(name.get());
    return utf8_view(module.get()) == "numpy" && (type_name == "bool_" || type_name == "bool");
}

PyResult<bool> is_sequence(PyObject* object) {
    // Lists and tuples pass without the abstract-class test; anything else is checked against the
    // interned Sequence class, and a failure to get that class or an error from isinstance is
    // passed on.
    if (PyList_Check(object) || PyTuple_Check(object)) return true;
    auto sequence = interned::sequence_abc();
    if (!sequence) return forward_error(sequence);
    const int answer = PyObject_IsInstance(object, *sequence);
    if (answer < 0) return fail_pending();
    return answer == 1;
}

}  // namespace

PyError not_an_instance(PyObject* object, std::string_view expected) {
    const std::string wanted(expected);
    // None gets its own wording, without the word 'object'.
    if (object == Py_None) {
        return make_error(PyExc_TypeError, "'None' is not an instance of '" + wanted + "'");
    }
    PyRef name = PyRef::steal(PyType_GetName(Py_TYPE(object)));
    // If the type name cannot be read, that error is returned in place of the TypeError.
    if (!name) return fetch_error();
    std::string message = "'";
    message += utf8_view(name.get());
    message += "' object is not an instance of '";
    message += wanted;
    message += '\'';
    return make_error(PyExc_TypeError, message);
}

PyResult<std::uint32_t> extract_u32(PyObject* object) {
    // PyNumber_Index accepts an int or an object with __index__ and refuses a float with the
    // interpreter's TypeError.
    PyRef index = PyRef::steal(PyNumber_Index(object));
    if (!index) return fail_pending();
    // The interpreter's signed 64-bit conversion first: an int beyond that
    // range fails with the interpreter's own OverflowError.
    static_assert(sizeof(long) == 8, "ids go through a 64-bit C long");
    const long value = PyLong_AsLong(index.get());
    // A -1 result is an error only when one is pending; a real -1 falls through to the range
    // check.
    if (value == -1 && PyErr_Occurred()) return fail_pending();
    // For example, 4294967296 fits in a long but exceeds the 32-bit maximum, and -1 is negative:
    // both get the interpreter's OverflowError text.
    if (value < 0 || value > static_cast<long>(std::numeric_limits<std::uint32_t>::max())) {
        return fail(make_error(PyExc_OverflowError, "out of range integral type conversion attempted"));
    }
    return static_cast<std::uint32_t>(value);
}

PyResult<std::string> extract_string(PyObject* object) {
    if (!PyUnicode_Check(object)) return fail(not_an_instance(object, "str"));
    return utf8_text(object);
}

PyResult<std::string> utf8_text(PyObject* text) {
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(text, &size);
    // A null pointer means the interpreter has set an error, as for a str holding a lone
    // surrogate.
    if (data == nullptr) return fail_pending();
    return std::string(data, static_cast<std::size_t>(size));
}

PyResult<double> extract_f64(PyObject* object) {
    const double value = PyFloat_AsDouble(object);
    // -1.0 is also a valid result, so it counts as a failure only when an error is pending.
    if (value == -1.0 && PyErr_Occurred()) return fail_pending();
    return value;
}

PyResult<double> extract_finite_f64(PyObject* object) {
    auto value = extract_f64(object);
    // A failed conversion passes through unchanged; only a converted NaN or infinity is refused.
    if (value && !std::isfinite(*value)) return fail(not_a_finite_number(*value));
    return value;
}

PyError not_a_finite_number(double value) {
    // NaN is tested first because it compares false with zero; for example, -infinity gives "-inf
    // is not a finite number".
    const char* text = std::isnan(value) ? "NaN" : value < 0 ? "-inf" : "inf";
    return make_error(PyExc_ValueError, std::string(text) + " is not a finite number");
}

PyResult<bool> extract_bool(PyObject* object) {
    // Comparing by identity with the two singletons refuses ints, so 1 gives "'int' object is not
    // an instance of 'bool'".
    if (object == Py_True) return true;
    if (object == Py_False) return false;
    if (is_numpy_bool(object)) {
        const int truth = PyObject_IsTrue(object);
        if (truth < 0) return fail_pending();
        return truth == 1;
    }
    return fail(not_an_instance(object, "bool"));
}

PyResult<std::string> extract_path(PyObject* object) {
    PyRef fspath = PyRef::steal(PyOS_FSPath(object));
    if (!fspath) return fail_pending();
    // PyOS_FSPath may hand back bytes; those are refused, with the message naming the returned
    // object's type.
    if (!PyUnicode_Check(fspath.get())) return fail(not_an_instance(fspath.get(), "str"));
    PyRef encoded = PyRef::steal(PyUnicode_EncodeFSDefault(fspath.get()));
    if (!encoded) return fail_pending();
    char* data = nullptr;
    Py_ssize_t size = 0;
    // The bytes point into `encoded`, so they are copied into the string before `encoded` is
    // released.
    if (PyBytes_AsStringAndSize(encoded.get(), &data, &size) < 0) return fail_pending();
    return std::string(data, static_cast<std::size_t>(size));
}

PyResult<void> extract_floats(PyObject* object, std::span<double> out) {
    auto sequence = is_sequence(object);
    if (!sequence) return forward_error(sequence);
    if (!*sequence) return fail(not_an_instance(object, "Sequence"));
    const Py_ssize_t length = PyObject_Size(object);
    if (length < 0) return fail_pending();
    // The length is checked before any item is read: out.size() 3 and a four-item list give
    // "expected a sequence of length 3 (got 4)". When a later item fails, the earlier slots of out
    // already hold their values.
    if (static_cast<std::size_t>(length) != out.size()) {
        return fail(make_error(PyExc_ValueError, "expected a sequence of length " + std::to_string(out.size()) +
                                                     " (got " + std::to_string(length) + ")"));
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        // PySequence_GetItem returns a new reference, hence steal.
        PyRef item = PyRef::steal(PySequence_GetItem(object, static_cast<Py_ssize_t>(i)));
        if (!item) return fail_pending();
        auto value = extract_f64(item.get());
        if (!value) return forward_error(value);
        out[i] = *value;
    }
    return {};
}

PyResult<PyRef> text_to_py(std::string_view text) {
    return checked(PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size())));
}

PyResult<PyRef> uint_to_py(std::uint64_t value) { return checked(PyLong_FromUnsignedLongLong(value)); }

PyResult<PyRef> float_to_py(double value) { return checked(PyFloat_FromDouble(value)); }

PyResult<PyRef> float_list_to_py(std::span<const double> values) {
    return list_of(values.size(), [&](std::size_t i) { return float_to_py(values[i]); });
}

}  // namespace kalder
