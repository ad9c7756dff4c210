// The .kalder document file as load reads it from disk. Any bytes must load
// or fail with a file error; a document that loads is valid, saves, and loads
// again to the same document less the assets that no geom uses.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/document_json.hpp"
#include "core/file.hpp"
#include "core/validate.hpp"
#include "fuzz_check.hpp"

using namespace kalder;
using fuzz::require;

namespace {

// One scratch directory per process, in memory where the system has it: a
// save flushes its file to storage on every run.
const std::filesystem::path& scratch_dir() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm") && ::access("/dev/shm", W_OK) == 0
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        std::string pattern = (base / "kalder-fuzz-XXXXXX").string();
        require(::mkdtemp(pattern.data()) != nullptr, "a scratch directory can be made");
        std::atexit([] { std::filesystem::remove_all(scratch_dir()); });
        return std::filesystem::path(pattern);
    }();
    return dir;
}

void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    require(out.good(), "the input can be written to the scratch directory");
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
    const std::string input = (scratch_dir() / "input.kalder").string();
    write_bytes(input, fuzz::as_text(data, size));
    auto loaded = load_document(input);
    if (!loaded) {
        require(!fmt_file_error(loaded.error()).empty(), "a file error has a message");
        return 0;
    }
    require(!first_validation_error(loaded->robot), "a loaded document is valid");

    const std::string saved = (scratch_dir() / "saved.kalder").string();
    auto save = save_document(loaded->robot, saved);
    if (!save && refused_for_its_path_bytes(save.error())) return 0;
    require(save.has_value(), "a loaded document saves");
    auto reloaded = load_document(saved);
    require(reloaded.has_value(), "a saved document loads");
    require(reloaded->robot == without_unused_assets(std::move(loaded->robot)),
            "a saved document loads as it was, less its unused assets");
    return 0;
}
