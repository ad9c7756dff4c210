// A working face of the convex hull: its corners (point numbers), unit
// outward normal and offset, and the vector helpers the hull computes with,
// each in the one evaluation order that fixes its rounding.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "mesh/tri_mesh.hpp"

namespace kalder::hull_detail {

inline double dot(const Vec3& a, const Vec3& b) { return (a[0] * b[0] + a[1] * b[1]) + a[2] * b[2]; }
inline Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline double length(const Vec3& v) { return std::sqrt((v[0] * v[0] + v[1] * v[1]) + v[2] * v[2]); }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

struct Face {
    std::array<std::uint32_t, 3> corners;
    Vec3 normal;    // by the face normal rule: unit, or zero for a degenerate face
    double offset;  // normal . first corner
};

inline Face hull_face(const std::vector<Vec3>& points, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    Vec3 n = face_normal(points[a], points[b], points[c]);
    return {{a, b, c}, n, dot(n, points[a])};
}

// How far p lies above the face's plane.
inline double distance_above(const Vec3& p, const Face& f) { return dot(p, f.normal) - f.offset; }

}  // namespace kalder::hull_detail
