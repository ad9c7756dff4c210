/*
 * Moves exceptions between the interpreter's error indicator and PyError values. fetch_error takes
 * the pending exception out, normalised, with its traceback stored on the instance so that only
 * the instance needs keeping. restore_error puts one back, first building a named error through
 * build_named_error, and takes the type and traceback from the instance. make_error raises and
 * then fetches, so a failure while making the message is what comes back. add_note likewise builds
 * a named error before calling its add_note method.
 */
#include "py/py_ref.hpp"
#include "py/interned.hpp"
#include "py/raise_named.hpp"

namespace kalder {

PyError fetch_error() {
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    if (type == nullptr) {
        // An empty indicator is replaced by a SystemError, so the returned PyError always holds an
        // exception.
        PyErr_SetString(PyExc_SystemError, "attempted to fetch exception but none was set");
        PyErr_Fetch(&type, &value, &traceback);
    }
    // Normalisation makes value an instance. Attaching the traceback to it lets the type and
    // traceback references be dropped below.
    PyErr_NormalizeException(&type, &value, &traceback);
    if (traceback != nullptr && value != nullptr) PyException_SetTraceback(value, traceback);
    Py_XDECREF(type);
    Py_XDECREF(traceback);
    return PyError{PyRef::steal(value)};
}

namespace {

// Builds a named error that is still only its class name and message.
void build_if_named(PyError& error) {
    if (!error.named) return;
    error = build_named_error(*error.named);
}

}  // namespace

void restore_error(PyError error) {
    build_if_named(error);
    PyObject* value = error.exception.release();
    if (value == nullptr) {
        PyErr_SetString(PyExc_SystemError, "attempted to fetch exception but none was set");
        return;
    }
    // PyErr_Restore takes ownership of all three, so the type gets a new reference.
    // PyException_GetTraceback already returns one.
    PyObject* type = Py_NewRef(reinterpret_cast<PyObject*>(Py_TYPE(value)));
    PyErr_Restore(type, value, PyException_GetTraceback(value));
}

PyError make_error(PyObject* type, std::string_view message) {
    PyRef text = PyRef::steal(PyUnicode_FromStringAndSize(message.data(), static_cast<Py_ssize_t>(message.size())));
    // If the string cannot be made, its own error, such as MemoryError, is left pending and is
    // what fetch_error returns.
    if (text) PyErr_SetObject(type, text.get());
    return fetch_error();
}

void add_note(PyError& error, std::string_view note) {
    build_if_named(error);
    PyRef text = PyRef::steal(PyUnicode_FromStringAndSize(note.data(), static_cast<Py_ssize_t>(note.size())));
    auto method = interned::add_note();
    // Failures here are cleared and ignored, so the original exception goes on unchanged, just
    // without the note.
    if (!text || !method) {
        PyErr_Clear();
        return;
    }
    PyRef result = PyRef::steal(PyObject_CallMethodObjArgs(error.exception.get(), *method, text.get(), nullptr));
    if (!result) PyErr_Clear();
}

}  // namespace kalder
