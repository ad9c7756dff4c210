#include "core/mesh_store.hpp"

#include <algorithm>
#include <array>

#include "core/used_meshes.hpp"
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

void add_to_mesh_store(MeshStore& store, const Robot& robot, const std::set<MeshId>& ids) {
    const std::size_t earlier_failures = store.failures.size();
    std::set<MeshId> failed;
    for (const MeshLoadFailure& failure : store.failures) failed.insert(failure.mesh);
    // Each mesh once, in ascending id order, however many geoms use it.
    for (const MeshId id : ids) {
        const auto asset = robot.assets.find(id);
        if (asset == robot.assets.end() || store.meshes.contains(id) || failed.contains(id)) continue;
        auto mesh = load_mesh(asset->second.path);
        if (!mesh) {
            store.failures.push_back(MeshLoadFailure{asset->second.path, mesh.error().text(), id});
            continue;
        }
        store.meshes.emplace(id, std::make_shared<const TriMesh>(apply_fix_up(std::move(*mesh), asset->second)));
    }
    // Both runs are ascending: merged, the whole list is.
    const auto middle = store.failures.begin() + static_cast<std::ptrdiff_t>(earlier_failures);
    std::ranges::inplace_merge(store.failures, middle, {}, &MeshLoadFailure::mesh);
}

MeshStore load_mesh_store(const Robot& robot) {
    MeshStore store;
    add_to_mesh_store(store, robot, used_mesh_ids(robot));
    return store;
}

}  // namespace kalder
