// The one frame through which every call from Python reaches a body:
//   1. a guard turns any C++ exception into a Python exception (panic.hpp);
//   2. the arguments are matched to the callable's parameter table, with the
//      interpreter's TypeError texts for a missing, surplus, unknown or
//      repeated argument;
//   3. the borrow of the instance's document is taken (borrow.hpp);
//   4. the matched objects are converted in parameter order by the
//      parameters' converters (convert.hpp); the first failure is raised with
//      the note "while processing '{name}'";
//   5. the body runs with the document and the converted values;
//   6. the borrow is released on every path, and the outcome handed back.
//
// A callable is declared by its parameter table and its body, in one place
// with its name and help text (method.hpp), e.g.
//
//   using SubtreeParams = Params<Required<"link", arg::Id<LinkId>>>;
//   PyResult<PyRef> body(const Robot& robot, LinkId link);
//
// The body of an Access::Shared method takes `const Robot&` first, of an
// Access::Exclusive one `Robot&`, of an Access::Static one (static methods,
// module functions) no document; then one value per parameter, of the
// converter's type. Optional parameters receive their converter's default.
#pragma once

#include <Python.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/robot.hpp"
#include "py/borrow.hpp"
#include "py/convert.hpp"
#include "py/fixed_string.hpp"
#include "py/panic.hpp"
#include "py/py_ref.hpp"
#include "py/robot_object.hpp"

namespace kalder {

enum class ParamKind : std::uint8_t {
    Required,     // positional or keyword, must be given
    Optional,     // positional or keyword, may be left out (after the required ones)
    KeywordOnly,  // keyword only, may be left out
};

struct ParamInfo {
    const char* name;
    ParamKind kind;
};

// How messages name the callable: "Robot.add_link()" for a method of the
// class (owner "Robot"), "rpy_to_quat()" for a module function (no owner).
struct CallableName {
    const char* owner;
    const char* name;
};

struct KeywordArgument {
    PyObject* name;   // a str
    PyObject* value;
};

// Matches the arguments to `params` (positional parameters first, in order,
// then the keyword-only ones), filling matched[i] with a borrowed object or
// null for a parameter not given.
PyResult<void> match_arguments(CallableName callable, std::span<const ParamInfo> params,
                               std::span<PyObject* const> positional, std::span<const KeywordArgument> keywords,
                               std::span<PyObject*> matched);
// The same for the fastcall convention (values of the keywords follow the positionals).
PyResult<void> match_fastcall(CallableName callable, std::span<const ParamInfo> params, PyObject* const* args,
                              Py_ssize_t nargs, PyObject* kwnames, std::span<PyObject*> matched);
// The same for a positional tuple and a keyword dict (either may be null).
PyResult<void> match_tuple_and_dict(CallableName callable, std::span<const ParamInfo> params, PyObject* args,
                                    PyObject* kwargs, std::span<PyObject*> matched);

// Adds the note "while processing '{parameter}'" to a conversion failure.
PyError conversion_error(PyError error, const char* parameter);

template <FixedString Name, class Converter>
struct Required {
    static constexpr ParamInfo info{Name.c_str(), ParamKind::Required};
    using converter = Converter;
};

template <FixedString Name, class Converter>
struct Optional {
    static constexpr ParamInfo info{Name.c_str(), ParamKind::Optional};
    using converter = Converter;
};

template <FixedString Name, class Converter>
struct KeywordOnly {
    static constexpr ParamInfo info{Name.c_str(), ParamKind::KeywordOnly};
    using converter = Converter;
};

// A parameter table: the parameters in declaration order.
template <class... Ps>
struct Params {
    static constexpr std::size_t count = sizeof...(Ps);
    static constexpr std::array<ParamInfo, count> infos{Ps::info...};
    using Matched = std::array<PyObject*, count>;
    using Values = std::tuple<typename Ps::converter::type...>;

    // Step 4: converts the matched objects in parameter order.
    static PyResult<Values> convert(const Matched& matched) {
        std::tuple<std::optional<typename Ps::converter::type>...> slots;
        std::optional<PyError> failure;
        auto convert_one = [&]<std::size_t I>(std::integral_constant<std::size_t, I>) {
            using P = std::tuple_element_t<I, std::tuple<Ps...>>;
            auto value = P::converter::convert(matched[I]);
            if (!value) {
                failure = conversion_error(std::move(value.error()), P::info.name);
                return false;
            }
            std::get<I>(slots).emplace(std::move(*value));
            return true;
        };
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (void)(convert_one(std::integral_constant<std::size_t, I>{}) && ...);
        }(std::index_sequence_for<Ps...>{});
        if (failure) return fail(std::move(*failure));
        return std::apply([](auto&... slot) { return Values{std::move(*slot)...}; }, slots);
    }
};

