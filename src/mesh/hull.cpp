// Quickhull with outside-point lists over a flat face list, then clean-up
// passes that drop hull vertices lying inside flat faces and rebuild.
// Quickhull: Barber, Dobkin and Huhdanpaa, "The Quickhull Algorithm for Convex Hulls" (1996).
//
// The result is the one a plain scan of the face list gives: faces are
// visited in face-list order, ties broken by list order. Two shortcuts keep
// the cost near O(n log n) without changing a single choice: the first face
// with outside points is found by a cursor (a face never gains points after
// it was made), and the faces an eye sees are found through an index of the
// live faces (hull_index.hpp) whose nodes carry bounds proving that none of
// their faces can be seen; the faces found are then taken in list order.
#include "mesh/hull.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/expected.hpp"
#include "mesh/flat_table.hpp"
#include "mesh/hull_face.hpp"
#include "mesh/hull_index.hpp"

namespace kalder {

namespace {

using namespace hull_detail;

constexpr std::uint32_t NONE = ~std::uint32_t{0};

// The IEEE total order of doubles (-0 below +0, NaNs at the ends by sign),
// by which the first simplex is chosen.
std::int64_t total_order_key(double v) {
    auto bits = std::bit_cast<std::int64_t>(v);
    return bits ^ static_cast<std::int64_t>(static_cast<std::uint64_t>(bits >> 63) >> 1);
}
bool total_less(double a, double b) { return total_order_key(a) < total_order_key(b); }

// Outside lists of all faces in one pool of linked nodes, appended in order.
class OutsideLists {
public:
    void reset() {
        point_.clear();
        next_.clear();
    }
    struct List {
        std::uint32_t head = NONE, tail = NONE;
    };
    void append(List& list, std::uint32_t point) {
        auto node = static_cast<std::uint32_t>(point_.size());
        point_.push_back(point);
        next_.push_back(NONE);
        if (list.tail == NONE) {
            list.head = node;
        } else {
            next_[list.tail] = node;
        }
        list.tail = node;
    }
    template <typename F>
    void for_each(const List& list, F&& f) const {
        for (std::uint32_t node = list.head; node != NONE; node = next_[node]) f(point_[node]);
    }

private:
    std::vector<std::uint32_t> point_;
    std::vector<std::uint32_t> next_;
};

// One pass over a point list: the hull triangles, or the reason there is none.
class HullPass {
public:
    std::expected<TriMesh, MeshError> run(const std::vector<Vec3>& points, std::vector<std::uint32_t>& output_points) {
        points_ = &points;
        faces_.clear();
        alive_.clear();
        lists_.clear();
        pool_.reset();

        auto eps = tolerance();
        if (!eps) return forward_error(eps);
        eps_ = *eps;
        auto simplex = initial_simplex();
        if (!simplex) return forward_error(simplex);
        prepare_index();
        auto [a, p, q, d] = *simplex;
        add_face(hull_face(points, a, p, q));
        add_face(hull_face(points, a, d, p));
        add_face(hull_face(points, p, d, q));
        add_face(hull_face(points, q, d, a));
        for (std::uint32_t i = 0; i < points.size(); ++i) {
            for (std::uint32_t f = 0; f < 4; ++f) {
                if (distance_above(points[i], faces_[f]) > eps_) {
                    pool_.append(lists_[f], i);
                    break;
                }
            }
        }
        expand();
        return output(output_points);
    }

private:
    std::expected<double, MeshError> tolerance() const {
        const std::vector<Vec3>& pts = *points_;
        if (pts.size() < 4) return std::unexpected(MeshError::no_convex_hull("fewer than four distinct points"));
        Vec3 lo = pts[0], hi = pts[0];
        for (const Vec3& p : pts) {
            for (int i = 0; i < 3; ++i) {
                lo[i] = lo[i] < p[i] ? lo[i] : p[i];
                hi[i] = hi[i] > p[i] ? hi[i] : p[i];
            }
        }
        Vec3 ext = sub(hi, lo);
        double m = ext[1] > ext[2] ? ext[1] : ext[2];
        double largest = ext[0] > m ? ext[0] : m;
        // A NaN can hide from the comparisons above (an infinity behind it
        // too); such a point would then be chosen as a corner or an eye that
        // sees nothing. Every non-finite coordinate fails as an infinite
        // extent does.
        bool finite = std::all_of(pts.begin(), pts.end(), [](const Vec3& p) {
            return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
        });
        if (!(finite && std::isfinite(largest) && largest > 0))
            return std::unexpected(MeshError::no_convex_hull("fewer than four distinct points"));
        return largest * 1e-10;
    }

