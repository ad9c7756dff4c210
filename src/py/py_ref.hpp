// Owning handles for Python objects and for raised Python exceptions, so that
// every reference is released on every path, early returns and C++ unwinding
// included. Every function here needs the interpreter lock.
#pragma once

#include <Python.h>

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/expected.hpp"

namespace kalder {

// One strong reference (or none).
class PyRef {
public:
    PyRef() = default;
    // Takes over a new reference (as returned by most C API calls).
    static PyRef steal(PyObject* object) { return PyRef(object); }
    // Adds a reference to a borrowed pointer.
    static PyRef borrow(PyObject* object) {
        Py_XINCREF(object);
        return PyRef(object);
    }
    static PyRef none() { return borrow(Py_None); }

    PyRef(const PyRef& other) : object_(other.object_) { Py_XINCREF(object_); }
    PyRef(PyRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    PyRef& operator=(PyRef other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~PyRef() { Py_XDECREF(object_); }

    PyObject* get() const { return object_; }
    // Hands the reference to the caller (for returning it to the interpreter).
    PyObject* release() { return std::exchange(object_, nullptr); }
    explicit operator bool() const { return object_ != nullptr; }

private:
    explicit PyRef(PyObject* object) : object_(object) {}
    PyObject* object_ = nullptr;
};

// A Python exception that a call will raise: the exception instance, with the
// traceback it carries. Made by fetching the pending exception or by building
// one; handed back to the interpreter by the call frame.
//
// One of the system's own errors (a class of kalder.errors) is kept as its
// class name and message instead, and built only when the frame hands it to
// the interpreter, after the document's borrow has ended: building it runs
// Python code, during which other threads run and must find the document free.
struct PyError {
    // The errno and filename attributes of a named error that is an OSError.
    struct OsAttributes {
        int os_code = 0;  // errno left None when 0
        std::string filename;
    };
    struct Named {
        std::string class_name;
        std::string message;
        std::optional<OsAttributes> os = std::nullopt;
    };
    PyRef exception;             // null while `named` is still to be built
    std::optional<Named> named = std::nullopt;
};

template <class T>
using PyResult = std::expected<T, PyError>;

// Takes the pending exception out of the interpreter's error state; when none
// is pending, a SystemError "attempted to fetch exception but none was set".
PyError fetch_error();
// Sets the exception as the pending one.
void restore_error(PyError error);
// A new instance of `type` (an exception class) with the one message.
PyError make_error(PyObject* type, std::string_view message);
// Adds a note to the exception through its add_note method; a failure to add
// the note is dropped so that the original exception is what is raised.
void add_note(PyError& error, std::string_view note);

// A new failure as a result; one passed on unchanged from another result is
// forward_error(result) (base/expected.hpp).
inline std::unexpected<PyError> fail(PyError error) { return std::unexpected(std::move(error)); }
// Fetches the pending exception as a failed result.
inline std::unexpected<PyError> fail_pending() { return std::unexpected(fetch_error()); }

// A C API result that is null on failure, as a result.
inline PyResult<PyRef> checked(PyObject* new_reference) {
    if (new_reference == nullptr) return fail_pending();
    return PyRef::steal(new_reference);
}

}  // namespace kalder
