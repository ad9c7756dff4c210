/*
 * Converts a parsed URDF model into a new Robot, failing on the first problem and otherwise
 * returning the robot with the warnings gathered along the way. import_urdf_file reads the text,
 * import_urdf_text parses it and finds its directory, and import_urdf runs one Conversion. The
 * Conversion adds every link before any joint, because joints find their links by name in
 * link_ids_. It then picks the single root and validates, and only last reads mesh files from the
 * paths that import_mesh_ref recorded in mesh_reads_.
 */
#include "import/urdf_import.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <variant>

#include "core/finite_check.hpp"
#include "core/json/json_number.hpp"
#include "core/paths.hpp"
#include "core/pose.hpp"
#include "core/rpy.hpp"
#include "core/text_file.hpp"
#include "core/validate.hpp"
#include "import/urdf_reader.hpp"

namespace kalder {
namespace {

using Failure = std::unexpected<UrdfImportError>;

// The primitive of a shape element, placed at `pose`; none for a mesh.
std::optional<Primitive> primitive_of(const urdf::Geometry& geometry, const Pose& pose) {
    // Only the shape alternatives yield a primitive; the nullopt of the mesh case is how callers
    // tell that the geometry holds a urdf::MeshShape, which they then take with std::get.
    struct Make {
        const Pose& pose;
        std::optional<Primitive> operator()(const urdf::BoxShape& s) const { return Box{pose, s.size}; }
        std::optional<Primitive> operator()(const urdf::CylinderShape& s) const {
            return Cylinder{pose, s.radius, s.length};
        }
        std::optional<Primitive> operator()(const urdf::CapsuleShape& s) const {
            return Capsule{pose, s.radius, s.length};
        }
        std::optional<Primitive> operator()(const urdf::SphereShape& s) const { return Sphere{pose, s.radius}; }
        std::optional<Primitive> operator()(const urdf::MeshShape&) const { return std::nullopt; }
    };
    return std::visit(Make{pose}, geometry);
}

// The URDF element name of a primitive, as warnings name it.
const char* primitive_kind(const Primitive& primitive) {
    // index() selects the name, so the array must follow the order of Primitive's alternatives;
    // reordering them would name the wrong shape in warnings.
    static constexpr const char* kinds[] = {"box", "cylinder", "sphere", "capsule"};  // variant order
    return kinds[primitive.index()];
}

// A mesh reference as the collision policy compares it: path by components,
// then scale and pose number by number under floating-point equality. -0
// is taken as 0; a NaN equals nothing, so a reference holding one has no key.
using MeshMatchKey = std::tuple<std::string, std::uint64_t, std::array<std::uint64_t, 7>>;

// -0.0 is mapped to 0.0 before taking the bits, since the two compare equal as doubles but differ
// in their sign bit; without this a pose holding -0 would never match one holding 0.
std::optional<std::uint64_t> equality_bits(double value) {
    if (std::isnan(value)) return std::nullopt;
    return std::bit_cast<std::uint64_t>(value == 0.0 ? 0.0 : value);
}

std::optional<MeshMatchKey> match_key(const ImportedMesh& mesh) {
    const Pose& pose = mesh.geom.pose;
    // Translation, then the four rotation components: the seven numbers that fill the array in
    // MeshMatchKey.
    const double numbers[7] = {pose.t[0], pose.t[1], pose.t[2], pose.r[0], pose.r[1], pose.r[2], pose.r[3]};
    MeshMatchKey key{path_comparison_key(mesh.path), 0, {}};
    auto scale = equality_bits(mesh.scale);
    if (!scale) return std::nullopt;
    std::get<1>(key) = *scale;
    for (std::size_t i = 0; i < 7; ++i) {
        auto bits = equality_bits(numbers[i]);
        if (!bits) return std::nullopt;
        std::get<2>(key)[i] = *bits;
    }
    return key;
}

// Collision meshes that repeat the visual meshes (as many, each equal to
// some visual mesh) need no list of their own.
bool same_as_visual(const std::vector<ImportedMesh>& visuals, const std::vector<ImportedMesh>& collisions) {
    // Equal counts come first; then each visual that has a key goes into the set, and any
    // collision without a key, or whose key is absent, ends the match. Example: visuals A and B
    // against collisions B and A gives true; against A and C it gives false.
    if (visuals.size() != collisions.size()) return false;
    std::set<MeshMatchKey> visual_keys;
    for (const ImportedMesh& visual : visuals) {
        if (auto key = match_key(visual)) visual_keys.insert(std::move(*key));
    }
    for (const ImportedMesh& collision : collisions) {
        auto key = match_key(collision);
        if (!key || !visual_keys.contains(*key)) return false;
    }
    return true;
}

// R·I·Rᵀ: the inertia tensor given in the inertial frame, turned into link axes.
Inertia rotated_inertia(const urdf::Inertial& inertial) {
    // The six URDF values fill the symmetric tensor row by row, so ixy, ixz and iyz are each
    // written twice.
    return rotate_inertia(quat_to_matrix(quat_from_urdf_rpy(inertial.origin.rpy)),
                          Inertia{inertial.ixx, inertial.ixy, inertial.ixz, inertial.ixy, inertial.iyy, inertial.iyz,
                                  inertial.ixz, inertial.iyz, inertial.izz});
}

class Conversion {
public:
    Conversion(std::string_view urdf_dir, const PackageMap& packages) : urdf_dir_(urdf_dir), packages_(packages) {}

