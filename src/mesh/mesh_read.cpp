/*
 * Picks a mesh reader from a path's extension and supplies the file bytes for the path forms of
 * the STL and OBJ readers. load_mesh calls mesh_extension and then read_stl or read_obj. Each of
 * those loads the whole file through file_bytes and hands the bytes to the matching _bytes parser,
 * along with the path for its errors. A failed read becomes an Io error carrying the operating
 * system's message.
 */
#include "mesh/mesh_read.hpp"

#include <string>

#include "base/expected.hpp"
#include "base/text.hpp"
#include "io/regular_file.hpp"

namespace kalder {

namespace {

// The file whole, or Io with the operating system's text.
std::expected<std::string, MeshError> file_bytes(std::string_view path) {
    auto bytes = read_file_bytes(std::string(path));
    if (!bytes) return std::unexpected(MeshError::io(path, std::move(bytes.error().message)));
    return std::move(*bytes);
}

}  // namespace

std::string mesh_extension(std::string_view path) {
    // The last component: trailing "/" and "." components name no file of their own.
    for (;;) {
        // A size above one keeps a lone "/" as the root. For example, "a/b.stl/." trims to
        // "a/b.stl/" and then to "a/b.stl", which still yields "stl".
        if (path.size() > 1 && path.ends_with('/')) {
            path.remove_suffix(1);
        } else if (path.ends_with("/.")) {
            path.remove_suffix(1);
        } else {
            break;
        }
    }
    std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // A root, an empty path, "." or ".." is no ordinary name: no extension.
    if (name.empty() || name == "." || name == "..") return {};
    std::size_t dot = extension_dot(name);
    if (dot == std::string_view::npos) return {};
    std::string_view extension = name.substr(dot + 1);
    // An extension that is not valid UTF-8 counts as none, so load_mesh reports UnsupportedFormat
    // with an empty extension.
    if (!is_valid_utf8(extension)) return {};
    std::string lower(extension);
    // Only ASCII letters fold, so "STL" and "Stl" both become "stl" and every other byte is kept.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::expected<TriMesh, MeshError> load_mesh(std::string_view path) {
    std::string extension = mesh_extension(path);
    if (extension == "stl") return read_stl(path);
    if (extension == "obj") return read_obj(path);
    return std::unexpected(MeshError::unsupported_format(path, std::move(extension)));
}

std::expected<TriMesh, MeshError> read_stl(std::string_view path) {
    auto bytes = file_bytes(path);
    // The Io error from file_bytes is passed on, and the parser never runs on a failed read.
    if (!bytes) return forward_error(bytes);
    return read_stl_bytes(*bytes, path);
}

std::expected<TriMesh, MeshError> read_obj(std::string_view path) {
    auto bytes = file_bytes(path);
    if (!bytes) return forward_error(bytes);
    return read_obj_bytes(*bytes, path);
}

}  // namespace kalder
