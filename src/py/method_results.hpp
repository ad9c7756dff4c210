// Small pieces shared by the bodies of the query, file, validation and
// kinematics methods: results built from value trees and id lists.
#pragma once

#include <Python.h>

#include <cstdint>
#include <expected>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/robot.hpp"
#include "values/doc_value.hpp"
#include "py/py_ref.hpp"

namespace kalder::methods {

// UnknownId "no link l{} in the document" for an id that names no link, as a
// refused edit raises it.
PyResult<void> require_link(const Robot& robot, LinkId link);

// A written record as Python objects: id texts become ints first.
PyResult<PyRef> doc_value_result(DocValue value);
// The same for a writer that can fail: its message raised as ValueError.
PyResult<PyRef> doc_value_result(std::expected<DocValue, std::string> value);

// Stores `value` in `dict` under the id as a Python int.
PyResult<void> dict_set_id(PyObject* dict, std::uint32_t id, PyObject* value);

// {id: record} in ascending id order, each record written by `write` and
// handed to Python with its ids as ints.
template <class IdT, class Record, class Write>
PyResult<PyRef> id_map_to_py(const std::map<IdT, Record>& records, Write write) {
    auto dict = checked(PyDict_New());
    if (!dict) return dict;
    for (const auto& [id, record] : records) {
        auto object = doc_value_result(write(record));
        if (!object) return object;
        if (auto stored = dict_set_id(dict->get(), id.value, object->get()); !stored) return forward_error(stored);
    }
    return dict;
}

PyResult<PyRef> id_numbers_to_py(std::span<const std::uint32_t> ids);

template <char P>
PyResult<PyRef> ids_to_py(const std::vector<Id<P>>& ids) {
    std::vector<std::uint32_t> numbers;
    numbers.reserve(ids.size());
    for (const Id<P> id : ids) numbers.push_back(id.value);
    return id_numbers_to_py(numbers);
}

PyResult<PyRef> texts_to_py(const std::vector<std::string>& texts);

// (a new Robot owning `document`, [the texts]): what load and load_urdf return.
PyResult<PyRef> robot_and_texts_to_py(Robot document, const std::vector<std::string>& texts);

}  // namespace kalder::methods
