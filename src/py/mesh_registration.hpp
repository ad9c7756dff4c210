// Registering mesh files as assets: the path made absolute and normalised,
// the whole file read and hashed. A file that cannot be read is raised as the
// OSError subclass of the failure's kind, with "{path}: {error}".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "io/io_error.hpp"
#include "core/robot.hpp"
#include "py/py_ref.hpp"

namespace kalder {

// The OSError subclass of the error's kind (FileNotFoundError for a missing
// file, PermissionError, IsADirectoryError, ...; plain OSError for failures
// without an operating-system code), with "{path}: {message}", the path shown
// lossily.
PyError mesh_read_error(std::string_view path, const IoError& error);

// A mesh file as an asset records it.
struct HashedMeshFile {
    std::string path;  // absolute and lexically normalised
    std::uint64_t content_hash = 0;
};

// Makes `path` absolute, normalises it and hashes the file's bytes.
PyResult<HashedMeshFile> hash_mesh_file(std::string_view path);

// Hashes the file and stores it as a new asset under the next id, which it
// returns. A file that cannot be read takes no id, and with no id left the
// IdsExhausted edit error is raised; the document is changed only when the
// asset is stored.
PyResult<MeshId> register_mesh_asset(Robot& document, std::string_view path, double scale,
                                     std::optional<Quat> fix_up);

}  // namespace kalder
