// Registering a mesh file as an asset of a document: the path made absolute
// and normalised, the whole file read and hashed, the asset stored under the
// next id. Failures are values; the binding raises them.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/robot.hpp"
#include "io/io_error.hpp"

namespace kalder {

// A mesh file that could not be read while registering it. `path` is the
// one messages show: the path as given when it cannot be made absolute,
// else the absolute, normalised one.
struct MeshFileUnreadable {
    std::string path;
    IoError error;
    friend bool operator==(const MeshFileUnreadable&, const MeshFileUnreadable&) = default;
};

// A mesh file as an asset records it.
struct HashedMeshFile {
    std::string path;  // absolute and lexically normalised
    std::uint64_t content_hash = 0;
};

// Makes `path` absolute, normalises it and hashes the file's bytes.
std::expected<HashedMeshFile, MeshFileUnreadable> hash_mesh_file(std::string_view path);

using MeshRegistrationError = std::variant<MeshFileUnreadable, IdsExhausted>;

// Hashes the file and stores it on the document itself (no command, no
// validation: the caller checks scale and fix_up) as a new asset under the
// id allocate_id gives, which it returns. A file that cannot be read takes
// no id; with no id left the document is unchanged too.
std::expected<MeshId, MeshRegistrationError> register_mesh_asset(Robot& document, std::string_view path,
                                                                 double scale, std::optional<Quat> fix_up);

}  // namespace kalder
