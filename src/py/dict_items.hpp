// Walking a Python dict while Python code runs: converting a key or a value
// may call back into Python, which may change the dict. Such a change is
// refused as Python's own dict iteration refuses it.
#pragma once

#include <Python.h>

#include "py/py_ref.hpp"

namespace kalder {

// Calls `visit(key, value)` (borrowed objects, each held for the call) for
// every item in the dict's order; `visit` returns PyResult<void>, and its
// first failure ends the walk. RuntimeError "dictionary changed size during
// iteration" when the size changes, "dictionary keys changed during
// iteration" when more items turn up than the dict held.
template <class Visit>
PyResult<void> for_each_dict_item(PyObject* dict, Visit&& visit) {
    const Py_ssize_t size = PyDict_Size(dict);
    Py_ssize_t remaining = size;
    Py_ssize_t position = 0;
    PyObject* borrowed_key = nullptr;
    PyObject* borrowed_value = nullptr;
    for (;;) {
        if (PyDict_Size(dict) != size) {
            return fail(make_error(PyExc_RuntimeError, "dictionary changed size during iteration"));
        }
        if (!PyDict_Next(dict, &position, &borrowed_key, &borrowed_value)) return {};
        if (remaining-- == 0) return fail(make_error(PyExc_RuntimeError, "dictionary keys changed during iteration"));
        // Held for the visit: the Python code it runs may drop them from the dict.
        const PyRef key = PyRef::borrow(borrowed_key);
        const PyRef value = PyRef::borrow(borrowed_value);
        if (auto visited = visit(key.get(), value.get()); !visited) return visited;
    }
}

// Reads every item of the dict into the map `out` through the two
// conversions (each takes the borrowed object and returns a PyResult), a
// later key with the same converted form replacing the earlier value; the
// first failure ends the reading.
template <class Map, class ConvertKey, class ConvertValue>
PyResult<void> read_dict_into(PyObject* dict, Map& out, ConvertKey&& convert_key, ConvertValue&& convert_value) {
    return for_each_dict_item(dict, [&](PyObject* key, PyObject* value) -> PyResult<void> {
        auto k = convert_key(key);
        if (!k) return forward_error(k);
        auto v = convert_value(value);
        if (!v) return forward_error(v);
        out.insert_or_assign(std::move(*k), std::move(*v));
        return {};
    });
}

}  // namespace kalder
