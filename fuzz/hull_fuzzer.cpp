// Convex hulls of points taken from the input. The first byte chooses how:
// even, small integer coordinates (3 bytes a point, scaled by a power of two
// from the second byte), where every answer can be checked exactly; odd, raw
// doubles (24 bytes a point), where any value may come and only the hull's
// structure is checked. A hull is a closed surface made of input points,
// wound outwards, with every input point inside it within the tolerance of
// its flat-vertex rule; a refusal names a reason that holds.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "mesh/hull.hpp"
#include "mesh/mass_properties.hpp"
#include "fuzz_check.hpp"

using namespace kalder;
using fuzz::require;

namespace {

using IntPoint = std::array<std::int64_t, 3>;

struct Input {
    bool exact = false;  // small integer coordinates times a power of two
    double scale = 1.0;
    std::vector<IntPoint> grid;  // the integer coordinates, when exact
    TriMesh mesh;                // the points as the hull sees them
};

Input points_from(const std::uint8_t* data, std::size_t size) {
    Input input;
    if (size < 2) return input;
    input.exact = data[0] % 2 == 0;
    if (input.exact) {
        input.scale = std::ldexp(1.0, static_cast<int>(data[1] % 41) - 20);
        for (std::size_t i = 2; i + 3 <= size; i += 3) {
            IntPoint p{static_cast<std::int8_t>(data[i]), static_cast<std::int8_t>(data[i + 1]),
                       static_cast<std::int8_t>(data[i + 2])};
            input.grid.push_back(p);
            input.mesh.positions.push_back({static_cast<double>(p[0]) * input.scale,
                                            static_cast<double>(p[1]) * input.scale,
                                            static_cast<double>(p[2]) * input.scale});
        }
    } else {
        for (std::size_t i = 1; i + 24 <= size; i += 24) {
            Vec3 p;
            std::memcpy(p.data(), data + i, 24);
            input.mesh.positions.push_back(p);
        }
    }
    return input;
}

IntPoint minus(const IntPoint& a, const IntPoint& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
IntPoint cross(const IntPoint& a, const IntPoint& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
std::int64_t dot(const IntPoint& a, const IntPoint& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
bool is_zero(const IntPoint& a) { return a == IntPoint{0, 0, 0}; }

// How many distinct points, and whether they span a line, a plane or space.
int exact_dimension(const std::vector<IntPoint>& points, std::size_t& distinct) {
    std::set<IntPoint> seen(points.begin(), points.end());
    distinct = seen.size();
    if (points.empty()) return -1;
    const IntPoint& a = points.front();
    auto b = std::find_if(points.begin(), points.end(), [&](const IntPoint& p) { return p != a; });
    if (b == points.end()) return 0;
    const IntPoint ab = minus(*b, a);
    auto c = std::find_if(points.begin(), points.end(), [&](const IntPoint& p) { return !is_zero(cross(ab, minus(p, a))); });
    if (c == points.end()) return 1;
    const IntPoint normal = cross(ab, minus(*c, a));
    bool flat = std::all_of(points.begin(), points.end(), [&](const IntPoint& p) { return dot(normal, minus(p, a)) == 0; });
    return flat ? 2 : 3;
}

void check_refusal(const Input& input, const MeshError& error) {
    require(error.kind == MeshErrorKind::NoConvexHull, "a hull fails only for want of one");
    static const std::set<std::string> reasons{"fewer than four distinct points", "all points are collinear",
                                               "all points are coplanar"};
    require(reasons.contains(error.detail), "a refused hull names one of its three reasons");
    if (!input.exact) return;
    std::size_t distinct = 0;
    const int dimension = exact_dimension(input.grid, distinct);
    if (error.detail == "fewer than four distinct points") {
        require(distinct < 4, "fewer than four distinct points is so");
    } else if (error.detail == "all points are collinear") {
        require(distinct >= 4 && dimension == 1, "collinear points are so");
    } else {
        require(distinct >= 4 && dimension == 2, "coplanar points are so");
    }
}

// Every directed edge has its reverse as often as itself: the faces close up.
// With `manifold`, each directed edge occurs once.
void check_closed(const TriMesh& hull, bool manifold) {
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (std::size_t t = 0; t < hull.triangle_count(); ++t) {
        for (int k = 0; k < 3; ++k) {
            ++edges[{hull.indices[3 * t + k], hull.indices[3 * t + (k + 1) % 3]}];
        }
    }
    for (const auto& [edge, count] : edges) {
        auto reverse = edges.find({edge.second, edge.first});
        require(reverse != edges.end() && reverse->second == count, "every hull edge has its reverse");
        if (manifold) require(count == 1, "every hull edge occurs once");
    }
}

double largest_extent(const std::vector<Vec3>& points) {
    double largest = 0.0;
    for (int k = 0; k < 3; ++k) {
        auto [lo, hi] = std::minmax_element(points.begin(), points.end(),
                                            [k](const Vec3& a, const Vec3& b) { return a[k] < b[k]; });
        largest = std::max(largest, (*hi)[k] - (*lo)[k]);
    }
    return largest;
}

void check_contains(const Input& input, const TriMesh& hull) {
    // A vertex whose faces turn by less than about 4.5e-5 rad counts as flat
    // and is dropped, so a point may stand that far outside, times the size.
    const double tolerance = 1e-4 * largest_extent(input.mesh.positions);
    for (std::size_t t = 0; t < hull.triangle_count(); ++t) {
        const auto [a, b, c] = triangle(hull, t);
        const Vec3 n = face_normal(a, b, c);
        require(n != Vec3{0, 0, 0}, "a hull of exact points has no degenerate face");
        const double offset = n[0] * a[0] + n[1] * a[1] + n[2] * a[2];
        for (const Vec3& p : input.mesh.positions) {
            require(n[0] * p[0] + n[1] * p[1] + n[2] * p[2] - offset <= tolerance, "every point lies inside the hull");
        }
    }
    const auto properties = mass_properties(hull, 1.0);
    require(properties.closed && !properties.inverted && properties.volume > 0.0, "the hull is a closed solid wound outwards");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Input input = points_from(data, size);
    auto hull = convex_hull(input.mesh);
    if (!hull) {
        check_refusal(input, hull.error());
        return 0;
    }
    require(hull->normals.empty() && hull->indices.size() % 3 == 0 && hull->triangle_count() >= 4,
            "a hull is at least four triangles without normals");
    std::vector<bool> used(hull->positions.size(), false);
    for (std::uint32_t index : hull->indices) {
        require(index < hull->positions.size(), "hull indices name hull vertices");
        used[index] = true;
    }
    require(std::all_of(used.begin(), used.end(), [](bool u) { return u; }), "every hull vertex is used");
    const std::set<std::array<std::uint64_t, 3>> inputs = [&] {
        std::set<std::array<std::uint64_t, 3>> bits;
        for (const Vec3& p : input.mesh.positions) bits.insert(std::bit_cast<std::array<std::uint64_t, 3>>(p));
        return bits;
    }();
    for (const Vec3& p : hull->positions) {
        require(inputs.contains(std::bit_cast<std::array<std::uint64_t, 3>>(p)), "hull vertices are input points");
    }
    check_closed(*hull, input.exact);
    if (input.exact) {
        std::size_t distinct = 0;
        require(exact_dimension(input.grid, distinct) == 3, "only points that span space have a hull");
        check_contains(input, *hull);
    } else {
        mass_properties(*hull, 1.0);
    }
    return 0;
}