    std::expected<std::array<std::uint32_t, 4>, MeshError> initial_simplex() const {
        const std::vector<Vec3>& pts = *points_;
        const auto n = static_cast<std::uint32_t>(pts.size());
        std::uint32_t a = 0, b = 0;
        double best_spread = 0;
        for (int axis = 0; axis < 3; ++axis) {
            std::uint32_t lo = 0, hi = 0;
            for (std::uint32_t i = 1; i < n; ++i) {
                if (total_less(pts[i][axis], pts[lo][axis])) lo = i;
                if (!total_less(pts[i][axis], pts[hi][axis])) hi = i;
            }
            double spread = pts[hi][axis] - pts[lo][axis];
            if (axis == 0 || total_less(best_spread, spread)) {
                best_spread = spread;
                a = lo;
                b = hi;
            }
        }
        const Vec3& pa = pts[a];
        Vec3 u = unit_or_zero(sub(pts[b], pa));
        std::uint32_t c = 0;
        double best = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            Vec3 v = sub(pts[i], pa);
            double along = dot(u, v);
            double dist = length({v[0] - along * u[0], v[1] - along * u[1], v[2] - along * u[2]});
            if (i == 0 || !total_less(dist, best)) {
                best = dist;
                c = i;
            }
        }
        if (!total_less(eps_, best)) return std::unexpected(MeshError::no_convex_hull("all points are collinear"));
        Vec3 normal = unit_or_zero(cross(sub(pts[b], pa), sub(pts[c], pa)));
        std::uint32_t d = 0;
        double best_s = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            const Vec3& p = pts[i];
            double s = (normal[0] * (p[0] - pa[0]) + normal[1] * (p[1] - pa[1])) + normal[2] * (p[2] - pa[2]);
            if (i == 0 || !total_less(std::fabs(s), std::fabs(best_s))) {
                best_s = s;
                d = i;
            }
        }
        if (!total_less(eps_, std::fabs(best_s)))
            return std::unexpected(MeshError::no_convex_hull("all points are coplanar"));
        if (total_less(0.0, best_s)) return std::array<std::uint32_t, 4>{a, c, b, d};
        return std::array<std::uint32_t, 4>{a, b, c, d};
    }

