// The meshes of one inertial or export call: the meshes that the document's
// geoms use (all of them, or first those one link needs), read from disk once
// each, scaled and turned by its asset, with the meshes that could not be
// read. Built anew by each call, never cached, so a file changed on disk is
// read afresh.
#pragma once

#include <set>
#include <vector>

#include "core/inertial.hpp"
#include "core/mesh_load_failure.hpp"
#include "core/robot.hpp"
#include "mesh/tri_mesh.hpp"

namespace kalder {

struct MeshStore {
    LoadedMeshes meshes;
    // In ascending mesh id order; an id is in one list only.
    std::vector<MeshLoadFailure> failures;
};

// Reads every mesh the geoms use (used_mesh_ids); never fails: each
// unreadable file becomes one failure. A geom whose mesh has no asset is
// skipped (validation reports it).
MeshStore load_mesh_store(const Robot& robot);

// Reads into the store each of `ids` that it has neither loaded nor seen
// fail, as load_mesh_store does; the failures stay in ascending mesh order.
// Adding every used mesh to a store that holds some already gives what
// load_mesh_store would have given, each file read once.
void add_to_mesh_store(MeshStore& store, const Robot& robot, const std::set<MeshId>& ids);

// The mesh in the asset's frame: scaled by its uniform scale and turned by
// its fix-up quaternion as stored; untouched when neither applies.
TriMesh apply_fix_up(TriMesh mesh, const MeshAsset& asset);

}  // namespace kalder