namespace frame {

template <Access A>
auto borrow_for(BorrowFlag& flag) {
    if constexpr (A == Access::Shared)
        return borrow_shared(flag);
    else
        return borrow_exclusive(flag);
}

// Steps 3 to 6 for an instance (or none, for Access::Static).
template <Access A, class Ps, auto Body>
PyResult<PyRef> borrow_convert_run(PyObject* self, const typename Ps::Matched& matched) {
    if constexpr (A == Access::Static) {
        auto values = Ps::convert(matched);
        if (!values) return forward_error(values);
        return std::apply([](auto&... value) { return Body(std::move(value)...); }, *values);
    } else {
        RobotObject& robot = robot_object(self);
        auto held = borrow_for<A>(robot.borrow);
        if (!held) return forward_error(held);
        auto values = Ps::convert(matched);
        if (!values) return forward_error(values);
        // A shared borrow hands the body the document read-only.
        std::conditional_t<A == Access::Shared, const Robot&, Robot&> document = robot.document;
        return std::apply([&](auto&... value) { return Body(document, std::move(value)...); }, *values);
    }
}

template <FixedString Name, Access A, class Ps, auto Body>
PyObject* robot_fastcall(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) noexcept {
    return guarded([&]() -> PyResult<PyRef> {
        typename Ps::Matched matched{};
        auto bound = match_fastcall({"Robot", Name.c_str()}, Ps::infos, args, nargs, kwnames, matched);
        if (!bound) return forward_error(bound);
        return borrow_convert_run<A, Ps, Body>(self, matched);
    });
}

template <Access A, auto Body>
PyObject* robot_noargs(PyObject* self, PyObject*) noexcept {
    return guarded([&]() -> PyResult<PyRef> { return borrow_convert_run<A, Params<>, Body>(self, {}); });
}

template <FixedString Name, class Ps, auto Body>
PyObject* module_fastcall(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) noexcept {
    return guarded([&]() -> PyResult<PyRef> {
        typename Ps::Matched matched{};
        auto bound = match_fastcall({nullptr, Name.c_str()}, Ps::infos, args, nargs, kwnames, matched);
        if (!bound) return forward_error(bound);
        return borrow_convert_run<Access::Static, Ps, Body>(nullptr, matched);
    });
}

template <auto Body>
PyObject* robot_getter(PyObject* self, void*) noexcept {
    return guarded([&]() -> PyResult<PyRef> { return borrow_convert_run<Access::Shared, Params<>, Body>(self, {}); });
}

template <class F>
PyCFunction as_cfunction(F* function) {
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function));
}

}  // namespace frame

// Rows of the method tables (method_row in method.hpp builds them). `doc`
// begins with the text signature line, then "--" and an empty line, as the
// interpreter's signature introspection expects.

// A method of Robot taking arguments (fastcall with keywords); Access::Static
// makes it a static method.
template <FixedString Name, Access A, class Ps, auto Body>
PyMethodDef robot_method(const char* doc) {
    const int flags = METH_FASTCALL | METH_KEYWORDS | (A == Access::Static ? METH_STATIC : 0);
    return {Name.c_str(), frame::as_cfunction(&frame::robot_fastcall<Name, A, Ps, Body>), flags, doc};
}

// A method of Robot without arguments.
template <FixedString Name, Access A, auto Body>
PyMethodDef robot_method_noargs(const char* doc) {
    static_assert(A != Access::Static, "a method without arguments works on an instance");
    return {Name.c_str(), frame::as_cfunction(&frame::robot_noargs<A, Body>), METH_NOARGS, doc};
}

// A module function (fastcall with keywords). It is bound to the module, so
// it carries no METH_STATIC: with that flag the interpreter would report None
// as its __self__ instead of the module.
template <FixedString Name, class Ps, auto Body>
PyMethodDef module_function(const char* doc) {
    return {Name.c_str(), frame::as_cfunction(&frame::module_fastcall<Name, Ps, Body>), METH_FASTCALL | METH_KEYWORDS,
            doc};
}

// A read-only property of Robot (shared borrow); `Body(const Robot&)`.
template <auto Body>
PyGetSetDef robot_property(const char* name, const char* doc) {
    return {name, &frame::robot_getter<Body>, nullptr, doc, nullptr};
}

}  // namespace kalder
