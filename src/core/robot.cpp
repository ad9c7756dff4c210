/*
 * Creates new documents, hands out ids, and answers the structural questions the rest of the core
 * asks of a document: which joints hang above or below a link, which links lie under one, and
 * whether a link or joint id exists (an unknown id comes back as a CommandError). All ids come
 * from one counter, next_id. allocate_id searches past ids already in use, and take_import_id does
 * not search. The tree queries all derive from robot.joints and do not assume the joints form a
 * tree: the subtree walk visits each link once, even where joints meet or loop.
 */
#include "core/robot.hpp"

#include <algorithm>

#include "base/internal_error.hpp"
#include "core/command_error.hpp"

namespace kalder {

MaterialMap default_materials() {
    // Every default colour is opaque: alpha is always 1.
    auto rgb = [](float r, float g, float b) { return Rgba{r, g, b, 1.0f}; };
    // The map orders its keys, so the order written here does not decide the iteration order.
    return MaterialMap{
        {"aluminium", {2700.0, rgb(0.77f, 0.78f, 0.80f)}},
        {"steel", {7850.0, rgb(0.45f, 0.47f, 0.50f)}},
        {"PLA", {1240.0, rgb(0.90f, 0.55f, 0.20f)}},
        {"ABS", {1040.0, rgb(0.20f, 0.45f, 0.85f)}},
        {"nylon", {1150.0, rgb(0.92f, 0.92f, 0.85f)}},
        {"rubber", {1100.0, rgb(0.15f, 0.15f, 0.15f)}},
    };
}

Robot new_robot(std::string name) {
    Robot robot;
    robot.name = std::move(name);
    Link base;
    base.name = "base_link";
    // The root takes id 0 and the counter starts at 1, so no handed-out id can equal the root's.
    robot.links.emplace(LinkId{0}, std::move(base));
    robot.root = LinkId{0};
    robot.materials = default_materials();
    robot.next_id = 1;
    return robot;
}

namespace {

// Links, joints, mesh assets and geoms share one id space, so an id counts as in use if any of
// them holds it. Geoms are found by scanning each link's visuals and, under a Meshes policy, its
// collision geoms.
bool id_in_use(const Robot& robot, std::uint32_t id) {
    if (robot.links.contains(LinkId{id}) || robot.joints.contains(JointId{id}) ||
        robot.assets.contains(MeshId{id}))
        return true;
    auto holds = [id](const std::vector<Geom>& geoms) {
        return std::ranges::any_of(geoms, [id](const Geom& g) { return g.id.value == id; });
    };
    for (const auto& [_, link] : robot.links) {
        if (holds(link.visuals)) return true;
        if (const auto* meshes = std::get_if<Meshes>(&link.collision); meshes && holds(meshes->items))
            return true;
    }
    return false;
}

// Hands out `id` and moves the counter past it; at the end of the range,
// which no id may take, IdsExhausted with the counter unchanged.
std::expected<std::uint32_t, IdsExhausted> hand_out(Robot& robot, std::uint32_t id) {
    // 0xFFFFFFFF is never handed out, so next_id = id + 1 cannot wrap round to 0.
    if (id == 0xFFFFFFFFu) return std::unexpected(IdsExhausted{});
    robot.next_id = id + 1;
    return id;
}

}  // namespace

std::expected<std::uint32_t, IdsExhausted> allocate_id(Robot& robot) {
    // A document read from a file keeps the counter it stored; an id that is
    // already taken there is passed over so that no record is overwritten.
    std::uint32_t id = robot.next_id;
    while (id != 0xFFFFFFFFu && id_in_use(robot, id)) ++id;
    return hand_out(robot, id);
}

std::expected<std::uint32_t, IdsExhausted> take_import_id(Robot& robot) { return hand_out(robot, robot.next_id); }

std::optional<JointId> parent_joint_of(const Robot& robot, LinkId link) {
    // robot.joints iterates in ascending id order, so when two joints share a child the smaller
    // joint id is returned.
    for (const auto& [id, joint] : robot.joints)
        if (joint.child == link) return id;
    return std::nullopt;
}

std::vector<JointId> child_joints_of(const Robot& robot, LinkId link) {
    std::vector<JointId> out;
    for (const auto& [id, joint] : robot.joints)
        if (joint.parent == link) out.push_back(id);
    return out;
}

ParentJointIndex parent_joint_index(const Robot& robot) {
    ParentJointIndex index;
    // emplace keeps the first entry for each child, and ascending iteration makes that the
    // smallest joint id.
    for (const auto& [id, joint] : robot.joints) index.emplace(joint.child, id);
    return index;
}

ChildJointIndex child_joint_index(const Robot& robot) {
    ChildJointIndex index;
    // operator[] creates a link's vector on first use. Pushing in ascending joint order keeps each
    // vector sorted.
    for (const auto& [id, joint] : robot.joints) index[joint.parent].push_back({id, &joint});
    return index;
}

namespace {

// Calls visit on each link of the subtree under `top` in depth-first
// pre-order, children in joint id order, each link once even where the joints
// do not form a tree; returns the links visited.
template <class Visit>
std::set<LinkId> walk_subtree(const Robot& robot, LinkId top, Visit&& visit) {
    // top need not be in robot.links; it is still visited and returned.
    const ChildJointIndex children = child_joint_index(robot);
    std::set<LinkId> seen;
    std::vector<LinkId> stack{top};
    while (!stack.empty()) {
        const LinkId link = stack.back();
        stack.pop_back();
        // insert fails for a link already visited, which keeps loops and shared children from
        // being walked again.
        if (!seen.insert(link).second) continue;
        visit(link);
        // Children are pushed in reverse so the smallest joint id is popped next. Example: child
        // joints 2 and 5 lead to a and b, so b is pushed, then a, and a is visited first.
        if (auto it = children.find(link); it != children.end())
            for (auto child = it->second.rbegin(); child != it->second.rend(); ++child)
                stack.push_back(child->joint->child);
    }
    return seen;
}

}  // namespace

std::vector<LinkId> subtree_of(const Robot& robot, LinkId top) {
    std::vector<LinkId> result;
    walk_subtree(robot, top, [&](LinkId link) { result.push_back(link); });
    return result;
}

std::set<LinkId> subtree_set_of(const Robot& robot, LinkId top) {
    return walk_subtree(robot, top, [](LinkId) {});
}

bool is_in_subtree(const Robot& robot, LinkId candidate, LinkId top) {
    // Builds the whole subtree set on each call.
    return subtree_set_of(robot, top).contains(candidate);
}

std::expected<void, CommandError> find_link(const Robot& robot, LinkId id) {
    if (!robot.links.contains(id)) return std::unexpected(CommandError::unknown_id("link", to_string(id)));
    return {};
}

std::expected<Link*, CommandError> find_link_mut(Robot& robot, LinkId id) {
    auto it = robot.links.find(id);
    if (it == robot.links.end()) return std::unexpected(CommandError::unknown_id("link", to_string(id)));
    // The pointer into robot.links stays valid until that entry is erased.
    return &it->second;
}

std::expected<Joint*, CommandError> find_joint_mut(Robot& robot, JointId id) {
    auto it = robot.joints.find(id);
    if (it == robot.joints.end()) return std::unexpected(CommandError::unknown_id("joint", to_string(id)));
    return &it->second;
}

}  // namespace kalder
