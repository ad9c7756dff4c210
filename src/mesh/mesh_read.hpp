// Reading STL and OBJ files into meshes. Each reader parses bytes held in
// memory (the `_bytes` forms, also what the fuzz targets drive); the path
// forms read the file whole first (regular files only) and name the path in
// every error.
#pragma once

#include <expected>
#include <string_view>

#include "mesh/tri_mesh.hpp"

namespace kalder {

// Chooses the reader by the file name's extension (ASCII-lowercased): "stl"
// or "obj"; anything else is UnsupportedFormat.
std::expected<TriMesh, MeshError> load_mesh(std::string_view path);

// Binary or ASCII STL; `path` is only shown in errors.
std::expected<TriMesh, MeshError> read_stl(std::string_view path);
std::expected<TriMesh, MeshError> read_stl_bytes(std::string_view bytes, std::string_view path);

// OBJ, every object and group merged into one mesh.
std::expected<TriMesh, MeshError> read_obj(std::string_view path);
std::expected<TriMesh, MeshError> read_obj_bytes(std::string_view bytes, std::string_view path);

// The extension load_mesh chooses by, lowercased; empty when the file name has none.
std::string mesh_extension(std::string_view path);

}  // namespace kalder
