#include "core/file.hpp"

#include <cerrno>
#include <optional>

#include "base/expected.hpp"
#include "core/document_json.hpp"
#include "core/finite_check.hpp"
#include "core/paths.hpp"
#include "core/text_file.hpp"
#include "core/used_meshes.hpp"
#include "core/validate.hpp"
#include "io/atomic_write.hpp"
#include "io/fnv.hpp"
#include "io/link_target.hpp"
#include "io/regular_file.hpp"

namespace kalder {

namespace {

std::unexpected<FileError> fail(const std::string& path, FileErrorCause cause) {
    return std::unexpected(FileError{path, std::move(cause)});
}

std::unexpected<FileError> fail_io(const std::string& path, IoError error) {
    return fail(path, FileIo{std::move(error)});
}

std::optional<AssetProblem> check_mesh_file(MeshId id, const MeshAsset& asset) {
    auto actual = fnv1a_64_file(asset.path);
    if (!actual) return AssetUnreadable{id, asset.path, actual.error().message};
    if (*actual != asset.content_hash) return AssetChanged{id, asset.path, asset.content_hash, *actual};
    return std::nullopt;
}

// The directory a document's relative mesh paths are taken against: the
// file's own, and for a link the directory of the file it points to, where
// the saved bytes lie, so that the document reads the same however it is
// reached.
std::expected<std::string, IoError> document_directory(const std::string& path) {
    auto located = link_target(path);
    if (!located) return forward_error(located);
    return directory_of(*located);
}

}  // namespace

std::string fmt_file_error(const FileError& error) {
    std::string out = lossy_utf8(error.path) + ": ";
    struct Cause {
        std::string& out;
        void operator()(const FileIo& c) { out += c.error.message; }
        void operator()(const FileJson& c) { out += c.text; }
        void operator()(const FileSchemaTooNew& c) {
            // "newer" also for version 0: the text is the interface, matched byte for byte.
            out += "schema version " + std::to_string(c.found) + " is newer than the " +
                   std::to_string(SCHEMA_VERSION) + " this build reads";
        }
        void operator()(const FileInvalid& c) { out += c.issue.message; }
    };
    std::visit(Cause{out}, error.cause);
    return out;
}

std::expected<LoadedDocument, FileError> load_document(const std::string& path) {
    auto text = read_file_text(path);
    if (!text) return fail_io(path, std::move(text.error()));

    auto version = read_header(*text);
    if (!version) return fail(path, FileJson{version.error().to_string()});
    if (*version != SCHEMA_VERSION) return fail(path, FileSchemaTooNew{*version});

    auto file = read_file_v1(*text);
    if (!file) return fail(path, FileJson{file.error().to_string()});
    text->clear();
    text->shrink_to_fit();

    auto dir = document_directory(path);
    if (!dir) return fail_io(path, std::move(dir.error()));
    LoadedDocument loaded{std::move(file->robot), {}};
    for (auto& [_, asset] : loaded.robot.assets) asset.path = resolve_against(*dir, asset.path);

    if (auto issue = first_validation_error(loaded.robot)) return fail(path, FileInvalid{std::move(*issue)});

    for (const auto& [id, asset] : loaded.robot.assets) {
        if (auto problem = check_mesh_file(id, asset)) loaded.problems.push_back(std::move(*problem));
    }
    return loaded;
}

std::expected<void, FileError> save_document(const Robot& robot, const std::string& path) {
    if (auto issue = first_validation_error(robot)) return fail(path, FileInvalid{std::move(*issue)});

    auto absolute = path_absolute(path);
    if (!absolute) return fail_io(path, std::move(absolute.error()));
    // Normalising drops a trailing "/", which must not turn a directory's name into a file's.
    if (names_directory(path)) return fail_io(path, IoError::from_os(EISDIR));
    const std::string target = normalize_lexically(*absolute);
    auto located = document_directory(target);
    if (!located) return fail_io(path, std::move(located.error()));
    const std::string& dir = *located;

    FileV1 file{SCHEMA_VERSION, robot};
    const std::set<MeshId> used = used_mesh_ids(robot);
    std::erase_if(file.robot.assets, [&](const auto& entry) { return !used.contains(entry.first); });

    for (auto& [_, asset] : file.robot.assets) {
        // A relative path held in memory is taken against the current directory.
        auto mesh_path = path_absolute(asset.path);
        if (!mesh_path) return fail_io(path, std::move(mesh_path.error()));
        const std::string absolute_mesh = normalize_lexically(*mesh_path);
        std::string stored = relative_path(absolute_mesh, dir);
        // The stored text replaces bytes that are not UTF-8, so a mesh whose
        // relative path holds some would name another file once loaded: refuse
        // it as the writer refuses such a path. Bytes in the shared directories
        // are not stored and do no harm.
        if (resolve_against(dir, stored) != absolute_mesh) {
            return fail(path, FileJson{std::string(invalid_utf8_path_message)});
        }
        asset.path = std::move(stored);
    }

    // A non-finite number would be written as null and the file would never load again.
    if (auto issue = first_non_finite_number(file.robot)) return fail(path, FileInvalid{std::move(*issue)});

    auto text = serialize_file(file);
    if (!text) return fail(path, FileJson{std::move(text.error())});
    text->push_back('\n');

    if (auto written = write_file_atomically(target, *text); !written) return fail_io(path, std::move(written.error()));
    return {};
}

}  // namespace kalder