    UrdfImportResult run(const urdf::Model& model) {
        // A model with an empty name is given the name robot.
        robot_ = new_robot(model.name.empty() ? std::string("robot") : model.name);
        robot_.links.clear();  // the start's base_link is no part of the result
        for (const urdf::Link& link : model.links) {
            if (auto added = add_link(link); !added) return Failure(std::move(added.error()));
        }
        // Joints come after all links, since lookup only finds names already in link_ids_.
        for (const urdf::Joint& joint : model.joints) {
            if (auto added = add_joint(joint); !added) return Failure(std::move(added.error()));
        }
        // Root finding reads child_links_, which only the joint pass fills.
        if (auto root = find_root(model); !root) return Failure(std::move(root.error()));
        if (auto issue = first_validation_error(robot_)) return Failure(urdf_error::Validation{std::move(*issue)});
        // URDF numbers may read as nan or inf where validation does not look
        // (a geom's pose, an effort, an inertia): such a document could be
        // neither saved nor read back, so it is refused as a save would be.
        if (auto issue = first_non_finite_number(robot_)) return Failure(urdf_error::Validation{std::move(*issue)});
        // Mesh files are read only for an import that stands: hashes and
        // warnings are all that reading gives, and a failed import keeps neither.
        read_mesh_files(mesh_reads_, robot_, warnings_);
        return UrdfImport{std::move(robot_), std::move(warnings_)};
    }

private:
    std::string_view urdf_dir_;
    const PackageMap& packages_;
    Robot robot_;
    std::vector<UrdfImportWarning> warnings_;
    std::map<std::string, LinkId> link_ids_;  // a later link of the same name wins
    // Every link that some joint names as its child; find_root treats the remaining links as root
    // candidates.
    std::set<LinkId> child_links_;
    // Shared across all links, so one file at one scale becomes a single asset.
    MeshReuse mesh_reuse_;
    // One entry per mesh reference in import order, read by read_mesh_files only after the checks
    // pass.
    MeshReads mesh_reads_;

