/*
 * Keeps the hull's live faces in six quadtrees, one per cube side of normal directions. reset must
 * come first; faces and points are then read through the caller's vectors. add files a face under
 * its normal's cube position, widening each node's bounds on the way down, and splits a full leaf.
 * visible_from walks the six trees, opening only nodes whose bounds may see the eye and testing
 * leaf faces one by one; it also drops dead faces and narrows the bounds above them.
 */
#include "mesh/hull_index.hpp"

namespace kalder::hull_detail {

void VisibilityIndex::reset(const std::vector<Face>* faces, const std::vector<Vec3>* points, const Vec3& centre,
                            double margin) {
    faces_ = faces;
    points_ = points;
    margin_ = margin;
    // Each root covers its whole side: u0 = v0 = -1 and size 2 give the square [-1, 1]^2.
    nodes_.assign(6, Node{});
    for (Node& root : nodes_) {
        root.square = {-1.0, -1.0, 2.0};
        root.centre = centre;
    }
}

VisibilityIndex::Direction VisibilityIndex::direction_of(const Vec3& n) {
    const double ax = std::fabs(n[0]), ay = std::fabs(n[1]), az = std::fabs(n[2]);
    // Ties go to the lower axis. Example: n = (0.6, -0.8, 0) picks axis 1 with major 0.8, side 3,
    // u = 0 / 0.8 = 0, v = 0.6 / 0.8 = 0.75.
    const int axis = ax >= ay && ax >= az ? 0 : ay >= az ? 1 : 2;
    const double major = std::fabs(n[axis]);
    // A zero normal, or a NaN one, fails this test and is filed on side 0 at (0, 0).
    if (!(major > 0)) return {0, 0.0, 0.0};
    const std::size_t side = 2 * static_cast<std::size_t>(axis) + (n[axis] < 0 ? 1 : 0);
    return {side, n[(axis + 1) % 3] / major, n[(axis + 2) % 3] / major};
}

std::size_t VisibilityIndex::child_for(std::size_t node, const Direction& at) const {
    const Square& sq = nodes_[node].square;
    const double half = sq.size / 2;
    const int right = at.u >= sq.u0 + half ? 1 : 0;
    const int up = at.v >= sq.v0 + half ? 1 : 0;
    // Children lie in split's loop order, right outer and up inner; on a root, u = 0.75 and v = 0
    // give right = up = 1, so child first_child + 3.
    return static_cast<std::size_t>(nodes_[node].first_child + 2 * right + up);
}

void VisibilityIndex::add(std::uint32_t face) {
    const Face& f = (*faces_)[face];
    const Direction at = direction_of(f.normal);
    std::size_t node = at.side;
    for (;;) {
        // Each node on the path keeps bounds covering the face, with h measured about that node's
        // own centre.
        nodes_[node].bounds.include(f.normal, h_of(f, node));
        if (nodes_[node].first_child < 0) break;
        node = child_for(node, at);
    }
    nodes_[node].faces.push_back(face);
    if (nodes_[node].faces.size() > LEAF_FACES && nodes_[node].depth < MAX_DEPTH) split(node);
}

void VisibilityIndex::split(std::size_t node) {
    const auto first = nodes_.size();
    // Copied, and nodes_ indexed afresh after each push_back, because appending children can move
    // every node.
    const Square sq = nodes_[node].square;
    const int depth = nodes_[node].depth + 1;
    const double half = sq.size / 2;
    for (int right = 0; right < 2; ++right)
        for (int up = 0; up < 2; ++up) {
            Node child;
            child.depth = depth;
            child.square = {sq.u0 + right * half, sq.v0 + up * half, half};
            child.centre = nodes_[node].centre;
            nodes_.push_back(std::move(child));
        }
    nodes_[node].first_child = static_cast<std::int32_t>(first);
    std::vector<std::uint32_t> faces = std::move(nodes_[node].faces);
    nodes_[node].faces.clear();
    // Each child is centred on the mean first corner of its faces.
    Vec3 sums[4]{};
    std::size_t counts[4]{};
    for (std::uint32_t face : faces) {
        const Face& f = (*faces_)[face];
        std::size_t k = child_for(node, direction_of(f.normal)) - first;
        for (int i = 0; i < 3; ++i) sums[k][i] += (*points_)[f.corners[0]][i];
        ++counts[k];
    }
    // A child that got no faces keeps the parent's centre.
    for (std::size_t k = 0; k < 4; ++k)
        if (counts[k] > 0)
            for (int i = 0; i < 3; ++i) nodes_[first + k].centre[i] = sums[k][i] / static_cast<double>(counts[k]);
    // The parent's bounds already cover these faces and stay as they are.
    for (std::uint32_t face : faces) {
        const Face& f = (*faces_)[face];
        std::size_t child = child_for(node, direction_of(f.normal));
        nodes_[child].faces.push_back(face);
        nodes_[child].bounds.include(f.normal, h_of(f, child));
    }
}

void VisibilityIndex::visible_from(const Vec3& eye, double eps, const std::vector<std::uint8_t>& alive,
                                   std::vector<std::uint32_t>& out) {
    for (std::size_t side = 0; side < 6; ++side) visit(side, eye, eps, alive, out);
}

bool VisibilityIndex::visit(std::size_t node, const Vec3& eye, double eps, const std::vector<std::uint8_t>& alive,
                            std::vector<std::uint32_t>& out) {
    if (!nodes_[node].bounds.may_see(sub(eye, nodes_[node].centre), eps, margin_)) return false;
    if (nodes_[node].first_child >= 0) {
        const auto first = static_cast<std::size_t>(nodes_[node].first_child);
        bool changed = false;
        // visit is called before the ||, so every child is visited even after one has reported a
        // change.
        for (std::size_t k = 0; k < 4; ++k) changed = visit(first + k, eye, eps, alive, out) || changed;
        if (changed) {
            Bounds merged;
            for (std::size_t k = 0; k < 4; ++k)
                merged.include(nodes_[first + k].bounds, sub(nodes_[first + k].centre, nodes_[node].centre));
            nodes_[node].bounds = merged;
        }
        return changed;
    }
    Node& leaf = nodes_[node];
    std::size_t kept = 0;
    Bounds tight;
    for (std::uint32_t face : leaf.faces) {
        if (!alive[face]) continue;
        leaf.faces[kept++] = face;
        const Face& f = (*faces_)[face];
        tight.include(f.normal, h_of(f, node));
        if (distance_above(eye, f) > eps) out.push_back(face);
    }
    // Live faces keep their order; with none left, tight stays empty and may_see refuses the node
    // until add fills it again.
    if (kept == leaf.faces.size()) return false;
    leaf.faces.resize(kept);
    leaf.bounds = tight;
    return true;
}

}  // namespace kalder::hull_detail
