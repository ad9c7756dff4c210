// STL bytes, binary or ASCII. A mesh that reads passes the mesh checks, is
// unwelded (three fresh vertices per triangle), and comes back the same from
// the binary STL the writer makes of it.
#include "mesh/mesh_read.hpp"
#include "mesh/stl_write.hpp"
#include "mesh_checks.hpp"

using namespace kalder;
using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto mesh = read_stl_bytes(fuzz::as_text(data, size), fuzz::mesh_path);
    if (!mesh) {
        require(!mesh.error().text().empty(), "a mesh error has a message");
        return 0;
    }
    fuzz::check_read_mesh(*mesh);
    const std::size_t triangles = mesh->triangle_count();
    require(mesh->positions.size() == 3 * triangles && mesh->indices.size() == 3 * triangles,
            "an STL mesh has three vertices per triangle");
    for (std::size_t i = 0; i < mesh->indices.size(); ++i) {
        require(mesh->indices[i] == i, "an STL mesh's indices count up");
    }

    auto again = read_stl_bytes(write_binary_stl(*mesh), fuzz::mesh_path);
    require(again.has_value(), "a written STL reads");
    require(fuzz::same_positions(*again, *mesh), "a written STL reads back to the same corners");
    return 0;
}
