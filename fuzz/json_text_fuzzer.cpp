// The document's JSON text as from_json reads it. Any bytes must give an
// envelope or an error placed inside the text; an envelope whose document is
// valid must write text that reads back to the same document and writes the
// very same text again.
#include <algorithm>

#include "core/document_json.hpp"
#include "core/paths.hpp"
#include "core/validate.hpp"
#include "fuzz_check.hpp"

using namespace kalder;
using fuzz::require;

namespace {

void check_error_point(std::string_view text, const JsonError& error) {
    require(!error.message.empty(), "a reader error has a message");
    const auto feeds = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    require(error.line >= 1 && error.line <= feeds + 1, "the error's line lies in the text");
    require(error.column <= text.size(), "the error's column lies in the text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    auto envelope = document_from_json_text(text);
    if (!envelope) {
        check_error_point(text, envelope.error());
        return 0;
    }
    // from_json takes a Python str: only valid UTF-8 reaches the document.
    if (!is_valid_utf8(text)) return 0;
    if (envelope->schema_version != SCHEMA_VERSION || first_validation_error(envelope->robot)) return 0;

    auto written = document_to_json_text(*envelope);
    require(written.has_value(), "a valid document read from text can be written");
    auto again = document_from_json_text(*written);
    require(again.has_value(), "written text reads back");
    require(again->robot == envelope->robot, "written text reads back to the same document");
    require(!first_validation_error(again->robot), "the document read back is valid");
    auto rewritten = document_to_json_text(*again);
    require(rewritten.has_value() && *rewritten == *written, "the document read back writes the same text");
    return 0;
}
