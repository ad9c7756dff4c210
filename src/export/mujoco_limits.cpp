/*
 * Checks an export model against limits MuJoCo applies when it loads an MJCF file, using the
 * numbers the file will hold. as_written sends a value through fmt_num and back, so the inertial
 * and primitive checks judge the written text rather than the double in memory. The mesh check
 * gives at most one reason per mesh, and the primitive check gives one per bad size.
 */
#include "export/mujoco_limits.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <string_view>

#include "base/overloaded.hpp"
#include "core/inertial_check.hpp"
#include "core/json/json_number.hpp"
#include "export/xml_writer.hpp"

namespace kalder {
namespace {

// MuJoCo's limits on a body's inertial: a moving body's mass at least
// 1e-15, every principal moment at least 1e-14, and the moments A + B >= C
// with no tolerance.
constexpr double mujoco_min_mass = 1e-15;
constexpr double mujoco_min_moment = 1e-14;

// Formats the value as the writers do and parses it back; if parsing fails, the result stays 0.0,
// and that value fails the checks below.
double as_written(double value) {
    const std::string text = fmt_num(value);
    double read = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), read);
    return read;
}

// The most triangles MuJoCo's STL reader takes from one file.
constexpr std::uint64_t mujoco_max_stl_triangles = 200000;
// Points closer than this share of the mesh's size to one plane count as
// lying in it.
constexpr double flatness = 1e-9;

// Whether every coordinate stays finite in the file's 32-bit floats.
bool has_finite_points(const TriMesh& mesh) {
    // NaN fails every <= comparison, so it counts as not finite, as does an infinity or a value
    // such as 4e38 beyond float range.
    constexpr double largest = std::numeric_limits<float>::max();
    return std::ranges::all_of(mesh.positions, [](const Vec3& p) {
        return std::fabs(p[0]) <= largest && std::fabs(p[1]) <= largest && std::fabs(p[2]) <= largest;
    });
}

// Points are compared by exact equality; the list stops at four entries, so each point costs at
// most four comparisons.
bool has_four_distinct_points(const TriMesh& mesh) {
    std::vector<Vec3> distinct;
    for (const Vec3& p : mesh.positions) {
        if (std::find(distinct.begin(), distinct.end(), p) == distinct.end()) distinct.push_back(p);
        if (distinct.size() == 4) return true;
    }
    return false;
}

// Whether every point lies in one plane: the spread of the points along
// their thinnest direction (the least eigenvalue of their covariance) is
// negligible against their extent.
bool is_flat(const TriMesh& mesh) {
    // This runs only after the four-point check, so n is at least four.
    const double n = static_cast<double>(mesh.positions.size());
    Vec3 mean{};
    for (const Vec3& p : mesh.positions) {
        for (int k = 0; k < 3; ++k) mean[k] += p[k] / n;
    }
    Inertia covariance{};
    // extent is the largest offset from the mean on any axis: points at x = 0 and x = 2 give mean
    // 1 and extent 1.
    double extent = 0.0;
    for (const Vec3& p : mesh.positions) {
        const Vec3 d{p[0] - mean[0], p[1] - mean[1], p[2] - mean[2]};
        for (int r = 0; r < 3; ++r) {
            extent = std::max(extent, std::fabs(d[r]));
            for (int c = 0; c < 3; ++c) covariance[3 * r + c] += d[r] * d[c] / n;
        }
    }
    // Variance is a squared length, so the tolerance is squared too: with extent 1 the least
    // eigenvalue must exceed 1e-18. A NaN eigenvalue fails the > test and counts as flat.
    const double thinnest = principal_moments(covariance)[0];
    return !(thinnest > (flatness * extent) * (flatness * extent));
}

}  // namespace