    std::expected<void, UrdfImportError> add_link(const urdf::Link& source) {
        // The link's id is taken before any of its geom ids; running out of ids aborts the whole
        // import.
        const auto number = take_import_id(robot_);
        if (!number) return Failure(number.error());
        const LinkId id{*number};
        link_ids_[source.name] = id;
        Link link{source.name, {}, NoCollision{}, Computed{}, std::nullopt};
        ImportContext context{urdf_dir_, packages_, source.name, mesh_reuse_, mesh_reads_};

        std::vector<ImportedMesh> visual_meshes;
        for (const urdf::Visual& visual : source.visuals) {
            // The pose does not matter here: a primitive visual is only reported and skipped.
            if (auto primitive = primitive_of(visual.geometry, Pose{})) {
                warnings_.emplace_back(urdf_warning::VisualDropped{source.name, primitive_kind(*primitive)});
                continue;
            }
            // primitive_of returned none, so the geometry is a mesh and std::get finds that
            // alternative.
            auto mesh = import_mesh_ref(context, std::get<urdf::MeshShape>(visual.geometry), visual.origin, robot_,
                                        warnings_);
            if (!mesh) return Failure(mesh.error());
            ImportedMesh& imported = *mesh;
            if (visual.color) {
                const auto& c = *visual.color;
                // Each colour channel is narrowed from the parsed double to the f32 that Rgba
                // holds.
                imported.geom.color =
                    Rgba{narrow_to_f32(c[0]), narrow_to_f32(c[1]), narrow_to_f32(c[2]), narrow_to_f32(c[3])};
            }
            link.visuals.push_back(imported.geom);
            // Kept with its resolved path and scale so collision_policy can compare the collision
            // meshes against it.
            visual_meshes.push_back(std::move(imported));
        }

        std::vector<ImportedMesh> collision_meshes;
        Primitives primitives;
        for (const urdf::Collision& collision : source.collisions) {
            // Unlike primitive visuals, collision primitives keep their origin as their pose.
            if (auto primitive = primitive_of(collision.geometry, pose_from_origin(collision.origin))) {
                primitives.items.push_back(std::move(*primitive));
            } else {
                auto mesh = import_mesh_ref(context, std::get<urdf::MeshShape>(collision.geometry), collision.origin,
                                            robot_, warnings_);
                if (!mesh) return Failure(mesh.error());
                collision_meshes.push_back(std::move(*mesh));
            }
        }
        link.collision = collision_policy(source.name, visual_meshes, collision_meshes, std::move(primitives));
        // Only visual geoms trigger the NoInertial warning; a link with collisions alone gets
        // none.
        link.inertial = inertial_spec(source, !link.visuals.empty());
        robot_.links.emplace(id, std::move(link));
        return {};
    }

    CollisionPolicy collision_policy(const std::string& link, const std::vector<ImportedMesh>& visuals,
                                     const std::vector<ImportedMesh>& collisions, Primitives primitives) {
        // No meshes and no primitives gives NoCollision, and primitives alone are kept. Once any
        // collision mesh exists, each primitive is dropped with a warning of its own. Example: a
        // box plus two meshes equal to the link's two visuals yields one CollisionDropped and
        // SameAsVisual.
        if (collisions.empty()) {
            if (primitives.items.empty()) return NoCollision{};
            return primitives;
        }
        for (const Primitive& p : primitives.items) {
            warnings_.emplace_back(urdf_warning::CollisionDropped{link, primitive_kind(p)});
        }
        // The discarded geoms keep the ids they took.
        if (same_as_visual(visuals, collisions)) return SameAsVisual{};
        Meshes out;
        out.items.reserve(collisions.size());
        for (const ImportedMesh& c : collisions) out.items.push_back(c.geom);
        return out;
    }

    InertialSpec inertial_spec(const urdf::Link& source, bool has_visual_geom) {
        // A mass of zero, a negative mass or NaN fails this test, and the inertia is then left to
        // be computed.
        if (source.inertial && source.inertial->mass > 0.0) {
            const urdf::Inertial& in = *source.inertial;
            // The inertial origin's xyz becomes the centre of mass; its rpy only rotates the
            // tensor.
            return Override{in.mass, in.origin.xyz, rotated_inertia(in)};
        }
        if (has_visual_geom) warnings_.emplace_back(urdf_warning::NoInertial{source.name});
        return Computed{};
    }

    std::expected<LinkId, UrdfImportError> lookup(const urdf::Joint& joint, const std::string& name) const {
        auto found = link_ids_.find(name);
        // A joint naming an unknown link fails the import, reporting both the joint and the link
        // name.
        if (found == link_ids_.end()) return Failure(urdf_error::MissingLink{joint.name, name});
        return found->second;
    }

