#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/document_json.hpp"

using namespace kalder;

namespace {

Pose pose_at(double x, double y, double z) {
    Pose p;
    p.t = {x, y, z};
    p.r = {0.0, 0.0, 0.38268343236508978, 0.92387953251128674};
    return p;
}

// A document that exercises every record, every variant and every optional
// field both present and absent.
Robot rich_robot() {
    Robot r = new_robot("arm \"mk2\"\n\u00e9");
    r.links.at(LinkId{0}).material = "aluminium";
    r.links.at(LinkId{0}).visuals.push_back(Geom{GeomId{20}, MeshId{1}, pose_at(0.1, 0, 0), Rgba{1.0f, 0.5f, 0.25f, 1.0f}});
    r.links.at(LinkId{0}).visuals.push_back(Geom{GeomId{21}, MeshId{1}, Pose{}, std::nullopt});

    Link upper{.name = "upper"};
    upper.collision = Primitives{{Box{pose_at(0, 0, 0.5), {0.1, 0.2, 1e-7}}, Cylinder{Pose{}, 0.05, 1.5},
                                  Sphere{pose_at(-1, 2, 3), 0.5}, Capsule{Pose{}, 0.02, 0.3}}};
    upper.inertial = Override{2.5, {0.0, 0.0, 0.25}, {1e-3, 0, 0, 0, 2e-3, 0, 0, 0, 3e16}};
    r.links.emplace(LinkId{2}, upper);

    Link lower{.name = "lower"};
    lower.collision = Meshes{{Geom{GeomId{22}, MeshId{10}, pose_at(0, 0, -0.1), std::nullopt}}};
    lower.inertial = Hybrid{0.75};
    lower.material = "PLA";
    r.links.emplace(LinkId{10}, lower);

    Link tool{.name = "tool"};
    tool.collision = ConvexDecomposition{4294967295u};
    tool.inertial = Computed{1250.5};
    r.links.emplace(LinkId{11}, tool);

    Link hull{.name = "hull"};
    hull.collision = ConvexHull{};
    r.links.emplace(LinkId{12}, hull);
    Link bare{.name = "bare"};
    bare.collision = NoCollision{};
    r.links.emplace(LinkId{13}, bare);
    Link empty{.name = "empty"};
    empty.collision = Primitives{};
    r.links.emplace(LinkId{16}, empty);

    Joint shoulder{.name = "shoulder", .kind = JointKind::Revolute, .parent = LinkId{0}, .child = LinkId{2}};
    shoulder.origin = pose_at(0, 0, 0.1);
    shoulder.axis = {0.0, 1.0, 0.0};
    shoulder.limits = Limits{-3.14159, 3.14159, 12.5, 1e-6};
    shoulder.dynamics = Dynamics{0.1, 0.0, -0.0};
    r.joints.emplace(JointId{3}, shoulder);
    r.joints.emplace(JointId{4}, Joint{.name = "elbow", .kind = JointKind::Continuous, .parent = LinkId{2}, .child = LinkId{10}});
    r.joints.emplace(JointId{5}, Joint{.name = "slide", .kind = JointKind::Prismatic, .parent = LinkId{10}, .child = LinkId{11},
                                       .limits = Limits{0, 0.25, 100, 0.5}});
    r.joints.emplace(JointId{14}, Joint{.name = "fixed", .kind = JointKind::Fixed, .parent = LinkId{0}, .child = LinkId{12}});
    r.joints.emplace(JointId{15}, Joint{.name = "fixed2", .kind = JointKind::Fixed, .parent = LinkId{0}, .child = LinkId{13}});

    r.frames.emplace(FrameId{7}, Frame{"tcp", LinkId{11}, pose_at(0, 0, 0.05)});
    r.frames.emplace(FrameId{2}, Frame{"cam", LinkId{2}, Pose{}});

    r.assets.emplace(MeshId{1}, MeshAsset{"/meshes/base.stl", 0xcbf29ce484222325ull, 0.001, std::nullopt});
    r.assets.emplace(MeshId{10}, MeshAsset{"../lower arm.obj", 18446744073709551615ull, 1.0, Quat{0.70710678118654757, 0, 0, 0.70710678118654757}});
    r.materials.emplace("Zinc \\ alloy", Material{7135.0, Rgba{0.5f, 0.5f, 0.55f, 0.125f}});
    r.next_id = 23;
    return r;
}

}  // namespace

TEST(DocumentJson, RichDocumentRoundTripsByteForByte) {
    FileV1 file{1, rich_robot()};
    auto text = serialize_file(file);
    ASSERT_TRUE(text) << text.error();
    auto back = read_file_v1(*text);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(back->schema_version, 1u);
    EXPECT_TRUE(back->robot == file.robot);
    auto again = serialize_file(*back);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *text);

    auto header = read_header(*text);
    ASSERT_TRUE(header) << header.error().to_string();
    EXPECT_EQ(*header, 1u);
}

TEST(DocumentJson, EnvelopeTextMatchesFileTextAndReadsBack) {
    Envelope envelope{1, rich_robot()};
    auto text = document_to_json_text(envelope);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, *serialize_file(FileV1{1, rich_robot()}));
    auto back = document_from_json_text(*text);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_TRUE(back->robot == envelope.robot);
}
