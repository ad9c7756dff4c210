// The mesh component on large inputs, against the Python peers run by
// bench/mesh_bench.py on the same files:
//   read + mass properties (with closedness) of a binary STL of about
//   1,000,000 triangles (three icospheres side by side), and
//   the convex hull of about 100,000 points (an icosphere's 40,962 vertices
//   and 60,000 points inside it).
// Usage: mesh_bench <directory>   writes icospheres.stl and hull_points.bin
// there (the points as little-endian doubles, x y z each), then prints the
// best time of each operation in seconds, one "name seconds" line each, and
// where the read's time goes. It asserts nothing about speed.
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "mesh/hull.hpp"
#include "mesh/mass_properties.hpp"
#include "mesh/mesh_read.hpp"
#include "mesh/stl_write.hpp"
#include "io/regular_file.hpp"
#include "timing.hpp"

using namespace kalder;

namespace {

// Subdivides an icosahedron `subdivisions` times, splitting each triangle into four and pushing
// new vertices out onto the unit sphere, then shifts it to `centre`. It has 10·4^s + 2 vertices
// and 20·4^s triangles: s = 6 gives 40,962 vertices, s = 7 gives 327,680 triangles.
TriMesh icosphere(int subdivisions, const Vec3& centre) {
    // The golden ratio: the 12 corners (0, ±1, ±t) cycled are an icosahedron, normalised onto the
    // unit sphere below.
    const double t = (1.0 + std::sqrt(5.0)) / 2.0;
    TriMesh m;
    m.positions = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                   {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    m.indices = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4, 11, 10, 2, 10, 7, 6, 7, 1, 8,
                 3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8, 3, 8, 9, 4, 9, 5, 2, 4, 11, 6, 2, 10, 8, 6, 7, 9, 8, 1};
    for (Vec3& p : m.positions) p = unit_or_zero(p);
    for (int s = 0; s < subdivisions; ++s) {
        // Keyed by the unordered edge, so the two triangles sharing an edge get one midpoint
        // vertex, not two copies. The map starts empty each pass because indices refer to the
        // current positions.
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> midpoints;
        auto midpoint = [&](std::uint32_t a, std::uint32_t b) {
            auto key = std::minmax(a, b);
            // The placeholder 0 is replaced only on first insertion, by the index the pushed
            // vertex will have.
            auto [it, fresh] = midpoints.try_emplace({key.first, key.second}, 0);
            if (fresh) {
                const Vec3 &pa = m.positions[a], &pb = m.positions[b];
                it->second = static_cast<std::uint32_t>(m.positions.size());
                m.positions.push_back(unit_or_zero({pa[0] + pb[0], pa[1] + pb[1], pa[2] + pb[2]}));
            }
            return it->second;
        };
        std::vector<std::uint32_t> next;
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            std::uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
            std::uint32_t ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
            // The three corner triangles keep the parent's a-b-c order, and the middle one is ab,
            // bc, ca, so the winding is kept.
            next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        m.indices = std::move(next);
    }
    // Shifts only after subdividing, since normalising projects onto the sphere around the origin.
    for (Vec3& p : m.positions) p = {p[0] + centre[0], p[1] + centre[1], p[2] + centre[2]};
    return m;
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mesh_bench <directory>\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::string stl_path = dir + "/icospheres.stl";
    const std::string points_path = dir + "/hull_points.bin";

    TriMesh spheres;
    // Radius-1 spheres centred at x = 0, 3 and 6 do not touch. `offset` moves each sphere's
    // indices past the earlier vertices; in the second sphere, index 0 becomes 163,842.
    for (int k = 0; k < 3; ++k) {
        TriMesh one = icosphere(7, {3.0 * k, 0, 0});
        auto offset = static_cast<std::uint32_t>(spheres.positions.size());
        spheres.positions.insert(spheres.positions.end(), one.positions.begin(), one.positions.end());
        for (std::uint32_t i : one.indices) spheres.indices.push_back(i + offset);
    }
    write_file(stl_path, write_binary_stl(spheres));

    // The random points lie in a cube of half-width 0.55, whose farthest corner is 0.55·√3 ≈ 0.953
    // from the centre, inside the unit sphere.
    std::vector<Vec3> points = icosphere(6, {0, 0, 0}).positions;
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> coordinate(-0.55, 0.55);
    while (points.size() < 40'962 + 60'000) points.push_back({coordinate(rng), coordinate(rng), coordinate(rng)});
    // Leaves the first point where it is and mixes the sphere vertices with the inner points.
    std::shuffle(points.begin() + 1, points.end(), rng);
    // Writes each point as the raw bytes of its Vec3, in memory order.
    std::string point_bytes(reinterpret_cast<const char*>(points.data()), points.size() * sizeof(Vec3));
    write_file(points_path, point_bytes);

    bool closed = false;
    double read_and_mass = best_of([&] {
        auto mesh = read_stl(stl_path);
        closed = mass_properties(*mesh, 1000.0).closed;
    }, 5);
    std::string bytes;
    // The bytes from the last run are reused by the parse, and the parsed mesh by the closedness
    // and mass timings, so none of those include file reading.
    double file_read = best_of([&] { bytes = *read_file_bytes(stl_path); }, 5);
    TriMesh mesh;
    double parse = best_of([&] { mesh = *read_stl_bytes(bytes, stl_path); }, 5);
    // ANDs with the result from the combined run, so the printed flag needs both runs to find the
    // mesh closed.
    double closedness = best_of([&] { closed = is_closed(mesh) && closed; }, 5);
    double mass = best_of([&] { mass_properties(mesh, 1000.0); }, 5);

    TriMesh cloud;
    cloud.positions = points;
    std::size_t hull_vertices = 0;
    // Timed three times; the vertex count kept is the one from the last run.
    double hull = best_of([&] { hull_vertices = convex_hull(cloud)->positions.size(); }, 3);

    std::printf("stl_read_mass_properties %.6f\n", read_and_mass);
    std::printf("  file_read %.6f\n  stl_parse_and_flat_shading %.6f\n  closedness %.6f\n  mass_properties_total %.6f\n",
                file_read, parse, closedness, mass);
    std::printf("  triangles %zu closed %d\n", mesh.triangle_count(), closed ? 1 : 0);
    std::printf("convex_hull %.6f\n", hull);
    std::printf("  points %zu hull_vertices %zu\n", points.size(), hull_vertices);
    return 0;
}
