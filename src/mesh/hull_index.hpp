// The live faces of a hull under construction, indexed so that the faces an
// eye point may see are found without testing every face.
//
// Faces are grouped by the direction of their normal: a quadtree over each
// side of a cube map of directions, a leaf splitting once it holds more than
// LEAF_FACES faces. Each node has a centre near its faces and bounds their
// normals component-wise and the smallest h = offset - normal . centre. For
// an eye e, no face of a node can lie above e by more than eps when max over
// the normal box of n . (e - centre) - h_min stays below eps by more than
// every rounding the distances can carry (the margin). On a convex surface
// faces of close normals lie close together, so the nodes an eye must open
// are those near it; their faces are tested one by one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "mesh/hull_face.hpp"

namespace kalder::hull_detail {

class VisibilityIndex {
public:
    // Empties the index for faces of `faces` over `points` (both kept by the
    // caller and read as they grow); `margin` covers the rounding of every
    // distance and bound for coordinates up to the largest magnitude.
    void reset(const std::vector<Face>* faces, const std::vector<Vec3>* points, const Vec3& centre, double margin);

    void add(std::uint32_t face);

    // Appends to `out` every live face above which `eye` lies by more than
    // eps, in no particular order; dead faces are dropped from the leaves met
    // on the way and the bounds above them tightened.
    void visible_from(const Vec3& eye, double eps, const std::vector<std::uint8_t>& alive,
                      std::vector<std::uint32_t>& out);

private:
    static constexpr std::size_t LEAF_FACES = 48;
    static constexpr int MAX_DEPTH = 24;

    struct Bounds {
        Vec3 lo{0, 0, 0}, hi{0, 0, 0};
        double h_min = 0;
        bool empty = true;

        void include(const Vec3& n, double h) {
            if (empty) {
                lo = hi = n;
                h_min = h;
                empty = false;
                return;
            }
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], n[i]);
                hi[i] = std::max(hi[i], n[i]);
            }
            h_min = std::min(h_min, h);
        }
        // Another node's bounds, its h taken about a centre `shift` away
        // from its own (h about c = h about c' + n . (c' - c)), lowered to
        // the least the normal box allows.
        void include(const Bounds& other, const Vec3& shift) {
            if (other.empty) return;
            double least = 0;
            for (int i = 0; i < 3; ++i) least += std::min(other.lo[i] * shift[i], other.hi[i] * shift[i]);
            include(other.lo, other.h_min + least);
            include(other.hi, other.h_min + least);
        }
        bool may_see(const Vec3& w, double eps, double margin) const {
            if (empty) return false;
            double most = 0;
            for (int i = 0; i < 3; ++i) most += std::max(lo[i] * w[i], hi[i] * w[i]);
            return !(most - h_min + margin <= eps);  // a NaN bound proves nothing
        }
    };
    struct Square {
        double u0, v0, size;
    };
    struct Node {
        Bounds bounds;
        Vec3 centre{};
        std::int32_t first_child = -1;  // four consecutive nodes, or none for a leaf
        int depth = 0;
        Square square{};
        std::vector<std::uint32_t> faces;  // a leaf's faces
    };
    // The cube side a normal points through and where on it, in [-1, 1]^2.
    struct Direction {
        std::size_t side;
        double u, v;
    };

    static Direction direction_of(const Vec3& n);
    double h_of(const Face& f, std::size_t node) const { return f.offset - dot(f.normal, nodes_[node].centre); }
    std::size_t child_for(std::size_t node, const Direction& at) const;
    void split(std::size_t node);
    // True when the node's bounds were tightened.
    bool visit(std::size_t node, const Vec3& eye, double eps, const std::vector<std::uint8_t>& alive,
               std::vector<std::uint32_t>& out);

    const std::vector<Face>* faces_ = nullptr;
    const std::vector<Vec3>* points_ = nullptr;
    double margin_ = 0;
    std::vector<Node> nodes_;
};

}  // namespace kalder::hull_detail
