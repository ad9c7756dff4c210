#include "mesh/mesh_read.hpp"

namespace kalder {

std::string mesh_extension(std::string_view) { return {}; }

std::expected<TriMesh, MeshError> load_mesh(std::string_view path) {
    return std::unexpected(MeshError::unsupported_format(path, mesh_extension(path)));
}

std::expected<TriMesh, MeshError> read_stl(std::string_view path) { return read_stl_bytes({}, path); }

std::expected<TriMesh, MeshError> read_stl_bytes(std::string_view, std::string_view path) {
    return std::unexpected(MeshError::format(path, "not binary STL (0 bytes is shorter than the 84-byte header)"));
}

std::expected<TriMesh, MeshError> read_obj(std::string_view path) { return read_obj_bytes({}, path); }

std::expected<TriMesh, MeshError> read_obj_bytes(std::string_view, std::string_view path) {
    return std::unexpected(MeshError::format(path, "no faces"));
}

}  // namespace kalder
