/*
 * Matches a Python call's arguments to a callable's declared parameters and builds TypeError
 * messages in CPython's wording. match_fastcall (the vectorcall layout) and match_tuple_and_dict
 * (a tuple plus a dict) each flatten their input into positional pointers and keyword name/value
 * pairs. Both then call match_arguments, which fills `matched` slot by slot in parameter order.
 * The pointers come from PyTuple_GetItem and PyDict_Next and are borrowed references; nothing here
 * adds a reference to them. conversion_error adds a note naming the parameter to an error raised
 * later while that argument is converted.
 */
#include "py/call_frame.hpp"

#include <string>
#include <vector>

namespace kalder {
namespace {

// With an owner "Robot" and name "load" this gives "Robot.load()"; with no owner it gives
// "load()".
std::string qualified_name(CallableName callable) {
    std::string name;
    if (callable.owner != nullptr) {
        name += callable.owner;
        name += '.';
    }
    name += callable.name;
    name += "()";
    return name;
}

// 'a'; 'a' and 'b'; 'a', 'b', and 'c'
std::string quoted_list(const std::vector<const char*>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            // Two names are joined by " and " alone; three or more get commas plus a final ", and
            // ", giving 'a', 'b', and 'c'.
            if (names.size() == 2) {
                text += " and ";
            } else {
                text += i + 1 == names.size() ? ", and " : ", ";
            }
        }
        text += '\'';
        text += names[i];
        text += '\'';
    }
    return text;
}

PyError too_many_positional(CallableName callable, std::size_t required, std::size_t positional, std::size_t given) {
    std::string message = qualified_name(callable) + " takes ";
    // With required 1, positional 3 and given 4: "f() takes from 1 to 3 positional arguments but 4
    // were given". When the two counts are equal, the "from … to" part is left out.
    if (required < positional) message += "from " + std::to_string(required) + " to ";
    message += std::to_string(positional) + " positional arguments but " + std::to_string(given) +
               (given == 1 ? " was" : " were") + " given";
    return make_error(PyExc_TypeError, message);
}

PyError missing_required(CallableName callable, const std::vector<const char*>& missing) {
    const std::string message = qualified_name(callable) + " missing " + std::to_string(missing.size()) +
                                " required positional " + (missing.size() == 1 ? "argument" : "arguments") + ": " +
                                quoted_list(missing);
    return make_error(PyExc_TypeError, message);
}

PyError keyword_error(const char* format, CallableName callable, PyObject* keyword) {
    const std::string name = qualified_name(callable);
    // %U formats the keyword str object. PyErr_Format sets the pending error, which fetch_error
    // then takes as a PyError.
    PyErr_Format(PyExc_TypeError, format, name.c_str(), keyword);
    return fetch_error();
}

std::optional<std::size_t> parameter_named(std::span<const ParamInfo> params, PyObject* keyword) {
    for (std::size_t i = 0; i < params.size(); ++i) {
        // Any parameter kind, keyword-only included, can be named by keyword, and the first
        // parameter with a matching name wins.
        if (PyUnicode_CompareWithASCIIString(keyword, params[i].name) == 0) return i;
    }
    return std::nullopt;
}

}  // namespace

PyError conversion_error(PyError error, const char* parameter) {
    add_note(error, std::string("while processing '") + parameter + "'");
    return error;
}

PyResult<void> match_arguments(CallableName callable, std::span<const ParamInfo> params,
                               std::span<PyObject* const> positional, std::span<const KeywordArgument> keywords,
                               std::span<PyObject*> matched) {
    std::size_t positional_params = 0;
    std::size_t required_params = 0;
    // Every parameter that is not KeywordOnly counts as positional; only Required ones count
    // toward the "from" figure in the message.
    for (const ParamInfo& param : params) {
        if (param.kind != ParamKind::KeywordOnly) ++positional_params;
        if (param.kind == ParamKind::Required) ++required_params;
    }
    if (positional.size() > positional_params) {
        return fail(too_many_positional(callable, required_params, positional_params, positional.size()));
    }
    // Precondition: matched has one slot per parameter and all slots start null. The duplicate and
    // missing checks below rely on null meaning unfilled.
    for (std::size_t i = 0; i < positional.size(); ++i) matched[i] = positional[i];

    for (const KeywordArgument& keyword : keywords) {
        const auto index = parameter_named(params, keyword.name);
        if (!index) return fail(keyword_error("%s got an unexpected keyword argument '%U'", callable, keyword.name));
        // The slot may already be filled by a positional argument or by an earlier keyword; either
        // way this is "multiple values".
        if (matched[*index] != nullptr) {
            return fail(keyword_error("%s got multiple values for argument '%U'", callable, keyword.name));
        }
        matched[*index] = keyword.value;
    }

    std::vector<const char*> missing;
    // The missing list is built only after keywords are placed, so a required parameter given by
    // keyword is not missing, and all missing names are reported together.
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (params[i].kind == ParamKind::Required && matched[i] == nullptr) missing.push_back(params[i].name);
    }
    if (!missing.empty()) return fail(missing_required(callable, missing));
    return {};
}

PyResult<void> match_fastcall(CallableName callable, std::span<const ParamInfo> params, PyObject* const* args,
                              Py_ssize_t nargs, PyObject* kwnames, std::span<PyObject*> matched) {
    std::vector<KeywordArgument> keywords;
    if (kwnames != nullptr) {
        const Py_ssize_t count = PyTuple_Size(kwnames);
        // PyTuple_Size returns -1 with an error set when kwnames is not a tuple, and fail_pending
        // passes that pending error on.
        if (count < 0) return fail_pending();
        keywords.reserve(static_cast<std::size_t>(count));
        for (Py_ssize_t i = 0; i < count; ++i) {
            // In the vectorcall layout, keyword values follow the nargs positional arguments in
            // args, in the same order as kwnames.
            keywords.push_back({PyTuple_GetItem(kwnames, i), args[nargs + i]});
        }
    }
    return match_arguments(callable, params, std::span<PyObject* const>(args, static_cast<std::size_t>(nargs)),
                           keywords, matched);
}

PyResult<void> match_tuple_and_dict(CallableName callable, std::span<const ParamInfo> params, PyObject* args,
                                    PyObject* kwargs, std::span<PyObject*> matched) {
    std::vector<PyObject*> positional;
    if (args != nullptr) {
        const Py_ssize_t count = PyTuple_Size(args);
        if (count < 0) return fail_pending();
        for (Py_ssize_t i = 0; i < count; ++i) positional.push_back(PyTuple_GetItem(args, i));
    }
    std::vector<KeywordArgument> keywords;
    if (kwargs != nullptr) {
        Py_ssize_t position = 0;
        PyObject* key = nullptr;
        PyObject* value = nullptr;
        while (PyDict_Next(kwargs, &position, &key, &value)) keywords.push_back({key, value});
    }
    return match_arguments(callable, params, positional, keywords, matched);
}

}  // namespace kalder
