#include <gtest/gtest.h>

#include "export/mesh_names.hpp"

using namespace kalder;

namespace {

// A document whose root link shows each path as one visual geom, in order;
// `hulled` gives the root a ConvexHull collision.
Robot with_meshes(const std::vector<std::string>& paths, bool hulled = false) {
    Robot r = new_robot("r");
    Link& root = r.links.at(r.root);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const MeshId id{static_cast<std::uint32_t>(i + 1)};
        r.assets[id].path = paths[i];
        root.visuals.push_back(Geom{GeomId{static_cast<std::uint32_t>(100 + i)}, id, {}, {}});
    }
    if (hulled) root.collision = ConvexHull{};
    return r;
}

std::vector<std::string> names_of(const Robot& r) {
    std::vector<std::string> out;
    for (const auto& [id, name] : export_mesh_names(r)) out.push_back(name);
    return out;
}

}  // namespace

TEST(ExportMeshNames, SafeUniqueNames) {
    const struct {
        std::vector<std::string> paths;
        std::vector<std::string> names;
    } cases[] = {
        {{"/a/arm.stl", "/b/arm.stl", "/c/arm_2.stl"}, {"arm", "arm_2", "arm_2_2"}},
        {{"/m/2link.STL", "/m/my part.obj", "/m/\xc3\xa4rm.stl"}, {"_2link", "my_part", "_rm"}},
        {{"/m/.stl", "/m/arm.left.obj", "/m/\xff\xfe.stl"}, {"_.stl", "arm.left", "mesh"}},
        {{"/m/x/..", "/", "rel/a-b_c.stl"}, {"mesh", "mesh_2", "a-b_c"}},
    };
    for (const auto& c : cases) EXPECT_EQ(names_of(with_meshes(c.paths)), c.names) << c.paths.front();
}

TEST(ExportMeshNames, OnlyUsedAssetsInIdOrder) {
    Robot r = with_meshes({"/m/b.stl"});
    r.assets[MeshId{7}].path = "/m/unused.stl";
    Link& root = r.links.at(r.root);
    r.assets[MeshId{5}].path = "/m/b.stl";
    root.collision = Meshes{{Geom{GeomId{50}, MeshId{5}, {}, {}}}};
    const MeshNames names = export_mesh_names(r);
    EXPECT_EQ(names, (MeshNames{{MeshId{1}, "b"}, {MeshId{5}, "b_2"}}));
}

TEST(ExportMeshNames, HullNamesAreReserved) {
    // Without a hull the names stay as they are; with one, no visual mesh may
    // take the name of another mesh's hull file.
    EXPECT_EQ(names_of(with_meshes({"/m/arm_hull.stl", "/m/arm.stl"})), (std::vector<std::string>{"arm_hull", "arm"}));
    EXPECT_EQ(names_of(with_meshes({"/m/arm_hull.stl", "/m/arm.stl"}, true)),
              (std::vector<std::string>{"arm_hull", "arm_2"}));
    EXPECT_EQ(names_of(with_meshes({"/m/arm.stl", "/m/arm_hull.stl"}, true)),
              (std::vector<std::string>{"arm", "arm_hull_2"}));
}
