// OBJ bytes. A mesh that reads has faces and passes the mesh checks.
#include "mesh/mesh_read.hpp"
#include "mesh_checks.hpp"

using namespace kalder;
using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto mesh = read_obj_bytes(fuzz::as_text(data, size), fuzz::mesh_path);
    if (!mesh) {
        require(!mesh.error().text().empty(), "a mesh error has a message");
        return 0;
    }
    require(mesh->triangle_count() > 0, "an OBJ mesh that reads has faces");
    fuzz::check_read_mesh(*mesh);
    return 0;
}
