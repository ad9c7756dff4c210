// The guard around every call from Python: a C++ exception never unwinds into
// the interpreter. An internal failure (InternalError or any other C++
// exception) prints a diagnostic line to standard error and raises
// PanicException, which derives directly from BaseException so that a plain
// `except Exception` does not swallow a broken invariant; running out of
// memory raises MemoryError. If even that cannot be done the process aborts
// with "uncaught panic at ffi boundary".
#pragma once

#include <Python.h>

#include <utility>

#include "py/py_ref.hpp"

namespace kalder {

// The PanicException class, created on first use and kept for the life of the
// process (borrowed); null with the error pending when it cannot be made.
PyObject* panic_exception_type();

// Sets the pending Python exception for the C++ exception being handled.
// Call only from inside a catch block. Never returns without an exception set:
// it aborts the process when it cannot set one.
void raise_current_internal_failure() noexcept;

// Runs `body` (returning PyResult<PyRef>) and hands its outcome to the
// interpreter: the object, or null with the exception set.
template <class Body>
PyObject* guarded(Body&& body) noexcept {
    try {
        PyResult<PyRef> outcome = std::forward<Body>(body)();
        if (outcome) return outcome->release();
        restore_error(std::move(outcome.error()));
    } catch (...) {
        raise_current_internal_failure();
    }
    return nullptr;
}

// The same for slots that answer with a status: `body` returns PyResult<void>;
// 0 on success, -1 with the exception set.
template <class Body>
int guarded_status(Body&& body) noexcept {
    try {
        PyResult<void> outcome = std::forward<Body>(body)();
        if (outcome) return 0;
        restore_error(std::move(outcome.error()));
    } catch (...) {
        raise_current_internal_failure();
    }
    return -1;
}

}  // namespace kalder
