/*
 * Checks that the text forms of the export format and mesh path options parse to their values, and
 * that any other text is refused with a message that names the option, quotes the input and lists
 * the accepted forms.
 */
#include <gtest/gtest.h>

#include "export/export_options.hpp"

using namespace kalder;

TEST(ExportOptions, FormatTexts) {
    EXPECT_EQ(parse_export_format("mjcf"), ExportFormat::Mjcf);
    EXPECT_EQ(parse_export_format("urdf"), ExportFormat::Urdf);
    EXPECT_EQ(parse_export_format("both"), ExportFormat::Both);
    // Matching is case-sensitive.
    EXPECT_EQ(parse_export_format("MJCF").error(), R"(format: "MJCF" is not "mjcf", "urdf" or "both")");
    EXPECT_EQ(parse_export_format("a\"b\\\n\x01").error(),
              R"(format: "a\"b\\\n\u{1}" is not "mjcf", "urdf" or "both")");
}

TEST(ExportOptions, MeshPathTexts) {
    EXPECT_EQ(parse_mesh_paths("relative"), MeshPaths{RelativeMeshPaths{}});
    EXPECT_EQ(parse_mesh_paths("absolute"), MeshPaths{AbsoluteMeshPaths{}});
    EXPECT_EQ(parse_mesh_paths("package://robot_pkg"), MeshPaths{PackageMeshPaths{"robot_pkg"}});
    // Everything after the prefix becomes the package name, slashes included.
    EXPECT_EQ(parse_mesh_paths("package://a/b"), MeshPaths{PackageMeshPaths{"a/b"}});
    // A package URL needs a non-empty name. The bad text is quoted as given in each message.
    for (const char* bad : {"package://", "Relative", "", "package:/x"}) {
        EXPECT_EQ(parse_mesh_paths(bad).error(), "mesh_paths: \"" + std::string(bad) +
                                                     "\" is not \"relative\", \"absolute\" or \"package://<name>\"");
    }
}