    // Coordinates are finite here (tolerance() refuses others). The index's
    // rounding bounds hold while no product or sum can overflow; beyond
    // that every live face is tested.
    void prepare_index() {
        const std::vector<Vec3>& pts = *points_;
        Vec3 lo = pts[0], hi = pts[0];
        double largest_magnitude = 0;
        for (const Vec3& p : pts) {
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], p[i]);
                hi[i] = std::max(hi[i], p[i]);
                largest_magnitude = std::max(largest_magnitude, std::fabs(p[i]));
            }
        }
        indexed_ = largest_magnitude < 1e150;
        if (!indexed_) return;
        Vec3 centre{0.5 * (lo[0] + hi[0]), 0.5 * (lo[1] + hi[1]), 0.5 * (lo[2] + hi[2])};
        // Every distance and bound carries a rounding error below 1e-14 of
        // the largest coordinate; the margin covers it a hundred times.
        index_.reset(&faces_, points_, centre, 1e-12 * largest_magnitude + 1e-300);
    }

    void add_face(const Face& f) {
        auto id = static_cast<std::uint32_t>(faces_.size());
        faces_.push_back(f);
        alive_.push_back(1);
        lists_.push_back({});
        if (indexed_) index_.add(id);
    }

    void find_visible(const Vec3& eye) {
        visible_.clear();
        if (!indexed_) {
            for (std::uint32_t f = 0; f < faces_.size(); ++f)
                if (alive_[f] && distance_above(eye, faces_[f]) > eps_) visible_.push_back(f);
            return;
        }
        index_.visible_from(eye, eps_, alive_, visible_);
        std::sort(visible_.begin(), visible_.end());
    }

    static std::uint64_t edge_key(std::uint32_t p, std::uint32_t q) { return (std::uint64_t{p} << 32) | q; }

    // Of the visible faces, keeps those joined to `start` (which the eye sees)
    // through shared edges. An eye close to the plane of faces elsewhere on
    // the hull can see them too by rounding; replacing those as well would
    // leave a horizon that is no single loop and a hull that does not close.
    // A visible region that is joined already, as it is whenever rounding does
    // not decide, is kept whole.
    void keep_joined_to(std::uint32_t start) {
        const std::size_t count = visible_.size();
        if (count < 2) return;
        const auto place = std::lower_bound(visible_.begin(), visible_.end(), start);
        if (place == visible_.end() || *place != start) return;
        // joined_ holds places in visible_: those before `reached` are joined,
        // the rest not yet; each joined face takes in its unjoined neighbours.
        joined_.resize(count);
        for (std::uint32_t k = 0; k < count; ++k) joined_[k] = k;
        std::swap(joined_[0], joined_[static_cast<std::size_t>(place - visible_.begin())]);
        const std::size_t reached = count <= 64 ? join_by_pairs() : join_by_sorted_edges();
        if (reached == count) return;
        joined_.resize(reached);
        std::sort(joined_.begin(), joined_.end());
        for (std::size_t k = 0; k < reached; ++k) joined_[k] = visible_[joined_[k]];
        visible_.swap(joined_);
    }

    // A few faces: each joined face against each unjoined one.
    std::size_t join_by_pairs() {
        const std::size_t count = joined_.size();
        std::size_t reached = 1;
        for (std::size_t i = 0; i < reached && reached < count; ++i) {
            const auto& mine = faces_[visible_[joined_[i]]].corners;
            for (std::size_t j = reached; j < count; ++j) {
                if (share_an_edge(mine, faces_[visible_[joined_[j]]].corners)) std::swap(joined_[j], joined_[reached++]);
            }
        }
        return reached;
    }

    // Many faces: neighbours looked up among the faces' sorted edges.
    std::size_t join_by_sorted_edges() {
        const std::size_t count = joined_.size();
        edge_faces_.clear();
        for (std::uint32_t k = 0; k < count; ++k) {
            auto [a, b, c] = faces_[visible_[k]].corners;
            edge_faces_.insert(edge_faces_.end(), {{edge_key(a, b), k}, {edge_key(b, c), k}, {edge_key(c, a), k}});
        }
        std::sort(edge_faces_.begin(), edge_faces_.end());
        reached_.assign(count, 0);
        reached_[joined_[0]] = 1;
        std::size_t reached = 1;
        for (std::size_t i = 0; i < reached && reached < count; ++i) {
            auto [a, b, c] = faces_[visible_[joined_[i]]].corners;
            for (std::uint64_t reverse : {edge_key(b, a), edge_key(c, b), edge_key(a, c)}) {
                auto found = std::lower_bound(edge_faces_.begin(), edge_faces_.end(), std::pair{reverse, std::uint32_t{0}});
                for (; found != edge_faces_.end() && found->first == reverse; ++found) {
                    if (reached_[found->second]) continue;
                    reached_[found->second] = 1;
                    joined_[reached++] = found->second;
                }
            }
        }
        return reached;
    }

    // Whether two faces wound the same way share an edge (met in opposite directions).
    static bool share_an_edge(const std::array<std::uint32_t, 3>& f, const std::array<std::uint32_t, 3>& g) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (f[i] == g[(j + 1) % 3] && f[(i + 1) % 3] == g[j]) return true;
        return false;
    }

    void find_horizon() {
        edges_.clear();
        for (std::uint32_t f : visible_) {
            auto [a, b, c] = faces_[f].corners;
            edges_.insert(edges_.end(), {edge_key(a, b), edge_key(b, c), edge_key(c, a)});
        }
        sorted_edges_ = edges_;
        std::sort(sorted_edges_.begin(), sorted_edges_.end());
        horizon_.clear();
        for (std::uint64_t e : edges_) {
            std::uint64_t reverse = edge_key(static_cast<std::uint32_t>(e), static_cast<std::uint32_t>(e >> 32));
            if (!std::binary_search(sorted_edges_.begin(), sorted_edges_.end(), reverse)) horizon_.push_back(e);
        }
    }

    void expand() {
        const std::vector<Vec3>& pts = *points_;
        std::size_t cursor = 0;
        for (;;) {
            while (cursor < faces_.size() && (!alive_[cursor] || lists_[cursor].head == NONE)) ++cursor;
            if (cursor == faces_.size()) return;
            const Face& top = faces_[cursor];
            std::uint32_t eye = NONE;
            double farthest = 0;
            pool_.for_each(lists_[cursor], [&](std::uint32_t p) {
                double d = distance_above(pts[p], top);
                if (eye == NONE || d >= farthest) {
                    eye = p;
                    farthest = d;
                }
            });
            find_visible(pts[eye]);
            keep_joined_to(static_cast<std::uint32_t>(cursor));
            orphans_.clear();
            for (std::uint32_t f : visible_) {
                alive_[f] = 0;
                pool_.for_each(lists_[f], [this](std::uint32_t p) { orphans_.push_back(p); });
                lists_[f] = {};
            }
            find_horizon();
            const auto first_new = static_cast<std::uint32_t>(faces_.size());
            for (std::uint64_t e : horizon_)
                add_face(hull_face(pts, static_cast<std::uint32_t>(e >> 32), static_cast<std::uint32_t>(e), eye));
            const auto end_new = static_cast<std::uint32_t>(faces_.size());
            for (std::uint32_t p : orphans_) {
                if (p == eye) continue;
                for (std::uint32_t f = first_new; f < end_new; ++f) {
                    if (distance_above(pts[p], faces_[f]) > eps_) {
                        pool_.append(lists_[f], p);
                        break;
                    }
                }
            }
        }
    }

    // The live faces as a mesh; output_points[k] is the point of output vertex k.
    std::expected<TriMesh, MeshError> output(std::vector<std::uint32_t>& output_points) {
        const std::vector<Vec3>& pts = *points_;
        TriMesh mesh;
        output_points.clear();
        std::vector<std::uint32_t> vertex_of(pts.size(), NONE);
        for (std::uint32_t f = 0; f < faces_.size(); ++f) {
            if (!alive_[f]) continue;
            for (std::uint32_t point : faces_[f].corners) {
                if (vertex_of[point] == NONE) {
                    vertex_of[point] = static_cast<std::uint32_t>(mesh.positions.size());
                    mesh.positions.push_back(pts[point]);
                    output_points.push_back(point);
                }
                mesh.indices.push_back(vertex_of[point]);
            }
        }
        return mesh;
    }

    const std::vector<Vec3>* points_ = nullptr;
    double eps_ = 0;
    bool indexed_ = false;
    std::vector<Face> faces_;
    std::vector<std::uint8_t> alive_;
    std::vector<OutsideLists::List> lists_;
    OutsideLists pool_;
    VisibilityIndex index_;
    std::vector<std::uint32_t> visible_, orphans_;
    std::vector<std::uint64_t> edges_, sorted_edges_, horizon_;
    std::vector<std::uint32_t> joined_;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> edge_faces_;
    std::vector<std::uint8_t> reached_;
};

