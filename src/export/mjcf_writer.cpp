#include "export/mjcf_writer.hpp"

#include <vector>

#include "export/xml_writer.hpp"

namespace kalder {
namespace {

bool is_zero(const Vec3& v) { return v[0] == 0.0 && v[1] == 0.0 && v[2] == 0.0; }

// `pos` and `quat`, each only when it is not the identity as written.
void append_pose_attrs(XmlAttrs& attrs, const Pose& pose) {
    if (!is_zero(pose.t)) attrs.push_back({"pos", fmt_vec3(pose.t)});
    std::string quat = fmt_quat_wxyz(pose.r);
    if (quat != "1 0 0 0") attrs.push_back({"quat", std::move(quat)});
}

std::string two_numbers(double a, double b) { return fmt_num(a) + ' ' + fmt_num(b); }

// MJCF sizes are half extents and half lengths.
void append_primitive_attrs(XmlAttrs& attrs, const Primitive& primitive) {
    struct Attrs {
        XmlAttrs& attrs;
        void operator()(const Box& b) const {
            attrs.push_back({"type", "box"});
            attrs.push_back({"size", fmt_vec3({b.size[0] * 0.5, b.size[1] * 0.5, b.size[2] * 0.5})});
            append_pose_attrs(attrs, b.pose);
        }
        void operator()(const Cylinder& c) const {
            attrs.push_back({"type", "cylinder"});
            attrs.push_back({"size", two_numbers(c.radius, c.length * 0.5)});
            append_pose_attrs(attrs, c.pose);
        }
        void operator()(const Sphere& s) const {
            attrs.push_back({"type", "sphere"});
            attrs.push_back({"size", fmt_num(s.radius)});
            append_pose_attrs(attrs, s.pose);
        }
        void operator()(const Capsule& c) const {
            attrs.push_back({"type", "capsule"});
            attrs.push_back({"size", two_numbers(c.radius, c.length * 0.5)});
            append_pose_attrs(attrs, c.pose);
        }
    };
    std::visit(Attrs{attrs}, primitive);
}

void write_geom(XmlWriter& xml, std::string_view geom_class, const ExportGeom& geom) {
    XmlAttrs attrs{{"class", std::string(geom_class)}};
    if (const auto* mesh = std::get_if<ExportMesh>(&geom)) {
        // A visual geom takes its type from its default class.
        if (geom_class == "collision") attrs.push_back({"type", "mesh"});
        attrs.push_back({"mesh", mesh->name});
        append_pose_attrs(attrs, mesh->pose);
    } else {
        append_primitive_attrs(attrs, std::get<Primitive>(geom));
    }
    xml.empty("geom", attrs);
}

void write_joint(XmlWriter& xml, const ExportJoint& joint) {
    if (joint.kind == JointKind::Fixed) return;  // the child body is welded to its parent
    XmlAttrs attrs{{"name", joint.name},
                   {"type", joint.kind == JointKind::Prismatic ? "slide" : "hinge"},
                   {"axis", fmt_vec3(joint.axis)}};
    if (joint.limits) attrs.push_back({"range", two_numbers(joint.limits->lower, joint.limits->upper)});
    if (joint.dynamics.damping != 0.0) attrs.push_back({"damping", fmt_num(joint.dynamics.damping)});
    if (joint.dynamics.friction != 0.0) attrs.push_back({"frictionloss", fmt_num(joint.dynamics.friction)});
    if (joint.dynamics.armature != 0.0) attrs.push_back({"armature", fmt_num(joint.dynamics.armature)});
    xml.empty("joint", attrs);
    if (joint.limits) {
        xml.comment("joint " + joint.name + ": effort " + fmt_num(joint.limits->effort) + " velocity " +
                    fmt_num(joint.limits->velocity) + " need an <actuator>; not written");
    }
}

void write_inertial(XmlWriter& xml, const MassProperties& mp) {
    const Inertia& i = mp.inertia;
    // ixx iyy izz ixy ixz iyz, the off-diagonal terms read below the diagonal.
    std::string full = fmt_num(i[0]) + ' ' + fmt_num(i[4]) + ' ' + fmt_num(i[8]) + ' ' + fmt_num(i[3]) + ' ' +
                       fmt_num(i[6]) + ' ' + fmt_num(i[7]);
    xml.empty("inertial", {{"pos", fmt_vec3(mp.com)}, {"mass", fmt_num(mp.mass)}, {"fullinertia", std::move(full)}});
}

// The start of a link's body with everything in it but its child bodies.
void open_body(XmlWriter& xml, const ExportModel& model, std::size_t index) {
    const ExportLink& link = model.links.at(index);
    const ExportJoint* parent_joint = index == 0 ? nullptr : &model.joints.at(index - 1);
    XmlAttrs attrs{{"name", link.name}};
    if (parent_joint) append_pose_attrs(attrs, parent_joint->origin);
    xml.open("body", attrs);
    if (index == 0 && model.floating_base) xml.empty("freejoint", {{"name", "root"}});
    if (parent_joint) write_joint(xml, *parent_joint);
    if (link.inertial) write_inertial(xml, *link.inertial);
    for (const ExportGeom& geom : link.visuals) write_geom(xml, "visual", geom);
    for (const ExportGeom& geom : link.collisions) write_geom(xml, "collision", geom);
}

// The bodies nested along the joint tree, children in joint order; walked
// with a stack of its own so that a long chain of links cannot exhaust the
// call stack.
void write_bodies(XmlWriter& xml, const ExportModel& model) {
    std::vector<std::vector<std::size_t>> children(model.links.size());
    for (const ExportJoint& joint : model.joints) children.at(joint.parent).push_back(joint.child);
    struct Open {
        std::size_t link;
        std::size_t next_child;
    };
    std::vector<Open> open{{0, 0}};
    open_body(xml, model, 0);
    while (!open.empty()) {
        Open& top = open.back();
        if (top.next_child < children[top.link].size()) {
            const std::size_t child = children[top.link][top.next_child++];
            open_body(xml, model, child);
            open.push_back({child, 0});
        } else {
            xml.close("body");
            open.pop_back();
        }
    }
}

void write_defaults(XmlWriter& xml) {
    xml.open("default");
    xml.open("default", {{"class", "visual"}});
    xml.empty("geom", {{"type", "mesh"}, {"contype", "0"}, {"conaffinity", "0"}, {"group", "2"}});
    xml.close("default");
    xml.open("default", {{"class", "collision"}});
    xml.empty("geom", {{"group", "3"}, {"rgba", "0.9 0.4 0.1 0.25"}});
    xml.close("default");
    xml.close("default");
}

}  // namespace

std::string write_mjcf(const ExportModel& model) {
    XmlWriter xml;
    xml.open("mujoco", {{"model", model.name}});
    xml.comment(generator_comment);
    xml.empty("compiler", {{"angle", "radian"}, {"meshdir", "meshes"}, {"autolimits", "true"}});
    write_defaults(xml);
    if (!model.meshes.empty()) {
        xml.open("asset");
        for (const auto& [name, mesh] : model.meshes) xml.empty("mesh", {{"name", name}, {"file", name + ".stl"}});
        xml.close("asset");
    }
    xml.open("worldbody");
    if (!model.links.empty()) write_bodies(xml, model);
    xml.close("worldbody");
    xml.close("mujoco");
    return xml.take();
}

}  // namespace kalder