std::optional<std::string> mujoco_inertial_refusal(const MassProperties& body, bool moves) {
    const double mass = as_written(body.mass);
    // Mass is checked only for a moving body.
    if (moves && mass < mujoco_min_mass) {
        return "mass " + plain_f64_text(body.mass) + ", written " + fmt_num(body.mass) +
               ", is below MuJoCo's least mass of a moving body (1e-15)";
    }
    Inertia inertia{};
    // Each entry is rounded as written, since MuJoCo sees only the written tensor.
    for (std::size_t i = 0; i < inertia.size(); ++i) inertia[i] = as_written(body.inertia[i]);
    // a is the smallest moment and c the largest; only the first failing test is reported.
    const auto [a, b, c] = principal_moments(inertia);
    const std::string moments = plain_f64_text(a) + ", " + plain_f64_text(b) + ", " + plain_f64_text(c);
    if (a < mujoco_min_moment) {
        return "principal moments " + moments + " as written: MuJoCo needs each to be at least 1e-14";
    }
    if (a + b < c) return "principal moments " + moments + " as written: MuJoCo needs A + B >= C exactly";
    return std::nullopt;
}

void add_mujoco_primitive_refusals(LinkId id, const std::string& link, const std::vector<ExportGeom>& collisions,
                                   std::vector<ExportError>& reasons) {
    // NaN, zero and negative values all fail the > 0 test; each failing size adds its own reason,
    // so a box with three bad sides adds three.
    auto check = [&](std::string_view shape, std::string_view what, double value) {
        if (as_written(value) > 0.0) return;
        reasons.push_back({ExportError::MjcfRefused{
            link, id,
            "the " + std::string(shape) + " collision's " + std::string(what) + " " + plain_f64_text(value) +
                " is written as " + fmt_num(value) + ", and MuJoCo needs every size to be positive"}});
    };
    for (const ExportGeom& geom : collisions) {
        const auto* primitive = std::get_if<Primitive>(&geom);
        if (!primitive) continue;
        std::visit(Overloaded{
                       [&](const Box& b) {
                           // Halved like the MJCF writer's box size, so the check sees the half
                           // extents the file holds.
                           for (double extent : b.size) check("box", "half size", extent * 0.5);
                       },
                       [&](const Cylinder& c) {
                           check("cylinder", "radius", c.radius);
                           check("cylinder", "half length", c.length * 0.5);
                       },
                       [&](const Sphere& s) { check("sphere", "radius", s.radius); },
                       [&](const Capsule& c) {
                           check("capsule", "radius", c.radius);
                           check("capsule", "half length", c.length * 0.5);
                       },
                   },
                   *primitive);
    }
}

void add_mujoco_mesh_refusals(const ExportModel& model, std::vector<ExportError>& reasons) {
    // Meshes that some collision geom uses; the views point into the model's own strings.
    std::set<std::string_view> colliding;
    for (const ExportLink& link : model.links) {
        for (const ExportGeom& geom : link.collisions) {
            if (const auto* mesh = std::get_if<ExportMesh>(&geom)) colliding.insert(mesh->name);
        }
    }
    for (const auto& [name, mesh] : model.meshes) {
        const std::uint64_t triangles = mesh->triangle_count();
        // Gives one reason per mesh, tested in this order; is_flat relies on the four distinct
        // points that the previous test ensures.
        if (triangles == 0 || triangles > mujoco_max_stl_triangles) {
            reasons.push_back({ExportError::MjcfMesh{
                name, "would hold " + std::to_string(triangles) + " triangles; MuJoCo reads STL files of 1 to " +
                          std::to_string(mujoco_max_stl_triangles) + " triangles"}});
        } else if (!has_finite_points(*mesh)) {
            reasons.push_back({ExportError::MjcfMesh{
                name, "has points that are not finite as 32-bit floats, which MuJoCo refuses"}});
        } else if (!has_four_distinct_points(*mesh)) {
            reasons.push_back({ExportError::MjcfMesh{name, "has fewer than 4 distinct points; MuJoCo needs 4"}});
        } else if (colliding.contains(name) && is_flat(*mesh)) {
            reasons.push_back({ExportError::MjcfMesh{
                name, "is flat; MuJoCo collides with a mesh's convex hull, which a flat mesh does not have"}});
        }
    }
}

}  // namespace kalder
