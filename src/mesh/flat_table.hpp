// Open-addressing hash tables in flat arrays for the per-triangle passes over
// large meshes: welding positions by their coordinate bits and counting the
// triangles along each welded edge. No allocation per entry; the tables grow
// by doubling.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "mesh/tri_mesh.hpp"

namespace kalder {

// The weld key of a position: its coordinates' bit patterns, either zero as +0.
using WeldKey = std::array<std::uint64_t, 3>;
WeldKey weld_key(const Vec3& p);

// Gives each distinct key an id, 0, 1, 2, ... in order of first appearance.
// A small cache of recent keys sits in front of the table: mesh files list
// a vertex's triangles close together, so most lookups end there.
class WeldTable {
public:
    explicit WeldTable(std::size_t expected_keys);
    std::uint32_t id_of(const WeldKey& key);
    std::size_t size() const { return keys_.size(); }

private:
    // The cache holds up to 4096 keys, fewer for a small table (whose
    // building must stay cheap: an OBJ file makes one per object).
    static constexpr int MAX_CACHE_BITS = 12;
    struct Recent {
        WeldKey key;
        std::uint32_t id_plus_one = 0;  // 0 = empty
    };
    std::uint32_t lookup(const WeldKey& key, std::uint64_t hash);
    void grow();
    std::vector<std::uint64_t> slots_;  // hash tag in the high half, id + 1 in the low half; 0 = empty
    std::vector<WeldKey> keys_;         // by id
    std::vector<Recent> recent_;  // indexed by the hash's top cache_bits_ bits
    int cache_bits_ = 0;
    std::uint64_t mask_ = 0;
};

// Edges between welded vertices, grouped by their smaller end: the entries
// (triangle and slot, 3 t + k) of each edge, for telling boundary, shared
// and non-manifold edges apart. Built in three linear passes (count, place,
// sort each vertex's few edges), without a hash table.
class EdgeGroups {
public:
    // `vertex_ids` holds the welded id of every position.
    EdgeGroups(const TriMesh& mesh, const std::vector<std::uint32_t>& vertex_ids, std::size_t welded_count);
    bool any_degenerate() const { return degenerate_; }
    // Calls f(entries, count) for every edge with the entries along it, in no particular order.
    template <typename F>
    void for_each(F&& f) const {
        for (std::size_t v = 0; v + 1 < start_.size(); ++v) {
            std::size_t i = start_[v], end = start_[v + 1];
            while (i < end) {
                std::size_t j = i + 1;
                while (j < end && (placed_[j] >> 32) == (placed_[i] >> 32)) ++j;
                f(&placed_[i], j - i);
                i = j;
            }
        }
    }
    static std::uint32_t entry_of(std::uint64_t placed) { return static_cast<std::uint32_t>(placed); }

private:
    std::vector<std::uint32_t> start_;  // per welded vertex, where its edges begin in placed_
    std::unique_ptr<std::uint64_t[]> placed_;  // larger end << 32 | entry; written before it is read
    bool degenerate_ = false;
};

}  // namespace kalder
