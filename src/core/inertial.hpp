// A link's mass, centre of mass and inertia tensor under its inertial
// spec (InertialSpec): computed from its visual meshes and a density, taken from an
// override, or the meshes' shape scaled to a given mass. Pure functions: the
// meshes come in already loaded, scaled and turned by their assets.
#pragma once

#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>

#include "core/ids.hpp"
#include "core/inertial_error.hpp"
#include "core/pose.hpp"
#include "core/robot.hpp"
#include "mesh/tri_mesh.hpp"

namespace kalder {

// The loaded meshes of one call, shared read-only by every step that needs them.
using LoadedMeshes = std::map<MeshId, std::shared_ptr<const TriMesh>>;

// One body's mass properties in link coordinates; the inertia is about the
// centre of mass, in link axes. All zero for a body without mass.
struct MassProperties {
    double mass = 0.0;
    Vec3 com{};
    Inertia inertia{};
    friend bool operator==(const MassProperties&, const MassProperties&) = default;
};

struct LinkInertial {
    // From the visual meshes and density; absent only under Override when
    // they cannot be computed.
    std::optional<MassProperties> geometric;
    // What the link's InertialSpec yields: what is reported and exported.
    MassProperties effective;
};

// The density for the link's computed mass: a Computed override wins (any
// value), else the density of the link's material.
std::expected<double, InertialError> link_density(const Link& link, const MaterialMap& materials);

// One visual geom's mesh as a closed solid of the density, moved into the
// link frame by the geom's pose.
std::expected<MassProperties, InertialError> geom_mass_properties(const Geom& geom, const LoadedMeshes& meshes,
                                                                  double density);

// The bodies as one: masses added, centres averaged by mass, inertias moved
// to the common centre by the parallel-axis theorem. Zero for no mass.
MassProperties combine_mass_properties(std::span<const MassProperties> bodies);

// Every visual geom of the link at the link's density, combined; the first
// failing geom decides the error.
std::expected<MassProperties, InertialError> geometric_mass_properties(const Link& link, const LoadedMeshes& meshes,
                                                                       const MaterialMap& materials);

std::expected<LinkInertial, InertialError> link_mass_properties(const Link& link, const LoadedMeshes& meshes,
                                                                const MaterialMap& materials);

// The meshes on which the link's effective mass properties depend: those of
// its visual geoms, none under Override, whose values stand on their own.
// Fewer than the link's used meshes: collision meshes carry no mass.
// link_mass_properties gives the same effective values and the same error
// with only these loaded as with every mesh of the document.
std::set<MeshId> effective_mass_mesh_ids(const Link& link);

}  // namespace kalder
