/*
 * Tests reading meshes from disk. mesh_extension takes a path's extension, load_mesh picks the STL
 * or OBJ reader from it, files that are not regular are refused with system-style messages, and
 * read_stl_bytes and read_obj_bytes are swept with cut and altered inputs. Each error carries a
 * kind (Format or Io), a path, and text() of the form "path: message". Test files go to the
 * googletest temporary directory and are removed by the test that made them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "mesh/mesh_read.hpp"

using namespace kalder;

namespace {

// A path of this process's own in the temporary directory, so that test runs
// side by side do not meet.
std::string temp_path(const std::string& name) {
    // The process id in the name keeps parallel runs from sharing files.
    return testing::TempDir() + "kalder_mesh_" + std::to_string(::getpid()) + "_" + name;
}

std::string write_temp(const std::string& name, const std::string& bytes) {
    std::string path = temp_path(name);
    // The unnamed ofstream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

const std::string ONE_TRIANGLE_OBJ = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
const std::string ONE_FACET_STL =
    "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid\n";

}  // namespace

// The extension is the lowercased text after the last dot of the final name. A leading or trailing
// dot gives "", and so does a final "..". Trailing "/" and "." parts are skipped, so "dir.OBJ/.//"
// gives "obj". Invalid UTF-8 gives "", while a valid multi-byte extension is kept with only its
// ASCII letters lowered.
TEST(MeshExtension, IsTheLowercasedTextAfterTheLastDot) {
    struct Case {
        const char* path;
        const char* extension;
    } cases[] = {
        {"a.stl", "stl"},     {"/x/Part.STL", "stl"}, {"a.b.ObJ", "obj"}, {"model.tar.obj", "obj"},
        {"Part.PLY", "ply"},  {"mesh.", ""},          {".obj", ""},       {"noext", ""},
        {"/", ""},            {"", ""},               {"a.stl/..", ""},   {".", ""},
        {"./", ""},           {"x.\xff", ""},         {"a.St\xc3\xa9", "st\xc3\xa9"},
        // Trailing "/" and "." components belong to no name: the directory's name counts.
        {"dir.stl/", "stl"},  {"dir.OBJ/.//", "obj"},
    };
    for (const Case& c : cases) EXPECT_EQ(mesh_extension(c.path), c.extension) << c.path;
}

// These paths are never created, yet the error is about format and not a missing file, so the
// extension is checked before the disk is touched. The name is quoted with a leading dot, and with
// no extension, as for "noext" or "dir/.obj", only "." shows.
TEST(LoadMesh, ChoosesTheReaderByExtension) {
    std::string stl = write_temp("UPPER.STL", ONE_FACET_STL);
    std::string obj = write_temp("model.tar.obj", ONE_TRIANGLE_OBJ);
    for (const std::string& path : {stl, obj}) {
        auto mesh = load_mesh(path);
        ASSERT_TRUE(mesh) << mesh.error().text();
        EXPECT_EQ(mesh->triangle_count(), 1u);
    }
    // The extension decides, not the content.
    std::string obj_named_stl = write_temp("really_obj.stl", ONE_TRIANGLE_OBJ);
    auto wrong = load_mesh(obj_named_stl);
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().kind, MeshErrorKind::Format);

    struct Case {
        const char* path;
        const char* text;
    } unsupported[] = {
        {"Part.PLY", "Part.PLY: unsupported format \".ply\" (STL and OBJ are supported)"},
        {"dir/.obj", "dir/.obj: unsupported format \".\" (STL and OBJ are supported)"},
        {"noext", "noext: unsupported format \".\" (STL and OBJ are supported)"},
    };
    for (const Case& c : unsupported) EXPECT_EQ(load_mesh(c.path).error().text(), c.text);
    for (const std::string& path : {stl, obj, obj_named_stl}) std::remove(path.c_str());
}

// With no writer on the FIFO, a blocking read-only open would hang, so this test can only finish
// if the FIFO is refused. The directory and the missing file report the system message and error
// number instead.
TEST(LoadMesh, ReadsOnlyRegularFiles) {
    std::string fifo = temp_path("fifo.stl");
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string directory = temp_path("dir.obj");
    ::mkdir(directory.c_str(), 0700);
    std::string missing = temp_path("missing.stl");
    struct Case {
        std::string path;
        std::string text;
    } cases[] = {
        {fifo, fifo + ": Not a regular file"},
        {directory, directory + ": Is a directory (os error 21)"},
        {missing, missing + ": No such file or directory (os error 2)"},
    };
    for (const Case& c : cases) {
        auto mesh = load_mesh(c.path);
        ASSERT_FALSE(mesh) << c.path;
        EXPECT_EQ(mesh.error().kind, MeshErrorKind::Io);
        EXPECT_EQ(mesh.error().text(), c.text);
    }
    // /dev/zero is a character device that never ends, and read_stl refuses it the same way as the
    // FIFO.
    auto device = read_stl("/dev/zero");
    ASSERT_FALSE(device);
    EXPECT_EQ(device.error().text(), "/dev/zero: Not a regular file");
    ::unlink(fifo.c_str());
    ::rmdir(directory.c_str());
}

// Every prefix of a good file, and the file with any one byte replaced, is
// read into a mesh that passes the mesh checks or refused with a message.
TEST(MeshReaders, SurviveTruncatedAndCorruptedFiles) {
    // Binary STL: an 80-byte header, then the count 2 as four bytes with the low byte first. Each
    // 50-byte record is a 12-byte zero normal, nine floats for three corners and a 2-byte
    // attribute, giving 84 + 2 × 50 = 184 bytes.
    std::string binary(80, '\0');
    binary += std::string("\x02\0\0\0", 4);
    for (int record = 0; record < 2; ++record) {
        binary += std::string(12, '\0');
        for (float v : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.5f})
            binary.append(reinterpret_cast<const char*>(&v), 4);
        binary += std::string(2, '\0');
    }
    // The same binary file whose header starts with "solid", the opening of an ASCII STL.
    const std::string solid_binary = "solid" + binary.substr(5);
    // Covers texture and normal references, object and group lines, negative indices and a face
    // with four indices.
    const std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\no a\nf 1/1/1 2/1/1 3/1/1\ng b\nf -1 -2 -3 1\n";
    struct Sample {
        const char* name;
        std::string bytes;
        bool obj;
    } samples[] = {{"binary", binary, false}, {"solid binary", solid_binary, false},
                   {"ascii", ONE_FACET_STL, false}, {"obj", obj, true}};
    for (const Sample& s : samples) {
        std::vector<std::string> variants;
        // Every prefix, from empty to whole, plus each byte replaced by each of six values. For
        // the 184-byte binary that is 185 + 184 × 6 = 1289 inputs.
        for (std::size_t n = 0; n <= s.bytes.size(); ++n) variants.push_back(s.bytes.substr(0, n));
        for (std::size_t i = 0; i < s.bytes.size(); ++i)
            for (char c : {'\xff', '\0', '\n', ' ', '9', '-'}) {
                std::string changed = s.bytes;
                changed[i] = c;
                variants.push_back(changed);
            }
        for (const std::string& bytes : variants) {
            auto mesh = s.obj ? read_obj_bytes(bytes, "m") : read_stl_bytes(bytes, "m");
            // A mesh that is read must pass checked_new. A refusal must begin with the given path
            // "m: " unless its path is empty.
            if (mesh) {
                EXPECT_TRUE(checked_new(*mesh, "m")) << s.name;
            } else {
                EXPECT_TRUE(mesh.error().text().starts_with("m: ") || mesh.error().path.empty()) << s.name;
            }
        }
    }
}
