#include "export/mjcf_writer.hpp"

#include <vector>

#include "export/xml_writer.hpp"

namespace kalder {
namespace {

// Cubic meters; MuJoCo's own limit is far smaller (1e-15).
constexpr double min_solid_volume = 1e-12;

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

// `weightless` for the geoms of a body without an inertial that a moving
// body carries: MuJoCo would otherwise weigh such a body from its geoms at
// the density of water and add that to what moves. A body welded to the
// world moves nothing, so its geoms stay as they are.
void write_geom(XmlWriter& xml, std::string_view geom_class, const ExportGeom& geom, bool weightless) {
    XmlAttrs attrs{{"class", std::string(geom_class)}};
    if (const auto* mesh = std::get_if<ExportMesh>(&geom)) {
        // A visual geom takes its type from its default class.
        if (geom_class == "collision") attrs.push_back({"type", "mesh"});
        attrs.push_back({"mesh", mesh->name});
        append_pose_attrs(attrs, mesh->pose);
    } else {
        append_primitive_attrs(attrs, std::get<Primitive>(geom));
    }
    if (weightless) attrs.push_back({"mass", "0"});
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

// What a link's body holds besides its child bodies; `carried` when the
// body or one of its ancestors moves.
void write_body_content(XmlWriter& xml, const ExportModel& model, std::size_t index, bool carried) {
    const ExportLink& link = model.links.at(index);
    if (index == 0 && model.floating_base) xml.empty("freejoint", {{"name", std::string(mjcf_floating_joint_name)}});
    if (index > 0) write_joint(xml, model.joints.at(index - 1));
    if (link.inertial) write_inertial(xml, *link.inertial);
    const bool weightless = carried && !link.inertial;
    for (const ExportGeom& geom : link.visuals) write_geom(xml, "visual", geom, weightless);
    for (const ExportGeom& geom : link.collisions) write_geom(xml, "collision", geom, weightless);
}

void open_body(XmlWriter& xml, const ExportModel& model, std::size_t index, bool carried) {
    XmlAttrs attrs{{"name", model.links.at(index).name}};
    if (index > 0) append_pose_attrs(attrs, model.joints.at(index - 1).origin);
    xml.open("body", attrs);
    write_body_content(xml, model, index, carried);
}

// A root link named as MuJoCo's world body that does not float is that
// body: its geoms go straight into the worldbody, which holds no inertial
// (nor needs one: the world does not move).
bool root_is_world(const ExportModel& model) {
    return model.links.at(0).name == mjcf_world_name && !model.floating_base;
}

void write_world_root(XmlWriter& xml, const ExportModel& model) {
    const ExportLink& root = model.links.at(0);
    if (root.inertial) xml.comment("link world is the world body: its inertial is not written");
    for (const ExportGeom& geom : root.visuals) write_geom(xml, "visual", geom, false);
    for (const ExportGeom& geom : root.collisions) write_geom(xml, "collision", geom, false);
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
        bool carried;
    };
    const bool world = root_is_world(model);
    std::vector<Open> open{{0, 0, model.floating_base}};
    if (world)
        write_world_root(xml, model);
    else
        open_body(xml, model, 0, model.floating_base);
    while (!open.empty()) {
        Open& top = open.back();
        if (top.next_child < children[top.link].size()) {
            const std::size_t child = children[top.link][top.next_child++];
            const bool carried = top.carried || model.joints.at(child - 1).kind != JointKind::Fixed;
            open_body(xml, model, child, carried);
            open.push_back({child, 0, carried});
        } else {
            if (top.link != 0 || !world) xml.close("body");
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

// MuJoCo weighs every mesh asset as a solid and refuses one that encloses
// no volume (a flat sheet, a mesh turned inside out) unless it is weighed
// as a shell. The bodies carry their own inertials, so only the mesh's
// acceptance depends on this. The volume is taken about the mean vertex, as
// an open mesh's volume depends on the point it is taken about.
bool encloses_volume(const TriMesh& mesh) {
    if (mesh.positions.empty()) return false;
    Vec3 centre{};
    for (const Vec3& p : mesh.positions) {
        for (int k = 0; k < 3; ++k) centre[k] += p[k];
    }
    for (double& c : centre) c /= static_cast<double>(mesh.positions.size());
    double six_volume = 0.0;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec3& a = mesh.positions[mesh.indices[i]];
        const Vec3& b = mesh.positions[mesh.indices[i + 1]];
        const Vec3& c = mesh.positions[mesh.indices[i + 2]];
        const Vec3 u{a[0] - centre[0], a[1] - centre[1], a[2] - centre[2]};
        const Vec3 v{b[0] - centre[0], b[1] - centre[1], b[2] - centre[2]};
        const Vec3 w{c[0] - centre[0], c[1] - centre[1], c[2] - centre[2]};
        six_volume += u[0] * (v[1] * w[2] - v[2] * w[1]) + u[1] * (v[2] * w[0] - v[0] * w[2]) +
                      u[2] * (v[0] * w[1] - v[1] * w[0]);
    }
    return six_volume / 6.0 > min_solid_volume;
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
        for (const auto& [name, mesh] : model.meshes) {
            XmlAttrs attrs{{"name", name}, {"file", name + ".stl"}};
            if (!encloses_volume(*mesh)) attrs.push_back({"inertia", "shell"});
            xml.empty("mesh", attrs);
        }
        xml.close("asset");
    }
    xml.open("worldbody");
    if (!model.links.empty()) write_bodies(xml, model);
    xml.close("worldbody");
    xml.close("mujoco");
    return xml.take();
}

}  // namespace kalder
