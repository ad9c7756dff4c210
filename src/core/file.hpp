// The .kalder document file: the document as pretty JSON text in its
// schema_version envelope, mesh paths stored relative to the file's directory
// (for a path that is a symbolic link, the directory of the file it points to).
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <variant>
#include <vector>

#include "io/io_error.hpp"
#include "core/robot.hpp"
#include "core/validation_issue.hpp"

namespace kalder {

// ---- FileError causes, in variant order Io, Json, SchemaTooNew, Invalid.
struct FileIo {
    IoError error;
    friend bool operator==(const FileIo&, const FileIo&) = default;
};
struct FileJson {
    std::string text;  // the reader's message with its position, or the writer's message
    friend bool operator==(const FileJson&, const FileJson&) = default;
};
struct FileSchemaTooNew {
    std::uint32_t found = 0;
    friend bool operator==(const FileSchemaTooNew&, const FileSchemaTooNew&) = default;
};
struct FileInvalid {
    ValidationIssue issue;
    friend bool operator==(const FileInvalid&, const FileInvalid&) = default;
};
using FileErrorCause = std::variant<FileIo, FileJson, FileSchemaTooNew, FileInvalid>;

// Why a load or a save failed. `path` is the caller's path exactly as given,
// also when the failing file was a mesh file or the temporary file.
struct FileError {
    std::string path;
    FileErrorCause cause;

    friend bool operator==(const FileError&, const FileError&) = default;
};

// "{path}: {cause}", or "{path}: schema version {} is newer than the {} this
// build reads"; the path shown lossily.
std::string fmt_file_error(const FileError& error);

// ---- A mesh file that no longer matches its asset after a load.
struct AssetUnreadable {
    MeshId mesh;
    std::string path;   // as resolved by the load: absolute and normalised
    std::string error;  // the I/O error's text
    friend bool operator==(const AssetUnreadable&, const AssetUnreadable&) = default;
};
struct AssetChanged {
    MeshId mesh;
    std::string path;
    std::uint64_t stored = 0;  // content_hash read from the file
    std::uint64_t actual = 0;  // hash of the mesh file's bytes now
    friend bool operator==(const AssetChanged&, const AssetChanged&) = default;
};
using AssetProblem = std::variant<AssetUnreadable, AssetChanged>;

struct LoadedDocument {
    Robot robot;
    std::vector<AssetProblem> problems;  // ascending mesh id
};

// Reads a document file into a valid document with absolute asset paths, then
// compares every mesh file with its recorded hash.
std::expected<LoadedDocument, FileError> load_document(const std::string& path);

// Writes a valid document, less the assets no geom uses, to a temporary file
// beside the target and renames it onto the target. The document is unchanged.
std::expected<void, FileError> save_document(const Robot& robot, const std::string& path);

}  // namespace kalder
