// Python objects to and from the document value tree, and the reading of
// value-shaped arguments (a pose, a joint dict, a material, ...) through it.
// Every function here needs the interpreter lock.
#pragma once

#include <Python.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/robot.hpp"
#include "py/doc_ids.hpp"
#include "py/doc_read.hpp"
#include "py/doc_value.hpp"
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

// The last two steps of reading a value-shaped argument: ids given as ints
// become id texts, then `read` reads the record, its failure labelled.
template <class T>
PyResult<T> read_value_arg(DocValue tree, std::string_view label, DocRead<T> (*read)(const DocValue&)) {
    ids_to_strings(tree);
    auto record = read(tree);
    if (!record) return fail(labelled_read_error(label, record.error()));
    return std::move(*record);
}

// A whole value-shaped argument: converted (its failure unchanged, without
// the label), then read as above.
template <class T>
PyResult<T> value_arg(PyObject* object, std::string_view label, DocRead<T> (*read)(const DocValue&)) {
    auto tree = py_to_doc_value(object);
    if (!tree) return fail(std::move(tree.error()));
    return read_value_arg(std::move(*tree), label, read);
}

// A pose-like argument: a dict {"t", "r"} or a pair of the two arrays.
PyResult<Pose> pose_arg(PyObject* object, std::string_view label);

// A joint dict, labelled "joint": each endpoint the dict leaves out is filled
// from `endpoints` (see placeholder_endpoints); one it holds must read as a
// link id.
PyResult<Joint> joint_arg(PyObject* object, const std::array<std::pair<std::string, DocValue>, 2>& endpoints);

// The `fix_up` argument: absent or None gives none, else four numbers,
// labelled "fix_up".
PyResult<std::optional<Quat>> parse_fix_up(PyObject* object);

}  // namespace kalder
