// The methods that report the invariants a document breaks: validate and
// check.
#include <string>
#include <vector>

#include "core/validate.hpp"
#include "py/method.hpp"
#include "py/method_results.hpp"
#include "py/raise_named.hpp"
#include "py/robot_methods.hpp"

namespace kalder::methods {
namespace {

std::vector<std::string> validation_messages(const Robot& robot) {
    std::vector<std::string> messages;
    // Only the message of each issue is kept. The issues vector is a temporary kept alive for the
    // loop, so moving the strings out of it is allowed.
    for (ValidationIssue& issue : validation_errors(robot)) messages.push_back(std::move(issue.message));
    return messages;
}

struct validate : RobotMethod<"validate", Access::Shared, Params<>> {
    static constexpr const char* doc =
        "Every invariant the document breaks, as messages (`validation_errors`).\n"
        "Empty for any document the edit methods, `load` or `from_json` let\n"
        "through \u2014 they validate \u2014 so this is for a document assembled some\n"
        "other way.";
    // The list is returned even when it is empty; unlike check, it never raises for a broken
    // invariant.
    static PyResult<PyRef> body(const Robot& robot) { return texts_to_py(validation_messages(robot)); }
};

struct check : RobotMethod<"check", Access::Shared, Params<>> {
    static constexpr const char* doc =
        "`validate()`, raising `kalder.ValidationError` (every message, one\n"
        "per line) when the list is not empty.";
    static PyResult<PyRef> body(const Robot& robot) {
        const std::vector<std::string> messages = validation_messages(robot);
        // An empty list means the document breaks nothing, so the call returns None and raises
        // nothing.
        if (messages.empty()) return PyRef::none();
        std::string joined;
        // A newline goes between messages, with none at the end. For example, messages "a" and "b"
        // join to "a\nb", and a single message stays as it is.
        for (std::size_t i = 0; i < messages.size(); ++i) {
            if (i > 0) joined += '\n';
            joined += messages[i];
        }
        // The error is built by raise_named from its class name and the joined text.
        return fail(raise_named("ValidationError", std::move(joined)));
    }
};

}  // namespace

std::span<const PyMethodDef> validation_methods() { return method_rows<validate, check>(); }

}  // namespace kalder::methods
