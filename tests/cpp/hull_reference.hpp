// The convex hull taken literally, step by step: every face of the list
// scanned for visibility, the horizon by a quadratic search, outside lists as
// plain vectors. Slow on purpose; the library's hull must give the very same
// mesh.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <expected>
#include <set>
#include <vector>

#include "mesh/tri_mesh.hpp"

namespace kalder::reference {

// Sums x and y before z, fixing the order of rounding.
inline double dot(const Vec3& a, const Vec3& b) { return (a[0] * b[0] + a[1] * b[1]) + a[2] * b[2]; }
inline Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// Orders doubles by their bits, with every bit but the sign flipped for negatives. So -0.0 maps to
// key -1 and +0.0 to 0, and NaNs sort beyond the infinities on their sign's side.
inline bool total_less(double a, double b) {
    auto key = [](double v) {
        auto bits = std::bit_cast<std::int64_t>(v);
        return bits ^ static_cast<std::int64_t>(static_cast<std::uint64_t>(bits >> 63) >> 1);
    };
    return key(a) < key(b);
}

// A face is the plane dot(normal, p) = offset through point a. Faces are only marked dead, never
// erased, so indices into the list stay valid while new faces are appended.
struct RefFace {
    std::uint32_t a, b, c;
    std::vector<std::uint32_t> outside;
    Vec3 normal;
    double offset;
    bool alive = true;
};

// Builds one hull from pts and fills used with the index in pts of each output vertex, in output
// order.
inline std::expected<TriMesh, std::string> hull_pass(const std::vector<Vec3>& pts, std::vector<std::uint32_t>& used) {
    if (pts.size() < 4) return std::unexpected("fewer than four distinct points");
    Vec3 mn = pts[0], mx = pts[0];
    for (const Vec3& p : pts)
        for (int i = 0; i < 3; ++i) {
            // A NaN replaces the running bound because both comparisons are false, but the next
            // value replaces it again. Only a NaN last on its axis reaches the extents and fails
            // the check below.
            mn[i] = mn[i] < p[i] ? mn[i] : p[i];
            mx[i] = mx[i] > p[i] ? mx[i] : p[i];
        }
    double ex = mx[0] - mn[0], ey = mx[1] - mn[1], ez = mx[2] - mn[2];
    double m = ey > ez ? ey : ez;
    double largest = ex > m ? ex : m;
    if (!(std::isfinite(largest) && largest > 0)) return std::unexpected("fewer than four distinct points");
    // Tolerance scales with the largest extent: an extent of 2 gives 2e-10.
    const double eps = largest * 1e-10;

    std::size_t A = 0, B = 0;
    double best_diff = 0;
    for (int axis = 0; axis < 3; ++axis) {
        std::size_t lo = 0, hi = 0;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            // lo takes the first smallest value and hi the last largest; a later axis wins only
            // with a strictly larger spread.
            if (total_less(pts[i][axis], pts[lo][axis])) lo = i;
            if (!total_less(pts[i][axis], pts[hi][axis])) hi = i;
        }
        double diff = pts[hi][axis] - pts[lo][axis];
        if (axis == 0 || total_less(best_diff, diff)) {
            best_diff = diff;
            A = lo;
            B = hi;
        }
    }
    Vec3 u = unit_or_zero(sub(pts[B], pts[A]));
    std::size_t C = 0;
    double cd = -1;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        Vec3 v = sub(pts[i], pts[A]);
        double t = dot(u, v);
        Vec3 r{v[0] - t * u[0], v[1] - t * u[1], v[2] - t * u[2]};
        double d = std::sqrt((r[0] * r[0] + r[1] * r[1]) + r[2] * r[2]);
        if (i == 0 || !total_less(d, cd)) {
            cd = d;
            C = i;
        }
    }
    if (!total_less(eps, cd)) return std::unexpected("all points are collinear");
    Vec3 e1 = sub(pts[B], pts[A]), e2 = sub(pts[C], pts[A]);
    Vec3 N = unit_or_zero({e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]});
    std::size_t D = 0;
    double sd = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Vec3& p = pts[i];
        double s = (N[0] * (p[0] - pts[A][0]) + N[1] * (p[1] - pts[A][1])) + N[2] * (p[2] - pts[A][2]);
        if (i == 0 || !total_less(std::fabs(s), std::fabs(sd))) {
            sd = s;
            D = i;
        }
    }
    if (!total_less(eps, std::fabs(sd))) return std::unexpected("all points are coplanar");

    std::vector<RefFace> faces;
    auto make = [&](std::size_t a, std::size_t b, std::size_t c) {
        Vec3 n = face_normal(pts[a], pts[b], pts[c]);
        faces.push_back({static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(c),
                         {}, n, dot(n, pts[a])});
    };
    auto dist = [&](std::uint32_t p, const RefFace& f) { return dot(pts[p], f.normal) - f.offset; };
    // B and C trade places when D lies on the positive side of plane ABC, so the starting faces'
    // winding follows D's side rather than the input order.
    std::size_t P = total_less(0.0, sd) ? C : B, Q = total_less(0.0, sd) ? B : C;
    make(A, P, Q);
    make(A, D, P);
    make(P, D, Q);
    make(Q, D, A);
    // Each point goes only to the first face it lies more than eps above; a point above none is
    // inside and drops out of every later step.
    for (std::uint32_t i = 0; i < pts.size(); ++i)
        for (int f = 0; f < 4; ++f)
            if (dist(i, faces[f]) > eps) {
                faces[f].outside.push_back(i);
                break;
            }
    for (;;) {
        std::size_t top = faces.size();
        for (std::size_t f = 0; f < faces.size(); ++f)
            if (faces[f].alive && !faces[f].outside.empty()) {
                top = f;
                break;
            }
        if (top == faces.size()) break;
        // The eye is the farthest outside point of the first live face that has any, with ties
        // going to the later point.
        std::uint32_t eye = faces[top].outside[0];
        double far = dist(eye, faces[top]);
        for (std::uint32_t p : faces[top].outside)
            if (dist(p, faces[top]) >= far) {
                far = dist(p, faces[top]);
                eye = p;
            }
        std::vector<std::size_t> visible;
        for (std::size_t f = 0; f < faces.size(); ++f)
            if (faces[f].alive && dist(eye, faces[f]) > eps) visible.push_back(f);
        std::vector<std::uint32_t> orphans;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
        for (std::size_t f : visible) {
            faces[f].alive = false;
            orphans.insert(orphans.end(), faces[f].outside.begin(), faces[f].outside.end());
            faces[f].outside.clear();
            edges.push_back({faces[f].a, faces[f].b});
            edges.push_back({faces[f].b, faces[f].c});
            edges.push_back({faces[f].c, faces[f].a});
        }
        std::size_t first_new = faces.size();
        // An edge whose reverse also occurs lies between two visible faces. The rest form the
        // horizon, and each gets a new face to the eye that keeps the edge's direction.
        for (auto [p, q] : edges) {
            bool reverse = false;
            for (auto [r, s] : edges) reverse = reverse || (r == q && s == p);
            if (!reverse) make(p, q, eye);
        }
        // Orphans are tried only against the new faces, and the first one above eps takes them; an
        // orphan above none is now inside.
        for (std::uint32_t o : orphans) {
            if (o == eye) continue;
            for (std::size_t f = first_new; f < faces.size(); ++f)
                if (dist(o, faces[f]) > eps) {
                    faces[f].outside.push_back(o);
                    break;
                }
        }
    }
    TriMesh out;
    used.clear();
    // -1 marks a point not yet numbered. Vertices are numbered in order of first use by the live
    // faces, taken in creation order.
    std::vector<std::int64_t> number(pts.size(), -1);
    for (const RefFace& f : faces) {
        if (!f.alive) continue;
        for (std::uint32_t p : {f.a, f.b, f.c}) {
            if (number[p] < 0) {
                number[p] = static_cast<std::int64_t>(out.positions.size());
                out.positions.push_back(pts[p]);
                used.push_back(p);
            }
            out.indices.push_back(static_cast<std::uint32_t>(number[p]));
        }
    }
    return out;
}

