#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <numbers>
#include <vector>

#include "core/paths.hpp"
#include "core/rpy.hpp"
#include "import/urdf_mesh_ref.hpp"
#include "test_support.hpp"

using namespace kalder;
using namespace kalder::testing;

namespace {

// A tree with the URDF directory <dir>/w/r, where the test puts the files a
// package search may find.
class MeshReferences : public TempDirTest {
protected:
    std::string urdf_dir;

    void SetUp() override {
        TempDirTest::SetUp();
        urdf_dir = dir + "/w/r";
        std::filesystem::create_directories(urdf_dir);
    }

    void touch(const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "solid\n";
    }

    std::string resolved(const std::string& filename, const PackageMap& packages = {}) {
        ResolvedMeshPath r = resolve_mesh_uri(filename, urdf_dir, packages);
        if (!r.package_not_found) return r.path;
        return r.path + " (package " + r.package_not_found->package + " not found, used " +
               r.package_not_found->path + ")";
    }
};

}  // namespace

TEST_F(MeshReferences, FileNamesResolveByTheirForm) {
    const PackageMap packages = {{"pkg", "/opt/pkg"}, {"rel", "dirs/rel"}, {"", "/empty"}};
    struct Case {
        std::string filename, path;
    };
    const std::vector<Case> cases = {
        {"package://pkg/meshes/a.stl", "/opt/pkg/meshes/a.stl"},  // not tested for existence
        {"package://pkg", "/opt/pkg/"},
        {"package://pkg//x/m.stl", "/x/m.stl"},
        {"package://rel/a.stl", "dirs/rel/a.stl"},
        {"package:///a.stl", "/empty/a.stl"},  // the empty package name
        {"file:///x/a.stl", "/x/a.stl"},
        {"file://a.stl", "a.stl"},
        {"file://", ""},
        {"FILE:///x/a.stl", urdf_dir + "/FILE:///x/a.stl"},
        {"package:/pkg/a.stl", urdf_dir + "/package:/pkg/a.stl"},
        {"Package://pkg/a.stl", urdf_dir + "/Package://pkg/a.stl"},
        {"/abs/a.stl", "/abs/a.stl"},
        {"meshes/../a.stl", urdf_dir + "/meshes/../a.stl"},
        {"", urdf_dir + "/"},
    };
    for (const auto& c : cases) EXPECT_EQ(resolved(c.filename, packages), c.path) << c.filename;
}

TEST_F(MeshReferences, AnUnknownPackageIsSearchedNearestFirstUpToTheRoot) {
    const std::string pkg = "kalder_no_such_package_" + std::filesystem::path(dir).filename().string();
    const std::string ref = "package://" + pkg + "/meshes/a.stl";
    // Nothing found: the path beside the URDF file, with the warning.
    EXPECT_EQ(resolved(ref), urdf_dir + "/meshes/a.stl (package " + pkg + " not found, used " + urdf_dir +
                                 "/meshes/a.stl)");
    // Each candidate wins over the ones after it: created from the last to the first.
    const std::vector<std::string> candidates = {
        urdf_dir + "/meshes/a.stl",
        urdf_dir + "/" + pkg + "/meshes/a.stl",
        dir + "/w/" + pkg + "/meshes/a.stl",
        dir + "/" + pkg + "/meshes/a.stl",
    };
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        touch(*it);
        EXPECT_EQ(resolved(ref), *it);
    }
    // A directory counts: package://pkg alone finds the package folder.
    EXPECT_EQ(resolved("package://" + pkg), urdf_dir + "/");
}

TEST(MeshPathKeys, PathsCompareByTheirComponents) {
    struct Case {
        std::string a, b;
        bool same;
    };
    const std::vector<Case> cases = {
        {"/w/meshes/a.stl", "/w/meshes//a.stl", true},
        {"/w/meshes/a.stl", "/w/./meshes/a.stl", true},
        {"/w/meshes/", "/w/meshes", true},
        {"//w/a.stl", "/w/a.stl", true},
        {"/w/meshes/a.stl", "/w/meshes/../meshes/a.stl", false},
        {"/w/a.stl", "w/a.stl", false},
        {"./a.stl", "a.stl", false},
        {"a/./b", "a/b", true},
        {"/w/A.stl", "/w/a.stl", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(path_comparison_key(c.a) == path_comparison_key(c.b), c.same) << c.a << " vs " << c.b;
    }
}

TEST(UrdfRotations, FollowTheZYXConventionWithoutRenormalising) {
    const double half = std::sqrt(0.5);
    struct Case {
        Vec3 rpy;
        Quat q;
    };
    const std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 0, 1}},
        {{std::numbers::pi / 2, 0, 0}, {half, 0, 0, half}},
        {{0, std::numbers::pi / 2, 0}, {0, half, 0, half}},
        {{0, 0, std::numbers::pi / 2}, {0, 0, half, half}},
        {{std::numbers::pi / 2, 0, std::numbers::pi / 2}, {0.5, 0.5, 0.5, 0.5}},  // yaw applied after roll
    };
    for (const auto& c : cases) {
        const Quat q = quat_from_urdf_rpy(c.rpy);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(q[i], c.q[i], 1e-15) << i;
    }
}

// An import takes every id from its own counter; at the end of the range a
// mesh reference is refused instead of wrapping around or stopping the process.
TEST(ImportIds, AMeshReferenceFindsNoIdLeftAtTheEndOfTheRange) {
    Robot robot = new_robot("r");
    robot.next_id = 4294967294u;
    const PackageMap packages;
    MeshReuse reuse;
    MeshReads reads;
    ImportContext context{"/w", packages, "base", reuse, reads};
    std::vector<UrdfImportWarning> warnings;

    // The new asset takes the last id, its geom finds none.
    const urdf::MeshShape part{"part.stl", std::nullopt};
    auto imported = import_mesh_ref(context, part, urdf::Origin{}, robot, warnings);
    ASSERT_FALSE(imported.has_value());
    EXPECT_EQ(fmt_urdf_import_error(imported.error()), "more than u32::MAX ids in one document");
    EXPECT_EQ(robot.next_id, 4294967295u);
    EXPECT_FALSE(take_import_id(robot).has_value());
    EXPECT_EQ(robot.next_id, 4294967295u);
}
