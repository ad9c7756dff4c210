/*
 * Checks that used_mesh_ids collects the mesh ids of every link's visuals and of Meshes collision
 * geoms into a set, so the repeated id 4 appears once, while the ConvexHull link adds no id.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/used_meshes.hpp"

using namespace kalder;

TEST(UsedMeshIds, VisualsAndMeshCollisionsOnly) {
    Robot r = new_robot("r");
    Link& base = r.links.at(LinkId{0});
    base.visuals = {Geom{GeomId{1}, MeshId{9}, Pose{}, {}}, Geom{GeomId{2}, MeshId{4}, Pose{}, {}}};
    Link other{.name = "other", .visuals = {Geom{GeomId{1}, MeshId{4}, Pose{}, {}}}, .collision = {}, .inertial = {},
               .material = {}};
    other.collision = Meshes{{Geom{GeomId{3}, MeshId{7}, Pose{}, {}}}};
    r.links[LinkId{5}] = other;
    r.links[LinkId{6}] = Link{.name = "hull", .visuals = {}, .collision = ConvexHull{}, .inertial = {}, .material = {}};
    EXPECT_EQ(used_mesh_ids(r), (std::set<MeshId>{{4}, {7}, {9}}));
}
