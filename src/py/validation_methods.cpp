/*
 * Reports a document's validation issues to Python, either as a list of message strings or as a
 * raised ValidationError. Both paths share validation_messages, which keeps only each issue's
 * message text.
 */
#include "py/validation_methods.hpp"

#include <string>
#include <vector>

#include "core/validate.hpp"
#include "py/method_results.hpp"
#include "py/raise_named.hpp"

namespace kalder::methods {
namespace {

std::vector<std::string> validation_messages(const Robot& robot) {
    std::vector<std::string> messages;
    for (ValidationIssue& issue : validation_errors(robot)) messages.push_back(std::move(issue.message));
    return messages;
}

}  // namespace

PyResult<PyRef> validate(const Robot& robot) { return texts_to_py(validation_messages(robot)); }

PyResult<PyRef> check(const Robot& robot) {
    const std::vector<std::string> messages = validation_messages(robot);
    // No issues: return None rather than raising.
    if (messages.empty()) return PyRef::none();
    std::string joined;
    // Messages are joined by newlines with none trailing: two issues "a" and "b" give "a\nb".
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (i > 0) joined += '\n';
        joined += messages[i];
    }
    return fail(raise_named("ValidationError", std::move(joined)));
}

}  // namespace kalder::methods
