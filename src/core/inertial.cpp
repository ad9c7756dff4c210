/*
 * Computes a link's mass properties from its inertial spec. link_density picks the density, and
 * geom_mass_properties turns each visual mesh into a solid body in link coordinates.
 * combine_mass_properties merges those bodies about their common centre, and
 * geometric_mass_properties chains these steps. link_mass_properties then applies the spec: an
 * Override is taken as stored, a Hybrid rescales the geometric result to its mass, and any other
 * spec reports the geometric result. effective_mass_mesh_ids names the meshes that this result
 * reads.
 */
#include "core/inertial.hpp"

#include "core/used_meshes.hpp"
#include "mesh/mass_properties.hpp"

namespace kalder {

std::expected<double, InertialError> link_density(const Link& link, const MaterialMap& materials) {
    // Only a Computed spec with a density override skips the material; a Hybrid spec always uses
    // the material's density.
    if (const auto* computed = std::get_if<Computed>(&link.inertial); computed && computed->density_override) {
        return *computed->density_override;
    }
    if (!link.material) return std::unexpected(InertialError{InertialError::NoDensity{}});
    const auto found = materials.find(*link.material);
    if (found == materials.end()) return std::unexpected(InertialError{InertialError::MissingMaterial{*link.material}});
    return found->second.density;
}

std::expected<MassProperties, InertialError> geom_mass_properties(const Geom& geom, const LoadedMeshes& meshes,
                                                                  double density) {
    const auto found = meshes.find(geom.mesh);
    if (found == meshes.end()) {
        return std::unexpected(InertialError{InertialError::MeshNotLoaded{geom.id, geom.mesh}});
    }
    // The density goes into the mesh mass computation, so the mass and the inertia already scale
    // with it.
    const MeshMassProperties solid = mass_properties(*found->second, density);
    // An open surface bounds no solid; whether it is wound inside out does
    // not matter, the volume's sign is already taken off.
    if (!solid.closed) return std::unexpected(InertialError{InertialError::MeshNotClosed{geom.id}});
    MassProperties body;
    body.mass = solid.mass;
    // The offset is moved by the quaternion as stored; only the tensor's
    // rotation uses it normalised.
    body.com = transform_point(geom.pose, solid.centroid);
    const auto& [row0, row1, row2] = solid.inertia;
    // Flattens the mesh's three rows into the row-major nine-term order of Inertia.
    const Inertia terms{row0[0], row0[1], row0[2], row1[0], row1[1], row1[2], row2[0], row2[1], row2[2]};
    body.inertia = rotate_inertia(quat_to_matrix(normalize(geom.pose.r)), terms);
    return body;
}

MassProperties combine_mass_properties(std::span<const MassProperties> bodies) {
    // -0.0 is the exact identity of IEEE addition, so a lone body's mass passes through bit for
    // bit.
    double total = -0.0;
    for (const MassProperties& body : bodies) total += body.mass;
    // A NaN total is not <= 0 and carries on into the result.
    if (bodies.empty() || total <= 0.0) return MassProperties{};

    MassProperties out;
    out.mass = total;
    Vec3 moment{};
    for (const MassProperties& body : bodies)
        for (int i = 0; i < 3; ++i) moment[i] += body.mass * body.com[i];
    // The centre is the mass-weighted average: masses 1 and 3 at x = 0 and x = 4 give x = 3.
    for (int i = 0; i < 3; ++i) out.com[i] = moment[i] / total;

    for (const MassProperties& body : bodies) {
        const Vec3 d{body.com[0] - out.com[0], body.com[1] - out.com[1], body.com[2] - out.com[2]};
        const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                // Parallel-axis shift |d|²δij − di·dj. For mass 2 with d = (1,0,0), xx gains 0,
                // while yy and zz each gain 2.
                const double shift = (i == j ? dd : 0.0) - d[i] * d[j];
                // out.inertia starts all zero, so each body's tensor and shift are summed into it.
                out.inertia[i * 3 + j] += body.inertia[i * 3 + j] + body.mass * shift;
            }
        }
    }
    return out;
}

std::expected<MassProperties, InertialError> geometric_mass_properties(const Link& link, const LoadedMeshes& meshes,
                                                                       const MaterialMap& materials) {
    const auto density = link_density(link, materials);
    if (!density) return std::unexpected(density.error());
    std::vector<MassProperties> bodies;
    bodies.reserve(link.visuals.size());
    for (const Geom& geom : link.visuals) {
        auto body = geom_mass_properties(geom, meshes, *density);
        // Stops at the first geom that fails; its error becomes the link's error.
        if (!body) return std::unexpected(body.error());
        bodies.push_back(*body);
    }
    return combine_mass_properties(bodies);
}

std::expected<LinkInertial, InertialError> link_mass_properties(const Link& link, const LoadedMeshes& meshes,
                                                                const MaterialMap& materials) {
    // Computed before the spec is checked, so an Override can still report the geometric values
    // when they succeed.
    auto geometric = geometric_mass_properties(link, meshes, materials);
    if (const auto* given = std::get_if<Override>(&link.inertial)) {
        // The override stands on its own: its values are taken as stored and
        // the meshes' failure, if any, is not the caller's concern.
        LinkInertial out{std::nullopt, MassProperties{given->mass, given->com, given->inertia}};
        if (geometric) out.geometric = *geometric;
        return out;
    }
    if (!geometric) return std::unexpected(geometric.error());
    if (const auto* hybrid = std::get_if<Hybrid>(&link.inertial)) {
        // Scaling needs a positive geometric mass; a link without visuals sums to zero and gets
        // NoVolume.
        if (geometric->mass <= 0.0) return std::unexpected(InertialError{InertialError::NoVolume{}});
        MassProperties scaled = *geometric;
        scaled.mass = hybrid->mass;
        // At a fixed shape, inertia grows linearly with mass. A 2 kg geometric body scaled to 5 kg
        // multiplies every term by 2.5, and the centre stays put.
        const double ratio = hybrid->mass / geometric->mass;
        for (double& term : scaled.inertia) term *= ratio;
        return LinkInertial{*geometric, scaled};
    }
    // Every other spec reports the geometric result both as geometric and as effective.
    return LinkInertial{*geometric, *geometric};
}

std::set<MeshId> effective_mass_mesh_ids(const Link& link) {
    std::set<MeshId> ids;
    // An Override reads no mesh, so its set is empty.
    if (std::holds_alternative<Override>(link.inertial)) return ids;
    add_geom_meshes(link.visuals, ids);
    return ids;
}

}  // namespace kalder
