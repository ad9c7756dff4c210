/*
 * Moves a whole robot document between Python and either the .kalder file or its JSON text.
 * Loading turns each asset problem found on read into a warning string and returns it beside the
 * robot. Failures map to Python errors: file failures become kalder FileError and JSON failures
 * ValueError. from_json also refuses a schema version other than this build's and reports the
 * first validation issue.
 */
#include "py/file_methods.hpp"

#include <variant>
#include <vector>

#include "core/document_json.hpp"
#include "core/file.hpp"
#include "core/paths.hpp"
#include "core/validate.hpp"
#include "py/method_results.hpp"
#include "py/raise_named.hpp"

namespace kalder::methods {
namespace {

// Builds one warning by visiting the problem variant. The path passes through lossy_utf8 before it
// is joined into the text.
std::string warning_text(const AssetProblem& problem) {
    struct Text {
        std::string operator()(const AssetUnreadable& p) const {
            return "mesh " + to_string(p.mesh) + " (" + lossy_utf8(p.path) + ") cannot be read: " + p.error;
        }
        std::string operator()(const AssetChanged& p) const {
            return "mesh " + to_string(p.mesh) + " (" + lossy_utf8(p.path) +
                   ") has changed since the document was saved";
        }
    };
    return std::visit(Text{}, problem);
}

}  // namespace

PyResult<PyRef> load(std::string path) {
    auto loaded = load_document(path);
    if (!loaded) return fail(raise_named("FileError", fmt_file_error(loaded.error())));
    std::vector<std::string> warnings;
    warnings.reserve(loaded->problems.size());
    for (const AssetProblem& problem : loaded->problems) warnings.push_back(warning_text(problem));
    auto robot = robot_into_py(std::move(loaded->robot));
    if (!robot) return robot;
    auto list = texts_to_py(warnings);
    if (!list) return list;
    // PyTuple_Pack adds its own references to both items, so `robot` and `list` still release
    // theirs.
    return checked(PyTuple_Pack(2, robot->get(), list->get()));
}

PyResult<PyRef> save(const Robot& robot, std::string path) {
    if (auto saved = save_document(robot, path); !saved) {
        return fail(raise_named("FileError", fmt_file_error(saved.error())));
    }
    return PyRef::none();
}

PyResult<PyRef> to_json(const Robot& robot) {
    const Envelope envelope{SCHEMA_VERSION, robot};
    auto text = document_to_json_text(envelope);
    if (!text) return fail(make_error(PyExc_ValueError, text.error()));
    return text_to_py(*text);
}

PyResult<PyRef> from_json(std::string text) {
    auto envelope = document_from_json_text(text);
    if (!envelope) return fail(make_error(PyExc_ValueError, envelope.error().to_string()));
    // The text can parse and still be refused here, e.g. an envelope of version 2 read by a build
    // whose SCHEMA_VERSION is 1.
    if (envelope->schema_version != SCHEMA_VERSION) {
        return fail(make_error(PyExc_ValueError, "schema version " + std::to_string(envelope->schema_version) +
                                                     " is not the " + std::to_string(SCHEMA_VERSION) +
                                                     " this build reads"));
    }
    // Only the first validation issue is reported, as kalder ValidationError.
    if (auto issue = first_validation_error(envelope->robot)) {
        return fail(raise_named("ValidationError", std::move(issue->message)));
    }
    return robot_into_py(std::move(envelope->robot));
}

}  // namespace kalder::methods