// Repeats hull passes, dropping vertices whose faces all share one plane, until every vertex is a
// crease or corner.
inline std::expected<TriMesh, std::string> convex_hull(const std::vector<Vec3>& positions) {
    std::vector<Vec3> pts;
    std::set<std::array<std::uint64_t, 3>> seen;
    for (const Vec3& p : positions) {
        std::array<std::uint64_t, 3> key;
        // Zeros of either sign share key 0, so -0.0 and 0.0 count as one point, and the first one
        // listed is kept.
        for (int i = 0; i < 3; ++i) key[i] = p[i] == 0.0 ? 0 : std::bit_cast<std::uint64_t>(p[i]);
        if (seen.insert(key).second) pts.push_back(p);
    }
    for (;;) {
        std::vector<std::uint32_t> used;
        auto pass = hull_pass(pts, used);
        if (!pass) return pass;
        std::vector<std::vector<Vec3>> normals(pass->positions.size());
        for (std::size_t t = 0; t < pass->indices.size() / 3; ++t) {
            auto [a, b, c] = triangle(*pass, t);
            Vec3 n = face_normal(a, b, c);
            for (int k = 0; k < 3; ++k) normals[pass->indices[3 * t + k]].push_back(n);
        }
        std::vector<Vec3> kept;
        std::set<std::array<std::uint64_t, 3>> non_flat;
        for (std::size_t v = 0; v < normals.size(); ++v) {
            bool flat = true;
            // A vertex is flat when every normal around it has a dot product above 0.999999999
            // with its first one, as at a point in the middle of a box face.
            for (const Vec3& n : normals[v]) flat = flat && dot(n, normals[v][0]) > 0.999999999;
            if (!flat)
                non_flat.insert({std::bit_cast<std::uint64_t>(pass->positions[v][0]),
                                 std::bit_cast<std::uint64_t>(pass->positions[v][1]),
                                 std::bit_cast<std::uint64_t>(pass->positions[v][2])});
        }
        // Positions are distinct after deduplication, so the set matches the vertex count only
        // when no vertex is flat.
        if (non_flat.size() == normals.size()) return pass;
        // Only non-flat vertices survive, in their original order, so points inside the hull do
        // not return in the next pass.
        for (const Vec3& p : pts)
            if (non_flat.contains({std::bit_cast<std::uint64_t>(p[0]), std::bit_cast<std::uint64_t>(p[1]),
                                   std::bit_cast<std::uint64_t>(p[2])}))
                kept.push_back(p);
        pts = std::move(kept);
    }
}

}  // namespace kalder::reference
