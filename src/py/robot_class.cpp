// The Robot class: construction, representation, deallocation, properties,
// and the one-time creation of the class object from its type spec.
#include <new>
#include <string>
#include <utility>

#include "base/internal_error.hpp"
#include "core/robot.hpp"
#include "py/call_frame.hpp"
#include "py/method.hpp"
#include "py/robot_methods.hpp"
#include "py/robot_object.hpp"

namespace kalder {
namespace {

// Passed to help_text_for in create_robot_type together with NewParams to build the class
// docstring.
constexpr const char* robot_doc =
    "The robot description document: its links, joints, materials and the mesh\n"
    "files it references. Every edit method applies one command on a copy and\n"
    "keeps the copy only on success, so a refused edit raises a\n"
    "`kalder.EditError` subclass and changes nothing. Values are in the\n"
    "`.kalder` file's shape, with ids as ints. The package offers this class\n"
    "as `kalder.Robot`.";

// Allocates through the type's own tp_alloc slot, then builds the document and the borrow flag in
// the raw storage with placement new. robot_dealloc destroys both, so every object made here must
// have both constructed. If allocation fails, no constructor runs and the pending error is
// returned.
PyResult<PyRef> allocate_robot(PyTypeObject* type, Robot document) {
    auto allocate = reinterpret_cast<allocfunc>(PyType_GetSlot(type, Py_tp_alloc));
    PyRef object = PyRef::steal(allocate(type, 0));
    if (!object) return fail_pending();
    RobotObject& robot = robot_object(object.get());
    new (&robot.document) Robot(std::move(document));
    new (&robot.borrow) BorrowFlag();
    return object;
}

using NewParams = Params<Required<"name", arg::Text>>;

// Arguments are matched against NewParams, with "Robot" and "__new__" naming the call in messages,
// and then converted. Only after both succeed is the fresh document from new_robot moved into a
// new object.
PyObject* robot_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) noexcept {
    return guarded([&]() -> PyResult<PyRef> {
        NewParams::Matched matched{};
        auto bound = match_tuple_and_dict({"Robot", "__new__"}, NewParams::infos, args, kwargs, matched);
        if (!bound) return forward_error(bound);
        auto values = NewParams::convert(matched);
        if (!values) return forward_error(values);
        return allocate_robot(type, new_robot(std::move(std::get<0>(*values))));
    });
}

void robot_dealloc(PyObject* self) noexcept {
    PyTypeObject* type = Py_TYPE(self);
    RobotObject& robot = robot_object(self);
    // Destroys the members built in allocate_robot before the storage is freed. The type reference
    // is dropped last, because instances of a heap type each hold one.
    robot.document.~Robot();
    robot.borrow.~BorrowFlag();
    auto free_object = reinterpret_cast<freefunc>(PyType_GetSlot(type, Py_tp_free));
    free_object(self);
    Py_DECREF(type);
}

// The name as it stands, unescaped; no singular form.
PyResult<PyRef> representation(const Robot& robot) {
    // For example, a robot named arm with 3 links and 2 joints gives Robot('arm': 3 links, 2
    // joints).
    const std::string text = "Robot('" + robot.name + "': " + std::to_string(robot.links.size()) + " links, " +
                             std::to_string(robot.joints.size()) + " joints)";
    return text_to_py(text);
}

PyObject* robot_repr(PyObject* self) noexcept {
    return guarded([&]() -> PyResult<PyRef> {
        return frame::borrow_convert_run<Access::Shared, Params<>, representation>(self, {});
    });
}

PyResult<PyRef> name_of(const Robot& robot) { return text_to_py(robot.name); }
PyResult<PyRef> root_of(const Robot& robot) { return uint_to_py(robot.root.value); }
PyResult<PyRef> next_id_of(const Robot& robot) { return uint_to_py(robot.next_id); }

// Replaced in place: no command, no validation. The value is converted before
// the borrow is taken.
int set_name(PyObject* self, PyObject* value, void*) noexcept {
    return guarded_status([&]() -> PyResult<void> {
        // A null value means del robot.name, which is refused. Conversion runs before
        // borrow_exclusive, so a bad value fails without touching the flag, and a borrow that
        // cannot be taken fails before anything is written.
        if (value == nullptr) return fail(make_error(PyExc_AttributeError, "property has no deleter"));
        auto name = arg::Text::convert(value);
        if (!name) return fail(conversion_error(std::move(name.error()), "name"));
        RobotObject& robot = robot_object(self);
        auto held = borrow_exclusive(robot.borrow);
        if (!held) return forward_error(held);
        robot.document.name = std::move(*name);
        return {};
    });
}

PyGetSetDef* robot_properties() {
    // Static, so the pointers stay valid for the class's lifetime; the all-null row ends the
    // table. Only name has a setter, while root and next_id are read-only.
    static PyGetSetDef table[] = {
        {"name", &frame::robot_getter<name_of>, &set_name, nullptr, nullptr},
        robot_property<root_of>("root", "The root link's id."),
        robot_property<next_id_of>("next_id", "The value the next allocated id will have (`Robot::next_id`)."),
        {nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    return table;
}

PyObject* create_robot_type() {
    // The class copies its help text.
    const std::string doc = help_text_for<NewParams>("Robot", false, robot_doc);
    PyType_Slot slots[] = {
        {Py_tp_doc, const_cast<char*>(doc.c_str())},
        {Py_tp_new, reinterpret_cast<void*>(&robot_new)},
        {Py_tp_repr, reinterpret_cast<void*>(&robot_repr)},
        {Py_tp_dealloc, reinterpret_cast<void*>(&robot_dealloc)},
        {Py_tp_methods, robot_methods()},
        {Py_tp_getset, robot_properties()},
        {0, nullptr},
    };
    // No Py_TPFLAGS_BASETYPE: Python classes cannot derive from Robot. No
    // __dict__ and no weak-reference slot either.
    PyType_Spec spec{"kalder._kalder.Robot", static_cast<int>(sizeof(RobotObject)), 0, Py_TPFLAGS_DEFAULT, slots};
    return PyType_FromSpec(&spec);
}

}  // namespace

// Created on first use and cached; a failed creation prints the pending error and throws, leaving
// type null so that a later call tries again.
PyObject* robot_type_object() {
    static PyObject* type = nullptr;
    if (type == nullptr) {
        type = create_robot_type();
        if (type == nullptr) {
            PyErr_Print();
            throw InternalError("An error occurred while initializing class Robot");
        }
    }
    return type;
}

PyResult<PyRef> robot_into_py(Robot document) {
    return allocate_robot(reinterpret_cast<PyTypeObject*>(robot_type_object()), std::move(document));
}

}  // namespace kalder
