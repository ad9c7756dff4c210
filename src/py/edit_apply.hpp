// The all-or-nothing road of every edit from Python: a command runs on a copy
// of the document, and the copy replaces the document only when the command
// and the validation that closes it both succeed. A refusal reaches Python as
// the kalder.errors class named after the command error's variant.
#pragma once

#include <cstdint>
#include <optional>

#include "core/command.hpp"
#include "core/robot.hpp"
#include "py/py_ref.hpp"

namespace kalder {

// Applies `command` to a copy of `document` and keeps the copy on success,
// returning the command's result (the new link for AddLink). On refusal the
// document, its id counter included, is exactly as it was.
PyResult<std::optional<LinkId>> apply_edit(Robot& document, Command command);
// The same on a copy the caller has already worked on (ids taken, mesh files
// registered) before making the command: `copy` replaces `document` only when
// the command succeeds.
PyResult<std::optional<LinkId>> apply_to_copy(Robot& document, Robot copy, Command command);
// The same for the methods that return None on success.
PyResult<PyRef> apply_edit_returning_none(Robot& document, Command command);

// The next id of the document's counter (allocate_id); when none is left,
// the IdsExhausted edit error, the counter unchanged.
PyResult<std::uint32_t> take_id(Robot& document);

// The exception of the class named after the error's variant, carrying its
// message; when kalder.errors cannot give it, the failure that prevented it.
PyError edit_error_to_py(CommandError error);

}  // namespace kalder
