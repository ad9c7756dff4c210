// A Python callable described in one place: its name, how it holds the
// document, its parameter table, its help text and its body; and the rows of
// the method tables made from such descriptions. A family file
// (methods_<family>.cpp) holds its callables, e.g.
//
//   struct subtree : RobotMethod<"subtree", Access::Shared, Params<Required<"link", LinkArg>>> {
//       static constexpr const char* doc = "`link` and every descendant, ...";
//       static PyResult<PyRef> body(const Robot& robot, LinkId link) { ... }
//   };
//
// (each struct named as Python names the callable) and hands out its rows, in
// table order, as `method_rows<copy, ..., subtree>()`.
// The text signature ("subtree($self, link)") is made from the parameter
// table, so it is written nowhere by hand. The body's arguments are those of
// the call frame (call_frame.hpp).
#pragma once

#include <Python.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/robot.hpp"
#include "py/call_frame.hpp"

namespace kalder {

// The converters of the parameters that many methods share.
using LinkArg = arg::Id<LinkId>;
using JointArg = arg::Id<JointId>;
using GeomArg = arg::Id<GeomId>;
using MeshArg = arg::Id<MeshId>;
using MaybeText = arg::NoneOr<arg::Text>;

// A method of Robot; Access::Static makes it a static method.
template <FixedString Name, Access A, class Ps>
struct RobotMethod {
    static constexpr auto name = Name;
    static constexpr Access access = A;
    static constexpr bool of_module = false;
    using Parameters = Ps;
};

// A function of the module.
template <FixedString Name, class Ps>
struct ModuleFunction {
    static constexpr auto name = Name;
    static constexpr Access access = Access::Static;
    static constexpr bool of_module = true;
    using Parameters = Ps;
};

// A parameter as the text signature shows it; `default_text` is empty for a
// required one.
struct SignatureParam {
    const char* name;
    ParamKind kind;
    std::string default_text;
};

// "name($self, a, b=1.0, *, c=None)\n--\n\n" then `doc`: the interpreter
// takes the first line for the text signature. A static method or module
// function has no "$self".
std::string help_text(const char* name, bool takes_self, std::span<const SignatureParam> params,
                      std::string_view doc);

namespace method_detail {

template <class P>
SignatureParam signature_param() {
    if constexpr (P::info.kind == ParamKind::Required)
        return {P::info.name, P::info.kind, {}};
    else
        return {P::info.name, P::info.kind, P::converter::default_text()};
}

template <class... Ps>
std::vector<SignatureParam> signature_params(const Params<Ps...>*) {
    return {signature_param<Ps>()...};
}

}  // namespace method_detail

// The help text of a callable with the parameter table Ps.
template <class Ps>
std::string help_text_for(const char* name, bool takes_self, std::string_view doc) {
    return help_text(name, takes_self, method_detail::signature_params(static_cast<const Ps*>(nullptr)), doc);
}

// The row of one callable; its help text is built once and never freed, as
// the interpreter points into it for the life of the process (even while
// static objects are destroyed at exit).
template <class M>
PyMethodDef method_row() {
    using Ps = typename M::Parameters;
    static const std::string& doc =
        *new std::string(help_text_for<Ps>(M::name.c_str(), M::access != Access::Static, M::doc));
    if constexpr (M::of_module)
        return module_function<M::name, Ps, M::body>(doc.c_str());
    else if constexpr (Ps::count == 0 && M::access != Access::Static)
        return robot_method_noargs<M::name, M::access, M::body>(doc.c_str());
    else
        return robot_method<M::name, M::access, Ps, M::body>(doc.c_str());
}

// The rows of a family's callables, in the order given.
template <class... Ms>
std::span<const PyMethodDef> method_rows() {
    static const PyMethodDef rows[] = {method_row<Ms>()...};
    return rows;
}

}  // namespace kalder
