#include "mesh/stl_write.hpp"

#include <bit>

#include "mesh/f32.hpp"

namespace kalder {

namespace {

void put_u32(char* out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out[k] = static_cast<char>((v >> (8 * k)) & 0xFF);
}

}  // namespace

std::string write_binary_stl(const TriMesh& mesh) {
    const std::size_t n = mesh.triangle_count();
    std::string out(84 + 50 * n, '\0');
    put_u32(out.data() + 80, static_cast<std::uint32_t>(n));
    char* record = out.data() + 84;
    for (std::size_t i = 0; i < n; ++i, record += 50) {
        auto [a, b, c] = triangle(mesh, i);
        Vec3 normal = face_normal(a, b, c);
        const Vec3* vectors[4] = {&normal, &a, &b, &c};
        for (int v = 0; v < 4; ++v) {
            for (int k = 0; k < 3; ++k) {
                put_u32(record + 12 * v + 4 * k, std::bit_cast<std::uint32_t>(narrow_to_f32((*vectors[v])[k])));
            }
        }
    }
    return out;
}

}  // namespace kalder
