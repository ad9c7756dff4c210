/*
 * Runs each edit on a copy of the robot document and assigns the copy back only when the command
 * succeeds, so a refused command leaves the document untouched. Command errors become Python
 * exceptions named after the error's kind.
 */
#include "py/edit_apply.hpp"

#include <utility>

#include "py/raise_named.hpp"

namespace kalder {

PyResult<std::optional<LinkId>> apply_edit(Robot& document, Command command) {
    // Passing `document` by value to the `copy` parameter makes the copy that apply_to_copy edits.
    return apply_to_copy(document, document, std::move(command));
}

PyResult<std::optional<LinkId>> apply_to_copy(Robot& document, Robot copy, Command command) {
    CommandResult result = apply_command(copy, std::move(command));
    if (!result) return fail(edit_error_to_py(std::move(result.error())));
    document = std::move(copy);
    return *result;
}

PyResult<PyRef> apply_edit_returning_none(Robot& document, Command command) {
    auto applied = apply_edit(document, std::move(command));
    if (!applied) return forward_error(applied);
    return PyRef::none();
}

PyResult<std::uint32_t> take_id(Robot& document) {
    auto id = allocate_id(document);
    if (!id) return fail(edit_error_to_py(CommandError::ids_exhausted(id.error())));
    return *id;
}

PyError edit_error_to_py(CommandError error) {
    return raise_named(command_error_name(error.kind), std::move(error.message));
}

}  // namespace kalder
