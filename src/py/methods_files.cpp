// The methods that move a whole document in and out: the .kalder file (load,
// save) and the JSON text (to_json, from_json).
#include <string>
#include <variant>
#include <vector>

#include "core/document_json.hpp"
#include "core/file.hpp"
#include "core/paths.hpp"
#include "core/validate.hpp"
#include "py/method.hpp"
#include "py/method_results.hpp"
#include "py/raise_named.hpp"
#include "py/robot_methods.hpp"

namespace kalder::methods {
namespace {

using PathParams = Params<Required<"path", arg::Path>>;
using TextParams = Params<Required<"text", arg::Text>>;

// std::visit calls the overload matching the alternative the AssetProblem holds, so an alternative
// added without an overload here stops the build.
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

// Static: the method takes no existing robot, only the path, and returns a new one.
struct load : RobotMethod<"load", Access::Static, PathParams> {
    static constexpr const char* doc =
        "Reads a `.kalder` file: mesh paths resolved against it, the document\n"
        "validated, every mesh file checked against its recorded hash. Returns\n"
        "the robot and the warnings (a changed or missing mesh), as strings.\n"
        "Raises `kalder.FileError`.";

    static PyResult<PyRef> body(std::string path) {
        auto loaded = load_document(path);
        // Only a failed load raises kalder.FileError; a changed or unreadable mesh does not stop
        // the load and comes back as a warning line instead.
        if (!loaded) return fail(raise_named("FileError", fmt_file_error(loaded.error())));
        std::vector<std::string> warnings;
        warnings.reserve(loaded->problems.size());
        // One warning string per problem, in the order load_document reported them.
        for (const AssetProblem& problem : loaded->problems) warnings.push_back(warning_text(problem));
        // loaded->robot is moved into the returned Python object, so loaded must not be read after
        // this line.
        return robot_and_texts_to_py(std::move(loaded->robot), warnings);
    }
};

struct save : RobotMethod<"save", Access::Shared, PathParams> {
    static constexpr const char* doc =
        "Writes the `.kalder` file, mesh paths rebased relative to it, assets\n"
        "no geom references dropped. Raises `kalder.FileError`.";

    static PyResult<PyRef> body(const Robot& robot, std::string path) {
        // Any save error raises kalder.FileError with its formatted message; success returns None.
        if (auto saved = save_document(robot, path); !saved) {
            return fail(raise_named("FileError", fmt_file_error(saved.error())));
        }
        return PyRef::none();
    }
};

struct to_json : RobotMethod<"to_json", Access::Shared, Params<>> {
    static constexpr const char* doc =
        "The document as the `.kalder` JSON text (`schema_version` envelope\n"
        "included), paths as held in memory \u2014 absolute. For diffing.";

    static PyResult<PyRef> body(const Robot& robot) {
        // Pairing the robot with SCHEMA_VERSION means text from to_json always carries the version
        // from_json demands.
        const Envelope envelope{SCHEMA_VERSION, robot};
        auto text = document_to_json_text(envelope);
        // Serialisation can fail; its message is raised as ValueError.
        if (!text) return fail(make_error(PyExc_ValueError, text.error()));
        return text_to_py(*text);
    }
};

struct from_json : RobotMethod<"from_json", Access::Static, TextParams> {
    static constexpr const char* doc =
        "The inverse of `to_json`: parses, validates, resolves no paths.\n"
        "Malformed JSON is `ValueError`; a document that breaks an invariant\n"
        "is `kalder.ValidationError`.";

    static PyResult<PyRef> body(std::string text) {
        auto envelope = document_from_json_text(text);
        if (!envelope) return fail(make_error(PyExc_ValueError, envelope.error().to_string()));
        // Only the exact version this build reads passes, older and newer alike are refused: with
        // SCHEMA_VERSION 3, a text declaring 2 raises ValueError naming both numbers.
        if (envelope->schema_version != SCHEMA_VERSION) {
            return fail(make_error(PyExc_ValueError, "schema version " + std::to_string(envelope->schema_version) +
                                                         " is not the " + std::to_string(SCHEMA_VERSION) +
                                                         " this build reads"));
        }
        // Only the first broken invariant is raised, as kalder.ValidationError, so a text breaking
        // several needs several rounds to find them all.
        if (auto issue = first_validation_error(envelope->robot)) {
            return fail(raise_named("ValidationError", std::move(issue->message)));
        }
        // No paths are resolved, so mesh paths stay exactly as the text spells them.
        return robot_into_py(std::move(envelope->robot));
    }
};

}  // namespace

// Rows for load, save, to_json and from_json, in that order.
std::span<const PyMethodDef> file_methods() { return method_rows<load, save, to_json, from_json>(); }

}  // namespace kalder::methods