    std::expected<void, UrdfImportError> add_joint(const urdf::Joint& source) {
        JointKind kind = JointKind::Fixed;
        switch (source.type) {
            // These three kinds fail before any link lookup or id is taken.
            case urdf::JointType::Floating: return Failure(urdf_error::UnsupportedJoint{source.name, "floating"});
            case urdf::JointType::Planar: return Failure(urdf_error::UnsupportedJoint{source.name, "planar"});
            case urdf::JointType::Spherical: return Failure(urdf_error::UnsupportedJoint{source.name, "spherical"});
            case urdf::JointType::Revolute: kind = JointKind::Revolute; break;
            case urdf::JointType::Continuous: kind = JointKind::Continuous; break;
            case urdf::JointType::Prismatic: kind = JointKind::Prismatic; break;
            case urdf::JointType::Fixed: kind = JointKind::Fixed; break;
        }
        auto parent = lookup(source, source.parent);
        if (!parent) return Failure(std::move(parent.error()));
        auto child = lookup(source, source.child);
        if (!child) return Failure(std::move(child.error()));
        child_links_.insert(*child);  // a link that two joints name as child is left to validation
        if (source.mimic_joint) warnings_.emplace_back(urdf_warning::MimicDropped{source.name, *source.mimic_joint});
        if (source.safety_controller) warnings_.emplace_back(urdf_warning::SafetyControllerDropped{source.name});

        // The joint's id is taken only after both of its links are found.
        const auto number = take_import_id(robot_);
        if (!number) return Failure(number.error());
        const JointId id{*number};
        std::optional<Limits> limits;
        // Continuous and fixed joints carry no limits.
        if (kind == JointKind::Revolute || kind == JointKind::Prismatic) {
            const urdf::JointLimit& l = source.limit;
            limits = Limits{l.lower, l.upper, l.effort, l.velocity};
        }
        robot_.joints.emplace(id, Joint{source.name, kind, *parent, *child, pose_from_origin(source.origin),
                                        source.axis, limits, Dynamics{source.damping, source.friction, 0.0}});
        return {};
    }

    std::expected<void, UrdfImportError> find_root(const urdf::Model& model) {
        std::vector<std::string> candidates;
        std::optional<LinkId> root;
        // Candidates keep the model's link order, so a SeveralRoots error lists them in the order
        // they were written.
        for (const urdf::Link& link : model.links) {
            const LinkId id = link_ids_.at(link.name);
            if (child_links_.contains(id)) continue;
            candidates.push_back(link.name);
            root = id;
        }
        if (candidates.empty()) return Failure(urdf_error::NoRoot{});
        if (candidates.size() > 1) return Failure(urdf_error::SeveralRoots{std::move(candidates)});
        robot_.root = *root;
        return {};
    }
};

}  // namespace

UrdfImportResult import_urdf(const urdf::Model& model, std::string_view urdf_dir, const PackageMap& packages) {
    return Conversion(urdf_dir, packages).run(model);
}

UrdfImportResult import_urdf_text(std::string_view text, const std::string& path, const PackageMap& packages) {
    auto model = urdf::read_urdf(text);
    // A parse failure names the path as the caller gave it.
    if (!model) return Failure(urdf_error::Parse{path, std::move(model.error())});
    auto urdf_dir = directory_of(path);
    // The directory anchors relative and package mesh paths; when it cannot be found, the import
    // fails with an Io error.
    if (!urdf_dir) return Failure(urdf_error::Io{path, std::move(urdf_dir.error().message)});
    return import_urdf(*model, *urdf_dir, packages);
}

UrdfImportResult import_urdf_file(const std::string& path, const PackageMap& packages) {
    auto text = read_file_text(path);
    // A read failure becomes an Io error naming the path.
    if (!text) return Failure(urdf_error::Io{path, std::move(text.error().message)});
    return import_urdf_text(*text, path, packages);
}

}  // namespace kalder
