// Small pieces shared by the bodies of the query, file, validation and
// kinematics methods: results built from value trees and id lists.
#pragma once

#include <Python.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/robot.hpp"
#include "py/doc_value.hpp"
#include "py/py_ref.hpp"

namespace kalder::methods {

// UnknownId "no link l{} in the document" for an id that names no link, as a
// refused edit raises it.
PyResult<void> require_link(const Robot& robot, LinkId link);

// A written record as Python objects: id texts become ints first.
PyResult<PyRef> doc_value_result(DocValue value);

// Stores `value` in `dict` under the id as a Python int.
PyResult<void> dict_set_id(PyObject* dict, std::uint32_t id, PyObject* value);

PyResult<PyRef> id_numbers_to_py(std::span<const std::uint32_t> ids);

template <char P>
PyResult<PyRef> ids_to_py(const std::vector<Id<P>>& ids) {
    std::vector<std::uint32_t> numbers;
    numbers.reserve(ids.size());
    for (const Id<P> id : ids) numbers.push_back(id.value);
    return id_numbers_to_py(numbers);
}

PyResult<PyRef> texts_to_py(const std::vector<std::string>& texts);

}  // namespace kalder::methods
