#include "py/py_values.hpp"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "core/rotation_check.hpp"
#include "py/convert.hpp"
#include "py/dict_items.hpp"

namespace kalder {

namespace {

// Holds one level of the interpreter's recursion budget, so that a deeply
// nested argument raises RecursionError instead of exhausting the C stack.
class RecursionLevel {
public:
    RecursionLevel() : entered_(Py_EnterRecursiveCall(" while converting a document value") == 0) {}
    ~RecursionLevel() {
        if (entered_) Py_LeaveRecursiveCall();
    }
    RecursionLevel(const RecursionLevel&) = delete;
    RecursionLevel& operator=(const RecursionLevel&) = delete;
    bool entered() const { return entered_; }

private:
    bool entered_;
};

// The str() form of an object for a message, lone surrogates shown as U+FFFD.
PyResult<std::string> shown_text(PyObject* object) {
    PyRef shown = PyRef::steal(PyObject_Str(object));
    if (!shown) return fail_pending();
    if (auto text = utf8_text(shown.get())) return text;
    PyRef bytes = PyRef::steal(PyUnicode_AsEncodedString(shown.get(), "utf-8", "surrogatepass"));
    if (!bytes) return fail_pending();
    PyRef lossy = PyRef::steal(
        PyUnicode_DecodeUTF8(PyBytes_AsString(bytes.get()), PyBytes_Size(bytes.get()), "replace"));
    if (!lossy) return fail_pending();
    return utf8_text(lossy.get());
}

// A dict key's UTF-8 text; TypeError "dict key {} is not a str" for a key
// that is no str or has no UTF-8 form.
PyResult<std::string> dict_key_text(PyObject* key) {
    if (PyUnicode_Check(key)) {
        if (auto text = utf8_text(key)) return text;
    }
    auto shown = shown_text(key);
    if (!shown) return forward_error(shown);
    return fail(make_error(PyExc_TypeError, "dict key " + *shown + " is not a str"));
}

// Non-negative ints as unsigned nodes, negative ones as signed nodes.
PyResult<DocValue> int_to_doc_value(PyObject* object) {
    unsigned long long as_unsigned = PyLong_AsUnsignedLongLong(object);
    if (!(as_unsigned == static_cast<unsigned long long>(-1) && PyErr_Occurred()))
        return DocValue::from_unsigned(as_unsigned);
    PyErr_Clear();
    // The same signed 64-bit conversion as id arguments, so an int beyond it
    // fails with the one OverflowError text of the interpreter's C long.
    static_assert(sizeof(long) == 8, "signed numbers go through a 64-bit C long");
    const long as_signed = PyLong_AsLong(object);
    if (as_signed == -1 && PyErr_Occurred()) return fail_pending();
    return DocValue::from_signed(as_signed);
}

PyResult<DocValue> float_to_doc_value(PyObject* object) {
    auto value = extract_finite_f64(object);
    if (!value) return forward_error(value);
    return DocValue::from_double(*value);
}

// Entry by entry in the dict's own order; a later key with the same text
// replaces the earlier value.
PyResult<DocValue> dict_to_doc_value(PyObject* dict) {
    DocObject members;
    if (auto read = read_dict_into(dict, members, dict_key_text, py_to_doc_value); !read) return forward_error(read);
    return DocValue::from_object(std::move(members));
}

PyError not_a_document_value(PyObject* object) {
    PyErr_Clear();  // iter()'s own error is not the one raised
    std::string name = "?";
    PyRef type_name = PyRef::steal(PyType_GetName(Py_TYPE(object)));
    if (type_name) {
        if (auto text = utf8_text(type_name.get())) name = std::move(*text);
    }
    PyErr_Clear();
    return make_error(PyExc_TypeError, "cannot use " + name +
                                           " as a document value (expected None, bool, int, float, str, dict, "
                                           "or a sequence)");
}

// Asks operator.length_hint(iterator, 0), as a growing list would to size its
// storage; the answer is not used. A failure goes to the unraisable hook.
// The function is looked up at each call, as Python code calling it would.
// Keep the call though its answer is discarded: callers see their __length_hint__ run.
void consult_length_hint(PyObject* iterator, std::size_t& capacity, std::size_t length) {
    std::size_t hint = 0;
    PyRef answer;
    PyRef module = PyRef::steal(PyImport_ImportModule("operator"));
    PyRef function = module ? PyRef::steal(PyObject_GetAttrString(module.get(), "length_hint")) : PyRef();
    if (function) {
        PyRef zero = PyRef::steal(PyLong_FromLong(0));
        if (zero) answer = PyRef::steal(PyObject_CallFunctionObjArgs(function.get(), iterator, zero.get(), nullptr));
    }
    if (answer) {
        std::size_t value = PyLong_AsSize_t(answer.get());
        if (!(value == static_cast<std::size_t>(-1) && PyErr_Occurred())) hint = value;
    }
    if (PyErr_Occurred()) PyErr_WriteUnraisable(iterator);
    // Room for this item and the hinted rest, at least double the old room.
    auto saturating_add = [](std::size_t a, std::size_t b) {
        return a > std::numeric_limits<std::size_t>::max() - b ? std::numeric_limits<std::size_t>::max() : a + b;
    };
    capacity = std::max({saturating_add(capacity, capacity), saturating_add(length, saturating_add(hint, 1)),
                         std::size_t{4}});
}

}  // namespace

PyResult<DocValue> py_to_doc_value(PyObject* object) {
    RecursionLevel level;
    if (!level.entered()) return fail_pending();
    if (object == Py_None) return DocValue::null();
    if (Py_TYPE(object) == &PyBool_Type) return DocValue::from_bool(object == Py_True);
    if (PyLong_Check(object)) return int_to_doc_value(object);
    if (PyFloat_Check(object)) return float_to_doc_value(object);
    if (PyUnicode_Check(object)) {
        auto text = utf8_text(object);
        if (!text) return forward_error(text);
        return DocValue::from_string(std::move(*text));
    }
    if (PyDict_Check(object)) return dict_to_doc_value(object);
    PyRef iterator = PyRef::steal(PyObject_GetIter(object));
    if (!iterator) return fail(not_a_document_value(object));
    return py_iter_to_doc_array(std::move(iterator));
}

PyResult<DocValue> py_iter_to_doc_array(PyRef iterator) {
    DocValue::Array elements;
    // The storage a growing list would have: the length hint is asked after
    // the first item and whenever a further item needs more.
    std::size_t capacity = 0;
    for (;;) {
        PyRef item = PyRef::steal(PyIter_Next(iterator.get()));
        if (!item) {
            if (PyErr_Occurred()) return fail_pending();
            break;
        }
        auto node = py_to_doc_value(item.get());
        item = PyRef();
        if (!node) return forward_error(node);
        if (elements.empty() || elements.size() == capacity)
            consult_length_hint(iterator.get(), capacity, elements.size());
        elements.push_back(std::move(*node));
    }
    return DocValue::from_array(std::move(elements));
}

PyResult<PyRef> doc_value_to_py(const DocValue& value) {
    switch (value.kind()) {
    case DocValue::Kind::Null: return PyRef::none();
    case DocValue::Kind::Bool: return PyRef::borrow(value.as_bool() ? Py_True : Py_False);
    case DocValue::Kind::Unsigned: return uint_to_py(value.as_unsigned());
    case DocValue::Kind::Negative: return checked(PyLong_FromLongLong(value.as_negative()));
    case DocValue::Kind::Float: return float_to_py(value.as_float());
    case DocValue::Kind::String: return text_to_py(value.as_string());
    case DocValue::Kind::Array: {
        const DocValue::Array& elements = value.as_array();
        return list_of(elements.size(), [&](std::size_t i) { return doc_value_to_py(elements[i]); });
    }
    case DocValue::Kind::Object: {
        auto dict = checked(PyDict_New());
        if (!dict) return dict;
        for (const DocMember& member : value.as_object()) {
            auto item = doc_value_to_py(member.value);
            if (!item) return item;
            auto key = text_to_py(member.key);
            if (!key) return key;
            if (PyDict_SetItem(dict->get(), key->get(), item->get()) != 0) return fail_pending();
        }
        return dict;
    }
    }
    return PyRef::none();
}

void fill_missing_members(DocValue& tree, MemberDefaults defaults) {
    if (tree.kind() != DocValue::Kind::Object) return;
    DocObject& members = tree.as_object();
    for (const auto& [name, value] : defaults)
        if (!members.contains(name)) members.insert_or_assign(name, value);
}

PyError labelled_read_error(std::string_view label, const DocReadError& error) {
    std::string message(label);
    message += ": ";
    message += error.message;
    return make_error(PyExc_ValueError, message);
}

PyResult<Pose> pose_arg(PyObject* object, std::string_view label) { return value_arg(object, label, pose_from_value); }

PyResult<Joint> joint_arg(PyObject* object) {
    return value_arg(object, "joint", joint_from_value, placeholder_endpoints());
}

PyResult<std::optional<Quat>> parse_fix_up(PyObject* object) {
    auto fix_up = optional_value_arg(object, "fix_up", vec4_from_value);
    // Registering stores the rotation without validating the document, so
    // the rule validation holds stored fix-ups to is applied here.
    if (fix_up && *fix_up && has_zero_length(**fix_up)) {
        return fail(make_error(PyExc_ValueError, zero_length_rotation("fix_up").message));
    }
    return fix_up;
}

}  // namespace kalder
