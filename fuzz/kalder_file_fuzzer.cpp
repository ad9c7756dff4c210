// The .kalder document file as load reads it from disk. Any bytes must load
// or fail with a file error; a document that loads is valid, saves, and loads
// again to the same document less the assets that no geom uses.
#include <string>

#include "core/document_json.hpp"
#include "core/file.hpp"
#include "core/used_meshes.hpp"
#include "core/validate.hpp"
#include "fuzz_check.hpp"
#include "scratch_dir.hpp"

using namespace kalder;
using fuzz::require;

namespace {

const fuzz::ScratchDir& scratch() {
    static const fuzz::ScratchDir dir;
    return dir;
}

Robot without_unused_assets(Robot robot) {
    const auto used = used_mesh_ids(robot);
    std::erase_if(robot.assets, [&](const auto& entry) { return !used.contains(entry.first); });
    return robot;
}

bool refused_for_its_path_bytes(const FileError& error) {
    const auto* json = std::get_if<FileJson>(&error.cause);
    return json != nullptr && json->text == invalid_utf8_path_message;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = scratch().write("input.kalder", fuzz::as_text(data, size));
    auto loaded = load_document(input);
    if (!loaded) {
        require(!fmt_file_error(loaded.error()).empty(), "a file error has a message");
        return 0;
    }
    require(!first_validation_error(loaded->robot), "a loaded document is valid");

    const std::string saved = (scratch().path() / "saved.kalder").string();
    auto save = save_document(loaded->robot, saved);
    if (!save && refused_for_its_path_bytes(save.error())) return 0;
    require(save.has_value(), "a loaded document saves");
    auto reloaded = load_document(saved);
    require(reloaded.has_value(), "a saved document loads");
    require(reloaded->robot == without_unused_assets(std::move(loaded->robot)),
            "a saved document loads as it was, less its unused assets");
    return 0;
}
