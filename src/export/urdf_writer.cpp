/*
 * Writes the URDF file from an ExportModel: every link with its inertial, visual and collision
 * elements, then every joint, in model order. Mesh geoms point at meshes/<name>.stl through
 * urdf_mesh_filename, which gives a package, relative or absolute path depending on MeshPaths.
 * check_urdf_mesh_filenames tests those same paths as XML text.
 */
#include "export/urdf_writer.hpp"

#include "core/json/json_messages.hpp"
#include "core/paths.hpp"
#include "core/rpy.hpp"
#include "export/xml_writer.hpp"

namespace kalder {
namespace {

// URDF takes a rotation as roll, pitch and yaw, so the quaternion is converted; both attributes
// are written even for the identity.
XmlAttrs origin_attrs(const Pose& pose) { return {{"xyz", fmt_vec3(pose.t)}, {"rpy", fmt_vec3(rpy_from_quat(pose.r))}}; }

std::string_view kind_text(JointKind kind) {
    switch (kind) {
        case JointKind::Fixed: return "fixed";
        case JointKind::Revolute: return "revolute";
        case JointKind::Continuous: return "continuous";
        case JointKind::Prismatic: return "prismatic";
    }
    // Reached only by a value outside the four enumerators.
    return "fixed";
}

void write_shape(XmlWriter& xml, const Primitive& primitive) {
    struct Shape {
        XmlWriter& xml;
        // URDF box sizes are full extents, unlike the halved MJCF ones.
        void operator()(const Box& b) const { xml.empty("box", {{"size", fmt_vec3(b.size)}}); }
        void operator()(const Cylinder& c) const {
            xml.empty("cylinder", {{"radius", fmt_num(c.radius)}, {"length", fmt_num(c.length)}});
        }
        void operator()(const Sphere& s) const { xml.empty("sphere", {{"radius", fmt_num(s.radius)}}); }
        void operator()(const Capsule& c) const {
            // Keeps the capsule's radius and full length.
            xml.empty("cylinder", {{"radius", fmt_num(c.radius)}, {"length", fmt_num(c.length)}});
        }
    };
    std::visit(Shape{xml}, primitive);
}

void write_geom(XmlWriter& xml, std::string_view element, const ExportGeom& geom, const MeshPaths& mesh_paths,
                std::string_view dir) {
    xml.open(element);
    if (const auto* mesh = std::get_if<ExportMesh>(&geom)) {
        xml.empty("origin", origin_attrs(mesh->pose));
        xml.open("geometry");
        // No scale: the mesh files are in meters already.
        xml.empty("mesh", {{"filename", urdf_mesh_filename(mesh->name, mesh_paths, dir)}});
    } else {
        const Primitive& primitive = std::get<Primitive>(geom);
        if (std::holds_alternative<Capsule>(primitive)) {
            xml.comment("capsule written as a cylinder: URDF has no capsule");
        }
        // Every primitive alternative has a pose, so one generic lambda reads it.
        xml.empty("origin", origin_attrs(std::visit([](const auto& p) { return p.pose; }, primitive)));
        xml.open("geometry");
        write_shape(xml, primitive);
    }
    // Both branches leave geometry open; it and the element are closed here.
    xml.close("geometry");
    xml.close(element);
}

void write_inertial(XmlWriter& xml, const MassProperties& mp) {
    const Inertia& i = mp.inertia;
    xml.open("inertial");
    // The tensor is given along the link frame's axes, so the inertial origin has no rotation.
    xml.empty("origin", {{"xyz", fmt_vec3(mp.com)}, {"rpy", "0 0 0"}});
    xml.empty("mass", {{"value", fmt_num(mp.mass)}});
    // The off-diagonal terms are read below the diagonal.
    xml.empty("inertia", {{"ixx", fmt_num(i[0])},
                          {"ixy", fmt_num(i[3])},
                          {"ixz", fmt_num(i[6])},
                          {"iyy", fmt_num(i[4])},
                          {"iyz", fmt_num(i[7])},
                          {"izz", fmt_num(i[8])}});
    xml.close("inertial");
}

void write_link(XmlWriter& xml, const ExportLink& link, const MeshPaths& mesh_paths, std::string_view dir) {
    xml.open("link", {{"name", link.name}});
    // The inertial comes first, then the visuals, then the collisions, each in the link's own
    // order.
    if (link.inertial) write_inertial(xml, *link.inertial);
    for (const ExportGeom& geom : link.visuals) write_geom(xml, "visual", geom, mesh_paths, dir);
    for (const ExportGeom& geom : link.collisions) write_geom(xml, "collision", geom, mesh_paths, dir);
    xml.close("link");
}

void write_joint(XmlWriter& xml, const ExportModel& model, const ExportJoint& joint) {
    xml.open("joint", {{"name", joint.name}, {"type", std::string(kind_text(joint.kind))}});
    xml.empty("origin", origin_attrs(joint.origin));
    xml.empty("parent", {{"link", model.links.at(joint.parent).name}});
    xml.empty("child", {{"link", model.links.at(joint.child).name}});
    // Fixed joints get no axis; every other kind writes the axis as stored.
    if (joint.kind != JointKind::Fixed) xml.empty("axis", {{"xyz", fmt_vec3(joint.axis)}});
    if (const auto& l = joint.limits) {
        xml.empty("limit", {{"lower", fmt_num(l->lower)},
                            {"upper", fmt_num(l->upper)},
                            {"effort", fmt_num(l->effort)},
                            {"velocity", fmt_num(l->velocity)}});
    }
    const Dynamics& d = joint.dynamics;
    // Both values are written when either one is nonzero.
    if (d.damping != 0.0 || d.friction != 0.0) {
        xml.empty("dynamics", {{"damping", fmt_num(d.damping)}, {"friction", fmt_num(d.friction)}});
    }
    if (d.armature != 0.0) {
        xml.comment("joint " + joint.name + ": armature " + fmt_num(d.armature) + " is an MJCF property; not written");
    }
    xml.close("joint");
}

}  // namespace

std::string urdf_mesh_filename(std::string_view name, const MeshPaths& mesh_paths, std::string_view dir) {
    std::string relative = "meshes/" + std::string(name) + ".stl";
    if (const auto* package = std::get_if<PackageMeshPaths>(&mesh_paths)) {
        return "package://" + package->name + "/" + relative;
    }
    if (std::holds_alternative<RelativeMeshPaths>(mesh_paths)) return relative;
    // Absolute mode joins dir and the relative path, makes the result absolute and normalizes it
    // lexically.
    const std::string joined = join_path(dir, relative);
    auto absolute = path_absolute(joined);
    if (!absolute) return lossy_utf8(joined);  // no current directory: left relative
    return lossy_utf8(normalize_lexically(*absolute));
}

std::expected<void, std::string> check_urdf_mesh_filenames(const ExportModel& model, const MeshPaths& mesh_paths,
                                                           std::string_view dir) {
    for (const auto& [name, mesh] : model.meshes) {
        const std::string filename = urdf_mesh_filename(name, mesh_paths, dir);
        // Stops at the first mesh whose file name fails, so only that one is reported.
        if (!is_xml_text(filename)) return std::unexpected("mesh path " + quoted_escaped(filename) + " cannot be written in XML");
    }
    return {};
}

std::string write_urdf(const ExportModel& model, const MeshPaths& mesh_paths, std::string_view dir) {
    XmlWriter xml;
    xml.open("robot", {{"name", model.name}});
    xml.comment(generator_comment);
    // All links are written first, then all joints; each joint names its links by looking up its
    // indices in model.links.
    for (const ExportLink& link : model.links) write_link(xml, link, mesh_paths, dir);
    for (const ExportJoint& joint : model.joints) write_joint(xml, model, joint);
    xml.close("robot");
    return xml.take();
}

}  // namespace kalder
