/*
 * Tests register_mesh_asset against a temporary directory. A readable file is stored under the
 * robot's next id, with its path lexically normalised and the FNV-1a 64 hash of its bytes. Every
 * refusal must leave the robot equal to a copy taken before the call.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "core/mesh_registration.hpp"
#include "io/fnv.hpp"
#include "test_support.hpp"

using namespace kalder;
using namespace kalder::testing;

namespace {

using MeshRegistration = TempDirTest;

TEST_F(MeshRegistration, StoresTheNormalisedPathAndHashUnderTheNextId) {
    write_bytes(dir + "/meshes/part.stl", "solid part\n");
    Robot robot = new_robot("r");
    // The "./x/.." segments are resolved lexically, so the stored path is expected as
    // meshes/part.stl.
    const auto id = register_mesh_asset(robot, dir + "/meshes/./x/../part.stl", 2.0, Quat{0.0, 0.0, 0.0, 1.0});
    ASSERT_TRUE(id.has_value());
    // new_robot leaves next_id at 1 here, so the asset takes id 1 and the counter moves on to 2.
    EXPECT_EQ(*id, MeshId{1});
    EXPECT_EQ(robot.next_id, 2u);
    EXPECT_EQ(robot.assets.at(MeshId{1}),
              (MeshAsset{dir + "/meshes/part.stl", fnv1a_64("solid part\n"), 2.0, Quat{0.0, 0.0, 0.0, 1.0}}));
}

// Each failure names the path a message shows and leaves the document as it was.
TEST_F(MeshRegistration, RefusesWithTheDocumentUnchanged) {
    write_bytes(dir + "/part.stl", "solid part\n");
    Robot exhausted = new_robot("r");
    // The largest 32-bit value: no further id can be issued, so the readable part.stl must still
    // be refused with IdsExhausted.
    exhausted.next_id = 0xFFFFFFFFu;
    // The missing file is reported under its normalised path, the trailing slash is dropped from
    // the reported directory and gives EISDIR, and an empty path gets IoError::empty_path.
    const struct {
        Robot robot;
        std::string path;
        MeshRegistrationError error;
    } cases[] = {
        {new_robot("r"), dir + "/sub/../missing.stl",
         MeshFileUnreadable{dir + "/missing.stl", IoError::from_os(ENOENT)}},
        {new_robot("r"), dir + "/", MeshFileUnreadable{dir, IoError::from_os(EISDIR)}},
        {new_robot("r"), "", MeshFileUnreadable{"", IoError::empty_path()}},
        {exhausted, dir + "/part.stl", IdsExhausted{}},
    };
    for (const auto& c : cases) {
        // Works on a copy, so the untouched c.robot can be compared with the result afterwards.
        Robot robot = c.robot;
        const auto id = register_mesh_asset(robot, c.path, 1.0, std::nullopt);
        ASSERT_FALSE(id.has_value()) << c.path;
        // index() compares only which alternative was returned; only a MeshFileUnreadable is then
        // compared field by field.
        EXPECT_EQ(id.error().index(), c.error.index()) << c.path;
        if (const auto* unreadable = std::get_if<MeshFileUnreadable>(&id.error())) {
            EXPECT_EQ(*unreadable, std::get<MeshFileUnreadable>(c.error)) << c.path;
        }
        EXPECT_EQ(robot, c.robot) << c.path;
    }
}

}  // namespace
