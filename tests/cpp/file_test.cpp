/*
 * Tests saving and loading robot documents. save_document checks the robot, rewrites mesh paths
 * relative to the target and writes the JSON text. load_document parses that text, resolves the
 * paths against the file's directory and reports meshes that cannot be read or whose contents
 * changed. The DocumentFile fixture writes mesh files, registers them with their FNV-1a hash and
 * builds a sample robot with meshes in two directories and one unused asset. Failures come back as
 * FileError values whose cause variant and fmt_file_error text are compared exactly, and many
 * tests check that a failed save leaves the directory as it was.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "core/document_json.hpp"
#include "core/file.hpp"
#include "core/finite_check.hpp"
#include "io/fnv.hpp"
#include "core/paths.hpp"
#include "test_support.hpp"

using namespace kalder;
using namespace kalder::testing;

namespace {

bool exists(const std::string& path) { return std::filesystem::exists(path); }

// Reduces a result to a fixed word or the formatted error, so a failed comparison shows the error
// text.
std::string message_of(const std::expected<void, FileError>& result) {
    return result ? "saved" : fmt_file_error(result.error());
}

std::string message_of(const std::expected<LoadedDocument, FileError>& result) {
    return result ? "loaded" : fmt_file_error(result.error());
}

class DocumentFile : public TempDirTest {
protected:
    // Writes a mesh file and registers it as an asset the way the editor does.
    MeshId add_mesh(Robot& r, const std::string& path, const std::string& bytes) {
        // The stored hash is taken over the bytes just written, so a later load matches unless the
        // file changes.
        write_bytes(path, bytes);
        MeshId id{allocate_id(r).value()};
        // Each mesh gets a scale of 0.001 and a fix-up rotation, so these fields are present for
        // the finite-number tests to spoil.
        r.assets[id] = MeshAsset{path, fnv1a_64(bytes), 0.001, Quat{0.0, 0.0, 0.7071067811865476, 0.7071067811865476}};
        return id;
    }

    // base_link with a mesh in the file's directory, an arm on a revolute
    // joint with a mesh in a sibling directory and a mesh collision, a frame,
    // and one asset that no geom uses.
    Robot sample_robot() {
        // allocate_id hands out ids in call order: meshes m1 to m4, base geom g5, link l6, its
        // geoms g7 and g8, and joint j9. The tests below use these numbers.
        Robot r = new_robot("sample");
        MeshId base_mesh = add_mesh(r, dir + "/robots/base.stl", "solid base\n");
        MeshId arm_mesh = add_mesh(r, dir + "/meshes/arm.stl", "solid arm\n");
        MeshId unused = add_mesh(r, dir + "/meshes/unused.stl", "solid unused\n");
        MeshId hull_mesh = add_mesh(r, dir + "/meshes/hull.obj", "v 0 0 0\n");
        r.assets[unused].fix_up.reset();

        Link& base = r.links.at(LinkId{0});
        base.visuals.push_back(Geom{GeomId{allocate_id(r).value()}, base_mesh, Pose{}, Rgba{0.77f, 0.1f, 0.2f, 1.0f}});
        base.material = "aluminium";

        LinkId arm{allocate_id(r).value()};
        Link link{.name = "arm", .visuals = {}, .collision = SameAsVisual{}, .inertial = Override{}, .material = {}};
        const GeomId arm_geom{allocate_id(r).value()};
        link.visuals.push_back(Geom{arm_geom, arm_mesh, Pose{{0.1, -0.2, 1e-7}, {0, 0, 0, 1}}, {}});
        link.collision = Meshes{{Geom{GeomId{allocate_id(r).value()}, hull_mesh, Pose{}, {}}}};
        link.inertial = Override{2.5, {0.0, 0.0, 0.25}, {0.1, 0, 0, 0, 0.1, 0, 0, 0, 0.05}};
        r.links[arm] = link;

        Joint j;
        j.name = "shoulder";
        j.kind = JointKind::Revolute;
        j.parent = LinkId{0};
        j.child = arm;
        j.origin = Pose{{0.0, 0.0, 0.3}, {0.0, 0.0, 0.0, 1.0}};
        j.limits = Limits{-1.5, 1.5, 10.0, 2.0};
        j.dynamics = Dynamics{0.1, 0.0, 0.0};
        r.joints[JointId{allocate_id(r).value()}] = j;
        // The frame id 7 is set directly and is separate from geom g7.
        r.frames[FrameId{7}] = Frame{"tool", arm, Pose{{0.0, 0.0, 0.5}, {0.0, 0.0, 0.0, 1.0}}};
        return r;
    }

    // A document file written with the file's own writer, so a test can store
    // any document and asset paths.
    void write_document_file(const std::string& path, const Robot& r) {
        // serialize_file does not rebase paths or validate, so the test can store stored-form
        // paths or an invalid robot exactly as given.
        auto text = serialize_file(FileV1{SCHEMA_VERSION, r});
        ASSERT_TRUE(text) << text.error();
        // The added newline gives the same ending that save_document writes.
        write_bytes(path, *text + "\n");
    }
};

}  // namespace

TEST_F(DocumentFile, SaveAndLoadRoundTripByteForByte) {
    const Robot original = sample_robot();
    // The copy lets the test show that saving leaves the in-memory robot unchanged.
    const Robot before = original;
    const std::string first = dir + "/robots/r.kalder";
    ASSERT_EQ(message_of(save_document(original, first)), "saved");
    EXPECT_EQ(original, before);  // paths still absolute, the unused asset still there
    // Only the document was added beside base.stl; no temporary file remains.
    EXPECT_EQ(entries(dir + "/robots"), (std::vector<std::string>{"base.stl", "r.kalder"}));

    const std::string text = read_bytes(first);
    EXPECT_TRUE(text.starts_with("{\n  \"schema_version\": 1,\n  \"robot\": {\n    \"name\": \"sample\",")) << text;
    EXPECT_TRUE(text.ends_with("\n}\n") && !text.ends_with("\n\n")) << text;
    EXPECT_NE(text.find("\"path\": \"base.stl\""), std::string::npos);
    EXPECT_NE(text.find("\"path\": \"../meshes/arm.stl\""), std::string::npos);
    EXPECT_NE(text.find("\"path\": \"../meshes/hull.obj\""), std::string::npos);  // kept by the collision geom
    // The unused asset m3 is left out of the file.
    EXPECT_EQ(text.find("unused.stl"), std::string::npos);

    auto loaded = load_document(first);
    ASSERT_TRUE(loaded) << message_of(loaded);
    EXPECT_TRUE(loaded->problems.empty());
    Robot expected = original;
    // The loaded robot is the original minus m3, with its paths resolved back to absolute ones.
    expected.assets.erase(MeshId{3});
    EXPECT_EQ(loaded->robot, expected);

    const std::string second = dir + "/robots/again.kalder";
    ASSERT_EQ(message_of(save_document(loaded->robot, second)), "saved");
    // Saving the loaded robot again gives the first file's bytes exactly.
    EXPECT_EQ(read_bytes(second), text);
}

TEST_F(DocumentFile, SaveStoresPathsRelativeToTheTarget) {
    Robot r = new_robot("r");
    MeshId mesh = add_mesh(r, dir + "/a/b/m.stl", "solid m\n");
    r.links.at(LinkId{0}).visuals.push_back(Geom{GeomId{allocate_id(r).value()}, mesh, Pose{}, {}});
    // The current directory is needed to build the relative cases below.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);

    struct Case {
        std::string mesh_path, target, stored;
    };
    const std::vector<Case> cases = {
        {dir + "/a/b/m.stl", dir + "/a/b/r.kalder", "m.stl"},
        {dir + "/a/b/m.stl", dir + "/a/c/r.kalder", "../b/m.stl"},
        {dir + "/a/./x/../b//m.stl", dir + "/r.kalder", "a/b/m.stl"},  // normalised first
        // Bytes that are not UTF-8 in the shared directories are not stored.
        {dir + "/\xff/m.stl", dir + "/\xff/r.kalder", "m.stl"},
        {dir + "/\xff/a/m.stl", dir + "/\xff/b/r.kalder", "../a/m.stl"},
        // Paths held relative are taken against the current directory, and so is the target.
        {relative_path(dir + "/a/b/m.stl", cwd), relative_path(dir + "/a/d/r.kalder", cwd), "../b/m.stl"},
    };
    for (const auto& c : cases) {
        r.assets.at(mesh).path = c.mesh_path;
        // The target is made absolute and normalised the same way, to find where the file lands
        // and to create its directory.
        const std::string absolute_target = normalize_lexically(*path_absolute(c.target));
        std::filesystem::create_directories(parent_directory(absolute_target));
        ASSERT_EQ(message_of(save_document(r, c.target)), "saved") << c.target;
        EXPECT_NE(read_bytes(absolute_target).find("\"path\": \"" + c.stored + "\""), std::string::npos) << c.target;
        // Each save leaves no temporary file beside the target.
        for (const auto& name : entries(parent_directory(absolute_target))) EXPECT_FALSE(name.ends_with(".tmp")) << name;
    }
}

TEST_F(DocumentFile, LoadResolvesStoredPathsAgainstTheFileDirectory) {
    Robot r = new_robot("r");
    // The five stored paths are: relative, parent-relative, with "./" and "//", absolute with
    // "./", and empty. The empty path resolves to the file's directory itself.
    const std::vector<std::string> stored = {"meshes/a.stl", "../m/a.stl", "./x//y.stl", dir + "/abs/./z.stl", ""};
    for (const std::string& path : stored) r.assets[MeshId{allocate_id(r).value()}] = MeshAsset{path, 0, 1.0, {}};
    write_bytes(dir + "/data/m/a.stl", "");  // empty: matches a hash of the offset basis only
    // m2 is "../m/a.stl", which resolves to this empty file. It is the only asset that loads
    // without a problem.
    r.assets.at(MeshId{2}).content_hash = FNV1A_64_OFFSET_BASIS;
    const std::string path = dir + "/data/r/robot.kalder";
    write_document_file(path, r);

    auto loaded = load_document(path);
    ASSERT_TRUE(loaded) << message_of(loaded);
    std::vector<std::string> resolved;
    for (const auto& [_, asset] : loaded->robot.assets) resolved.push_back(asset.path);
    // Assets are listed in id order, with "." and ".." steps and doubled slashes removed.
    EXPECT_EQ(resolved, (std::vector<std::string>{dir + "/data/r/meshes/a.stl", dir + "/data/m/a.stl",
                                                  dir + "/data/r/x/y.stl", dir + "/abs/z.stl", dir + "/data/r"}));
    // Every asset is checked, used or not, in id order; the matching one adds nothing.
    const std::string missing = "No such file or directory (os error 2)";
    EXPECT_EQ(loaded->problems,
              (std::vector<AssetProblem>{AssetUnreadable{MeshId{1}, dir + "/data/r/meshes/a.stl", missing},
                                         AssetUnreadable{MeshId{3}, dir + "/data/r/x/y.stl", missing},
                                         AssetUnreadable{MeshId{4}, dir + "/abs/z.stl", missing},
                                         AssetUnreadable{MeshId{5}, dir + "/data/r", "Is a directory (os error 21)"}}));
}

TEST_F(DocumentFile, ChangedAndMissingMeshesAreReportedNotRefused) {
    const Robot original = sample_robot();
    const std::string path = dir + "/robots/r.kalder";
    ASSERT_EQ(message_of(save_document(original, path)), "saved");
    // Editing arm.stl changes its hash. Removing base.stl makes it unreadable.
    write_bytes(dir + "/meshes/arm.stl", "solid arm, edited\n");
    std::filesystem::remove(dir + "/robots/base.stl");

    auto loaded = load_document(path);
    ASSERT_TRUE(loaded) << message_of(loaded);
    // AssetChanged carries the stored hash and then the hash of the bytes on disk.
    EXPECT_EQ(loaded->problems,
              (std::vector<AssetProblem>{
                  AssetUnreadable{MeshId{1}, dir + "/robots/base.stl", "No such file or directory (os error 2)"},
                  AssetChanged{MeshId{2}, dir + "/meshes/arm.stl", fnv1a_64("solid arm\n"),
                               fnv1a_64("solid arm, edited\n")}}));
    EXPECT_EQ(loaded->robot.assets.at(MeshId{2}).content_hash, fnv1a_64("solid arm\n"));  // kept as stored
}

TEST_F(DocumentFile, LoadRefusesOtherVersionsAndMalformedFiles) {
    const std::string p = dir + "/r.kalder";
    struct Case {
        std::string text, message;
    };
    // The version is checked before the robot member is read, whatever the member order. Any
    // version other than 1 gets the same "newer" wording, 0 included. Bytes before the opening
    // brace are not skipped, an empty file fails at column 0, and a name byte that is not UTF-8
    // fails the whole stream.
    const std::vector<Case> cases = {
        {"{\"schema_version\": 2, \"robot\": {\"whatever\": [1]}}\n",
         p + ": schema version 2 is newer than the 1 this build reads"},
        {"{\"schema_version\": 0, \"robot\": null}", p + ": schema version 0 is newer than the 1 this build reads"},
        {"{\"robot\": 1, \"extra\": true, \"schema_version\": 4294967295}",
         p + ": schema version 4294967295 is newer than the 1 this build reads"},
        {"{\"robot\": 1}", p + ": missing field `schema_version` at line 1 column 12"},
        {"{\"schema_version\": 1, \"robot\": 1", p + ": EOF while parsing an object at line 1 column 32"},
        {"\xEF\xBB\xBF{\"schema_version\": 1}", p + ": expected value at line 1 column 1"},
        {"{\"schema_version\": 1}\n{}", p + ": trailing characters at line 2 column 1"},
        {"{\"schema_version\": 1, \"robot\": {\"name\": \"\xff\"}}", p + ": stream did not contain valid UTF-8"},
        {"", p + ": EOF while parsing a value at line 1 column 0"},
    };
    for (const auto& c : cases) {
        write_bytes(p, c.text);
        EXPECT_EQ(message_of(load_document(p)), c.message) << c.text;
    }
    // Version 1 is read in full: an unknown top-level member is refused.
    Robot r = new_robot("r");
    auto text = serialize_file(FileV1{SCHEMA_VERSION, r});
    ASSERT_TRUE(text);
    // The last character is removed and a new member is appended after it, followed by a fresh
    // closing brace.
    write_bytes(p, text->substr(0, text->size() - 1) + ",\n  \"extra\": 1\n}\n");
    auto refused = load_document(p);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().cause.index(), 1u);  // Json
    EXPECT_TRUE(message_of(refused).starts_with(p + ": unknown field `extra`")) << message_of(refused);
}

TEST_F(DocumentFile, LoadReportsIoErrorsWithThePathAsGiven) {
    EXPECT_EQ(message_of(load_document(dir + "/nothing.kalder")),
              dir + "/nothing.kalder: No such file or directory (os error 2)");
    // An empty path still gets its (empty) prefix before the OS message.
    EXPECT_EQ(message_of(load_document("")), ": No such file or directory (os error 2)");
    // The path is shown as given, not normalised, with bytes that are not UTF-8 replaced.
    EXPECT_EQ(message_of(load_document(dir + "/bad\xff/../r.kalder")),
              dir + "/bad\xEF\xBF\xBD/../r.kalder: No such file or directory (os error 2)");
    // The explicit length keeps the embedded NUL in the string. Such a path is refused with its
    // own message and not passed on to be opened.
    EXPECT_EQ(message_of(load_document(std::string("a\0b", 3))),
              std::string("a\0b", 3) + ": file name contained an unexpected NUL byte");
}

// Two issues are planted, a joint child that does not exist and a root that does not exist. Only
// the root issue is reported.
TEST_F(DocumentFile, LoadRefusesAnInvalidDocumentWithItsFirstIssue) {
    Robot r = sample_robot();
    r.joints.begin()->second.child = LinkId{99};
    r.root = LinkId{42};
    write_document_file(dir + "/r.kalder", r);
    auto refused = load_document(dir + "/r.kalder");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().cause.index(), 3u);  // Invalid
    EXPECT_EQ(message_of(refused), dir + "/r.kalder: root link l42 does not exist");
}

TEST_F(DocumentFile, SaveFailuresLeaveTheDiskAsItWas) {
    Robot invalid = new_robot("r");
    invalid.root = LinkId{5};
    // Validation runs before the target path is used, so an invalid robot reports its issue even
    // with an empty target. A valid robot reports the empty path instead.
    EXPECT_EQ(message_of(save_document(invalid, "")), ": root link l5 does not exist");
    EXPECT_EQ(message_of(save_document(new_robot("r"), "")), ": cannot make an empty path absolute");

    Robot empty_mesh_path = sample_robot();
    // Rebasing needs every used mesh path made absolute, so one empty path refuses the whole save.
    empty_mesh_path.assets.at(MeshId{2}).path.clear();
    EXPECT_EQ(message_of(save_document(empty_mesh_path, dir + "/r.kalder")),
              dir + "/r.kalder: cannot make an empty path absolute");

    // Rebasing would replace the invalid bytes and point the file at another mesh.
    Robot foreign_bytes = sample_robot();
    foreign_bytes.assets.at(MeshId{2}).path = dir + "/meshes/\xff.stl";
    EXPECT_EQ(message_of(save_document(foreign_bytes, dir + "/r.kalder")),
              dir + "/r.kalder: path contains invalid UTF-8 characters");

    // Missing parent directories are not created.
    EXPECT_EQ(message_of(save_document(new_robot("r"), dir + "/no/such/dir/r.kalder")),
              dir + "/no/such/dir/r.kalder: No such file or directory (os error 2)");
    EXPECT_EQ(message_of(save_document(new_robot("r"), dir + std::string("/a\0b", 4))),
              dir + std::string("/a\0b", 4) + ": file name contained an unexpected NUL byte");
    // Only the fixture's mesh directories remain: no document and no temporary file was left by
    // any failed save.
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"meshes", "robots"}));
}

TEST_F(DocumentFile, SaveReplacesTheTargetAndRefusesADirectoryLeavingNothingBehind) {
    const std::string target = dir + "/r.kalder";
    // An existing file at the target is replaced.
    write_bytes(target, "old");
    ASSERT_EQ(message_of(save_document(new_robot("r"), target)), "saved");
    EXPECT_TRUE(read_bytes(target).starts_with("{\n"));
    // The replacement leaves no temporary file beside it.
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"r.kalder"}));

    std::filesystem::create_directory(dir + "/taken.json");
    // A trailing "/", "/." or "/.." names a directory even when normalising would drop it.
    for (const std::string& name : {"/taken.json", "/taken.json/", "/fresh.kalder/", "/r.kalder/.", "/taken.json/.."}) {
        EXPECT_EQ(message_of(save_document(new_robot("r"), dir + name)), dir + name + ": Is a directory (os error 21)");
    }
    // The refused saves created nothing, left taken.json empty and left r.kalder as the first save
    // wrote it.
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"r.kalder", "taken.json"}));
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/taken.json"));
    EXPECT_TRUE(read_bytes(target).starts_with("{\n"));
}

TEST_F(DocumentFile, SaveRefusesNumbersTheFileCannotHold) {
    struct Case {
        std::function<void(Robot&)> spoil;
        std::string what;
    };
    // Each case spoils one number in a fresh sample robot. The message names where that number
    // sits, using the ids fixed by sample_robot.
    const std::vector<Case> cases = {
        {[](Robot& r) { r.assets.at(MeshId{2}).scale = kNaN; }, "scale of mesh m2"},
        {[](Robot& r) { (*r.assets.at(MeshId{1}).fix_up)[3] = kInf; }, "fix_up of mesh m1"},
        {[](Robot& r) { r.links.at(LinkId{0}).visuals[0].pose.r[0] = kNaN; }, "pose of geom g5 of link l0"},
        {[](Robot& r) { (*r.links.at(LinkId{0}).visuals[0].color)[2] = INFINITY; }, "color of geom g5 of link l0"},
        {[](Robot& r) { std::get<Meshes>(r.links.at(LinkId{6}).collision).items[0].pose.t[1] = -kInf; },
         "pose of geom g8 of link l6"},
        {[](Robot& r) { std::get<Override>(r.links.at(LinkId{6}).inertial).mass = kNaN; }, "mass of link l6"},
        {[](Robot& r) { std::get<Override>(r.links.at(LinkId{6}).inertial).com[2] = kNaN; }, "com of link l6"},
        {[](Robot& r) { std::get<Override>(r.links.at(LinkId{6}).inertial).inertia[8] = kInf; },
         "inertia of link l6"},
        {[](Robot& r) { r.links.at(LinkId{6}).inertial = Hybrid{kInf}; }, "mass of link l6"},
        {[](Robot& r) { r.links.at(LinkId{6}).inertial = Computed{kNaN}; }, "density_override of link l6"},
        {[](Robot& r) {
             // Primitives are counted from 0, so the capsule is primitive 1.
             r.links.at(LinkId{0}).collision = Primitives{{Sphere{Pose{}, 0.1}, Capsule{Pose{}, 0.1, kNaN}}};
         },
         "length of collision primitive 1 of link l0"},
        {[](Robot& r) { r.links.at(LinkId{0}).collision = Primitives{{Box{Pose{}, {1.0, kInf, 1.0}}}}; },
         "size of collision primitive 0 of link l0"},
        {[](Robot& r) {
             Cylinder c{Pose{}, 0.1, 0.2};
             c.pose.t[0] = kNaN;
             r.links.at(LinkId{0}).collision = Primitives{{c}};
         },
         "pose of collision primitive 0 of link l0"},
        {[](Robot& r) { r.joints.at(JointId{9}).limits->effort = kInf; }, "limits of joint j9"},
        {[](Robot& r) { r.joints.at(JointId{9}).dynamics.armature = kNaN; }, "dynamics of joint j9"},
        {[](Robot& r) {
             r.joints.at(JointId{9}).kind = JointKind::Fixed;  // validation skips a fixed joint's axis
             r.joints.at(JointId{9}).axis[0] = kNaN;
         },
         "axis of joint j9"},
        {[](Robot& r) { r.frames.at(FrameId{7}).pose.t[2] = kNaN; }, "pose of frame f7"},
        {[](Robot& r) { r.materials.at("steel").color[3] = NAN; }, "color of material \"steel\""},
        // Two at once: the first in file order (links before assets) is named.
        {[](Robot& r) {
             r.assets.at(MeshId{1}).scale = kInf;
             r.links.at(LinkId{6}).visuals[0].pose.t[0] = kNaN;
         },
         "pose of geom g7 of link l6"},
    };
    // The stale target lets each case show that a refused save leaves it untouched.
    const std::string target = dir + "/robots/r.kalder";
    write_bytes(target, "old");
    for (const auto& c : cases) {
        Robot r = sample_robot();
        c.spoil(r);
        auto refused = save_document(r, target);
        ASSERT_FALSE(refused) << c.what;
        EXPECT_EQ(refused.error().cause.index(), 3u);  // Invalid
        EXPECT_EQ(fmt_file_error(refused.error()), target + ": " + c.what + " is not a finite number");
        EXPECT_EQ(entries(dir + "/robots"), (std::vector<std::string>{"base.stl", "r.kalder"}));
        EXPECT_EQ(read_bytes(target), "old");
    }

    // An asset that no geom uses is not written, so its numbers do not matter.
    Robot r = sample_robot();
    r.assets.at(MeshId{3}).scale = kNaN;
    EXPECT_EQ(message_of(save_document(r, target)), "saved");
    // The unspoilt sample has no non-finite number, so every refusal above comes from its spoiled
    // value.
    EXPECT_FALSE(first_non_finite_number(sample_robot()));
}

TEST(FileErrorMessage, EachVariant) {
    // In every variant, the path prefix shows bytes that are not UTF-8 replaced.
    const std::string p = "dir/\xff.kalder";
    const std::string shown = "dir/\xEF\xBF\xBD.kalder";
    // An OS error code is shown as its system message followed by the code.
    EXPECT_EQ(fmt_file_error({p, FileIo{IoError::from_os(13)}}), shown + ": Permission denied (os error 13)");
    EXPECT_EQ(fmt_file_error({p, FileJson{"expected value at line 3 column 7"}}),
              shown + ": expected value at line 3 column 7");
    EXPECT_EQ(fmt_file_error({p, FileSchemaTooNew{7}}), shown + ": schema version 7 is newer than the 1 this build reads");
    EXPECT_EQ(fmt_file_error({p, FileInvalid{{IssueKind::ZeroAxis, "joint j4 has a zero axis"}}}),
              shown + ": joint j4 has a zero axis");
}
