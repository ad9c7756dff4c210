/*
 * Checks the exact text that message() gives for each InertialError and ExportError variant, and
 * that two ExportError values are equal only when both variant and fields match. Each message test
 * is a table of an error and its expected string, run in one loop, so a new variant needs only a
 * new row. InertialRefused wraps an InertialError, so its message is the link prefix followed by
 * the inner error's own message.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "export/export_error.hpp"
#include "test_support.hpp"

using namespace kalder;
using namespace kalder::testing;

namespace {
using IE = InertialError;
using EE = ExportError;
}  // namespace

// Numbers follow two formats: a mass prints in shortest form with no exponent (-1e21 is spelled
// out in full, -inf as text), while principal moments print with three decimals, NaN as "NaN".
TEST(InertialError, Messages) {
    struct Case {
        InertialError error;
        std::string expected;
    };
    const Case cases[] = {
        {{IE::NoDensity{}}, "no material and no density override"},
        {{IE::MissingMaterial{"unobtainium"}}, "unknown material \"unobtainium\""},
        {{IE::MeshNotLoaded{GeomId{7}, MeshId{3}}}, "geom g7: mesh m3 is not loaded"},
        {{IE::MeshNotClosed{GeomId{12}}}, "geom g12: the mesh is not closed, so its mass properties are meaningless"},
        {{IE::NoVolume{}}, "the geoms enclose no volume to scale to the mass"},
        {{IE::NonPositiveMass{0.0}}, "mass 0 is not positive"},
        {{IE::NonPositiveMass{-2.5}}, "mass -2.5 is not positive"},
        {{IE::NonPositiveMass{-1e21}}, "mass -1000000000000000000000 is not positive"},
        {{IE::NonPositiveMass{-kInf}}, "mass -inf is not positive"},
        {{IE::NonFinite{}}, "the inertial has a non-finite value"},
        {{IE::NotSymmetric{}}, "the inertia tensor is not symmetric"},
        {{IE::NotPositiveDefinite{{kNaN, -kInf, 1234.5678}}},
         "the inertia tensor is not positive-definite (principal moments NaN, -inf, 1234.568)"},
        {{IE::TriangleInequality{{0.0, 1.25, 1e20}}},
         "the principal moments 0.000, 1.250, 100000000000000000000.000 violate the triangle inequality "
         "(I1 + I2 \xE2\x89\xA5 I3)"},
    };
    // A failing row reports its actual and expected strings; the loop goes on through the rest of
    // the rows.
    for (const Case& c : cases) EXPECT_EQ(c.error.message(), c.expected);
}

TEST(ExportError, Messages) {
    struct Case {
        ExportError error;
        std::string expected;
    };
    // Validation passes the issue's text through unchanged. MeshLoad and MeshHull put "mesh " and
    // the path first. A path byte that is not UTF-8 is not copied through raw but is replaced by a
    // fixed three-byte sequence.
    const Case cases[] = {
        {{EE::Validation{{IssueKind::ZeroAxis, "joint j4 has a zero axis"}}}, "joint j4 has a zero axis"},
        {{EE::InertialRefused{"forearm", LinkId{3}, {IE::MeshNotClosed{GeomId{5}}}}},
         "link \"forearm\": geom g5: the mesh is not closed, so its mass properties are meaningless"},
        {{EE::NoMass{"wrist", LinkId{9}}},
         "link \"wrist\" moves but has no mass (add a mesh, a material, or an override)"},
        // The reader's message begins with the path again.
        {{EE::MeshLoad{"/cad/arm.stl", "/cad/arm.stl: No such file or directory (os error 2)", MeshId{1}}},
         "mesh /cad/arm.stl: /cad/arm.stl: No such file or directory (os error 2)"},
        {{EE::MeshHull{"/cad/\xFF.stl", "no convex hull: all points are coplanar", MeshId{2}}},
         "mesh /cad/\xEF\xBF\xBD.stl: no convex hull: all points are coplanar"},
        {{EE::Unsupported{"gripper", LinkId{4}, "convex decomposition"}},
         "link \"gripper\": convex decomposition is not supported yet"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.error.message(), c.expected);
}

// Equality looks at the variant and at every field, including a nested InertialError.
TEST(ExportError, EqualWhenVariantAndEveryFieldAgree) {
    const EE hull{EE::MeshHull{"/a.stl", "no convex hull: flat", MeshId{2}}};
    EXPECT_EQ(hull, (EE{EE::MeshHull{"/a.stl", "no convex hull: flat", MeshId{2}}}));
    // Only the mesh id differs here, and that alone makes the two errors unequal.
    EXPECT_NE(hull, (EE{EE::MeshHull{"/a.stl", "no convex hull: flat", MeshId{3}}}));
    // Same text, other variant.
    EXPECT_NE(hull, (EE{EE::MeshLoad{"/a.stl", "no convex hull: flat", MeshId{2}}}));
    // Nested errors are compared by value: the same link with inner masses 1 and 2 gives two
    // errors that are not equal.
    EXPECT_NE((EE{EE::InertialRefused{"a", LinkId{1}, {IE::NonPositiveMass{1}}}}),
              (EE{EE::InertialRefused{"a", LinkId{1}, {IE::NonPositiveMass{2}}}}));
}
