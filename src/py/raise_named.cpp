#include "py/raise_named.hpp"

namespace kalder {

PyError raise_named(std::string_view class_name, std::string message) {
    return PyError{PyRef(), PyError::Named{std::string(class_name), std::move(message)}};
}

PyError build_named_error(const PyError::Named& named) {
    PyRef module = PyRef::steal(PyImport_ImportModule("kalder.errors"));
    if (!module) return fetch_error();
    PyRef exception_class = PyRef::steal(PyObject_GetAttrString(module.get(), named.class_name.c_str()));
    if (!exception_class) return fetch_error();
    const std::string& message = named.message;
    PyRef text = PyRef::steal(PyUnicode_FromStringAndSize(message.data(), static_cast<Py_ssize_t>(message.size())));
    if (!text) return fetch_error();
    PyRef instance = PyRef::steal(PyObject_CallFunctionObjArgs(exception_class.get(), text.get(), nullptr));
    if (!instance) return fetch_error();
    if (PyExceptionInstance_Check(instance.get())) return PyError{std::move(instance)};
    // Something that is not an exception instance: raised as a class without a value.
    if (PyExceptionClass_Check(instance.get())) {
        PyErr_SetNone(instance.get());
    } else {
        PyErr_SetString(PyExc_TypeError, "exceptions must derive from BaseException");
    }
    return fetch_error();
}

}  // namespace kalder
