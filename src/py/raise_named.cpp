/*
 * Named errors travel inside PyError as a class name and a message, and become a Python exception
 * only when build_named_error runs. It imports kalder.errors, fetches the class and calls it with
 * the message. When any of these steps fails, the pending interpreter error is returned in place
 * of the named one.
 */
#include "py/raise_named.hpp"

namespace kalder {

PyError raise_named(std::string_view class_name, std::string message) {
    return PyError{PyRef(), PyError::Named{std::string(class_name), std::move(message)}};
}

PyError raise_named_os_error(std::string_view class_name, std::string message, int os_code, std::string filename) {
    PyError error = raise_named(class_name, std::move(message));
    error.named->os = PyError::OsAttributes{os_code, std::move(filename)};
    return error;
}

namespace {

bool set_os_attributes(PyObject* instance, const PyError::OsAttributes& os) {
    // An os_code of 0 leaves errno as the class constructor set it, but the filename is set in
    // every case, even for an empty path.
    if (os.os_code != 0) {
        PyRef code = PyRef::steal(PyLong_FromLong(os.os_code));
        if (!code || PyObject_SetAttrString(instance, "errno", code.get()) != 0) return false;
    }
    const std::string& path = os.filename;
    PyRef filename = PyRef::steal(PyUnicode_DecodeFSDefaultAndSize(path.data(), static_cast<Py_ssize_t>(path.size())));
    return filename && PyObject_SetAttrString(instance, "filename", filename.get()) == 0;
}

}  // namespace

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
    // Only a real exception instance gets the OS attributes. If the call returned an exception
    // class, that class is raised without a value; anything else becomes the TypeError for raising
    // a non-exception.
    if (PyExceptionInstance_Check(instance.get())) {
        if (named.os && !set_os_attributes(instance.get(), *named.os)) return fetch_error();
        return PyError{std::move(instance)};
    }
    // Something that is not an exception instance: raised as a class without a value.
    if (PyExceptionClass_Check(instance.get())) {
        PyErr_SetNone(instance.get());
    } else {
        PyErr_SetString(PyExc_TypeError, "exceptions must derive from BaseException");
    }
    return fetch_error();
}

}  // namespace kalder
