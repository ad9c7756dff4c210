#include "export/mesh_store.hpp"

#include <array>

#include "core/file.hpp"
#include "mesh/mesh_read.hpp"

namespace kalder {

TriMesh apply_fix_up(TriMesh mesh, const MeshAsset& asset) {
    if (asset.scale == 1.0 && !asset.fix_up) return mesh;
    // A non-unit quaternion is applied as the matrix it gives, unchanged.
    const Mat3 r = quat_to_matrix(asset.fix_up.value_or(Quat{0.0, 0.0, 0.0, 1.0}));
    const double s = asset.scale;
    // Column by column; the translation column stays zero.
    const std::array<double, 16> matrix{
        s * r[0][0], s * r[1][0], s * r[2][0], 0.0,  //
        s * r[0][1], s * r[1][1], s * r[2][1], 0.0,  //
        s * r[0][2], s * r[1][2], s * r[2][2], 0.0,  //
        0.0,         0.0,         0.0,         1.0,
    };
    transform(mesh, matrix);
    return mesh;
}

MeshStore load_mesh_store(const Robot& robot) {
    MeshStore store;
    // Each mesh once, in ascending id order, however many geoms use it.
    for (const MeshId id : used_mesh_ids(robot)) {
        const auto asset = robot.assets.find(id);
        if (asset == robot.assets.end()) continue;
        auto mesh = load_mesh(asset->second.path);
        if (!mesh) {
            store.failures.push_back(
                ExportError{ExportError::MeshLoad{asset->second.path, mesh.error().text(), id}});
            continue;
        }
        store.meshes.emplace(id, std::make_shared<const TriMesh>(apply_fix_up(std::move(*mesh), asset->second)));
    }
    return store;
}

}  // namespace kalder
