// Python objects to and from the document value tree, and the reading of
// value-shaped arguments (a pose, a joint dict, a material, ...) through it.
// Every function here needs the interpreter lock.
#pragma once

#include <Python.h>

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/robot.hpp"
#include "values/doc_ids.hpp"
#include "values/doc_read.hpp"
#include "values/doc_value.hpp"
#include "py/py_ref.hpp"

namespace kalder {

// None, bool, int, float, str, dict (str keys) and any other iterable become
// the tree's nodes. Fails with the interpreter's OverflowError for an int
// outside -2^63 to 2^64 - 1, ValueError "{} is not a finite number",
// TypeError "dict key {} is not a str", TypeError "cannot use {} as a document
// value (...)", RuntimeError for a dict changed while it is read, or whatever
// the object's own methods raise.
PyResult<DocValue> py_to_doc_value(PyObject* object);

// The items of an iterator, each converted, as an array node; takes the
// iterator's reference over.
PyResult<DocValue> py_iter_to_doc_array(PyRef iterator);

// None, bool, int, float, str, list and dict (keys in the tree's order).
PyResult<PyRef> doc_value_to_py(const DocValue& value);

// ValueError "{label}: {message}" for a reader's failure.
PyError labelled_read_error(std::string_view label, const DocReadError& error);

// Members that an object argument may leave out, with the value each gets.
using MemberDefaults = std::span<const std::pair<std::string, DocValue>>;

// Puts each of `defaults` that `tree`, when an object, lacks into it.
void fill_missing_members(DocValue& tree, MemberDefaults defaults);

// A value-shaped argument: converted (its failure unchanged, without the
// label), its missing members filled from `defaults`, ids given as ints made
// id texts, then read by `read`, its failure labelled.
template <class T>
PyResult<T> value_arg(PyObject* object, std::string_view label, DocRead<T> (*read)(const DocValue&),
                      MemberDefaults defaults = {}) {
    auto tree = py_to_doc_value(object);
    if (!tree) return forward_error(tree);
    fill_missing_members(*tree, defaults);
    ids_to_strings(*tree);
    auto record = read(*tree);
    if (!record) return fail(labelled_read_error(label, record.error()));
    return std::move(*record);
}

// The same for an argument that may be left out: absent or None gives none.
template <class T>
PyResult<std::optional<T>> optional_value_arg(PyObject* object, std::string_view label,
                                              DocRead<T> (*read)(const DocValue&)) {
    if (object == nullptr || object == Py_None) return std::nullopt;
    auto value = value_arg(object, label, read);
    if (!value) return forward_error(value);
    return std::optional<T>(std::move(*value));
}

// A pose-like argument: a dict {"t", "r"} or a pair of the two arrays.
PyResult<Pose> pose_arg(PyObject* object, std::string_view label);

// A joint dict, labelled "joint": each endpoint the dict leaves out is filled
// with a placeholder (see placeholder_endpoints); one it holds must read as a
// link id.
PyResult<Joint> joint_arg(PyObject* object);

// The `fix_up` argument: absent or None gives none, else four numbers,
// labelled "fix_up"; a rotation of zero length is a ValueError.
PyResult<std::optional<Quat>> parse_fix_up(PyObject* object);

}  // namespace kalder