// Distinct positions in first-seen order; either zero counts as +0.
std::vector<Vec3> distinct_positions(const std::vector<Vec3>& positions) {
    WeldTable seen(positions.size() / 2 + 16);
    std::vector<Vec3> out;
    for (const Vec3& p : positions) {
        std::size_t before = seen.size();
        seen.id_of(weld_key(p));
        if (seen.size() > before) out.push_back(p);
    }
    return out;
}

// Whether each output vertex is flat: every normal of the triangles around it
// points the way of the first one.
std::vector<bool> flat_vertices(const TriMesh& mesh) {
    std::vector<Vec3> first(mesh.positions.size());
    std::vector<std::uint8_t> seen(mesh.positions.size(), 0);
    std::vector<bool> flat(mesh.positions.size(), true);
    for (std::size_t t = 0; t < mesh.triangle_count(); ++t) {
        auto [a, b, c] = triangle(mesh, t);
        Vec3 n = face_normal(a, b, c);
        for (int k = 0; k < 3; ++k) {
            std::uint32_t v = mesh.indices[3 * t + k];
            if (!seen[v]) {
                seen[v] = 1;
                first[v] = n;
            }
            if (!(dot(n, first[v]) > 0.999999999)) flat[v] = false;
        }
    }
    return flat;
}

}  // namespace

std::expected<TriMesh, MeshError> convex_hull(const TriMesh& mesh) {
    std::vector<Vec3> points = distinct_positions(mesh.positions);
    HullPass pass;
    std::vector<std::uint32_t> output_points;
    for (;;) {
        auto hull = pass.run(points, output_points);
        if (!hull) return hull;
        std::vector<bool> flat = flat_vertices(*hull);
        if (std::find(flat.begin(), flat.end(), true) == flat.end()) return hull;
        std::vector<std::uint8_t> keep(points.size(), 0);
        for (std::size_t v = 0; v < flat.size(); ++v)
            if (!flat[v]) keep[output_points[v]] = 1;
        std::vector<Vec3> kept;
        for (std::size_t i = 0; i < points.size(); ++i)
            if (keep[i]) kept.push_back(points[i]);
        points = std::move(kept);
    }
}

}  // namespace kalder
