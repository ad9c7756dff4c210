/*
 * Builds the Python return values the method bodies share: a link check that raises as a refused
 * edit would, value trees turned into Python objects once their id texts become ints, and lists,
 * dicts and a tuple made from ids and strings. Each helper here returns at its first failed step
 * and forwards that Python error, so no partly built result reaches the caller.
 */
#include "py/method_results.hpp"

#include "py/convert.hpp"
#include "values/doc_ids.hpp"
#include "py/edit_apply.hpp"
#include "py/py_values.hpp"
#include "py/robot_object.hpp"

namespace kalder::methods {

PyResult<void> require_link(const Robot& robot, LinkId link) {
    if (auto found = find_link(robot, link); !found) return fail(edit_error_to_py(std::move(found.error())));
    return {};
}

PyResult<PyRef> doc_value_result(DocValue value) {
    // ids_to_ints rewrites the tree in place, which is why the value is taken by copy rather than
    // by reference.
    ids_to_ints(value);
    return doc_value_to_py(value);
}

PyResult<PyRef> doc_value_result(std::expected<DocValue, std::string> value) {
    if (!value) return fail(make_error(PyExc_ValueError, value.error()));
    return doc_value_result(std::move(*value));
}

PyResult<void> dict_set_id(PyObject* dict, std::uint32_t id, PyObject* value) {
    auto key = uint_to_py(id);
    if (!key) return forward_error(key);
    if (PyDict_SetItem(dict, key->get(), value) != 0) return fail_pending();
    return {};
}

PyResult<PyRef> id_numbers_to_py(std::span<const std::uint32_t> ids) {
    return list_of(ids.size(), [&](std::size_t i) { return uint_to_py(ids[i]); });
}

PyResult<PyRef> texts_to_py(const std::vector<std::string>& texts) {
    return list_of(texts.size(), [&](std::size_t i) { return text_to_py(texts[i]); });
}

PyResult<PyRef> robot_and_texts_to_py(Robot document, const std::vector<std::string>& texts) {
    auto robot = robot_into_py(std::move(document));
    if (!robot) return robot;
    auto list = texts_to_py(texts);
    if (!list) return list;
    return checked(PyTuple_Pack(2, robot->get(), list->get()));
}

}  // namespace kalder::methods
