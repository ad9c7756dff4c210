/*
 * Turns a mesh into binary STL bytes: an 80-byte zero header, the triangle count as a
 * little-endian 32-bit number, then one 50-byte record per triangle. Each record holds the face
 * normal and the three corners as 32-bit floats, followed by two zero bytes. put_vec3 writes three
 * coordinates through put_f32, which narrows each one and hands its bits to put_u32, and put_u32
 * writes little-endian whatever the host's byte order.
 */
#include "mesh/stl_write.hpp"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/f32.hpp"

namespace kalder {

namespace {

void put_u32(char* out, std::uint32_t v) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &v, 4);
    } else {
        for (int k = 0; k < 4; ++k) out[k] = static_cast<char>((v >> (8 * k)) & 0xFF);
    }
}

// The plain conversion wherever it is defined; the rare magnitudes beyond
// the 32-bit range (and NaN) take the careful path.
void put_f32(char* out, double value) {
    // NaN fails the comparison because every comparison with NaN is false, so NaN goes to
    // narrow_to_f32 along with magnitudes beyond the float range.
    const float narrow = std::fabs(value) <= std::numeric_limits<float>::max() ? static_cast<float>(value)
                                                                                : narrow_to_f32(value);
    put_u32(out, std::bit_cast<std::uint32_t>(narrow));
}

void put_vec3(char* out, const Vec3& v) {
    put_f32(out, v[0]);
    put_f32(out + 4, v[1]);
    put_f32(out + 8, v[2]);
}

}  // namespace

std::string write_binary_stl(const TriMesh& mesh) {
    const std::size_t n = mesh.triangle_count();
    std::string out;
    // Every byte past the count is written below; the header is zero.
    out.resize_and_overwrite(84 + 50 * n, [&](char* bytes, std::size_t size) {
        std::memset(bytes, 0, 80);
        // The count sits right after the 80-byte header, so the first record starts at byte 84.
        put_u32(bytes + 80, static_cast<std::uint32_t>(n));
        const std::size_t vertex_count = mesh.positions.size();
        const std::uint32_t* index = mesh.indices.data();
        char* record = bytes + 84;
        for (std::size_t i = 0; i < n; ++i, index += 3, record += 50) {
            // A bad index sends the triangle to triangle(), which throws out_of_range before
            // positions[] below can read past the end.
            if (index[0] >= vertex_count || index[1] >= vertex_count || index[2] >= vertex_count) {
                (void)triangle(mesh, i);  // reports the broken mesh
            }
            const Vec3& a = mesh.positions[index[0]];
            const Vec3& b = mesh.positions[index[1]];
            const Vec3& c = mesh.positions[index[2]];
            // Record layout: normal at bytes 0 to 11, corners at 12, 24 and 36, and the zero
            // attribute word at 48 and 49, for 50 bytes in all.
            put_vec3(record, face_normal(a, b, c));
            put_vec3(record + 12, a);
            put_vec3(record + 24, b);
            put_vec3(record + 36, c);
            record[48] = 0;
            record[49] = 0;
        }
        return size;
    });
    return out;
}

}  // namespace kalder
