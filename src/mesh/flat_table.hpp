// Open-addressing hash tables in flat arrays for the per-triangle passes over
// large meshes: welding positions by their coordinate bits and counting the
// triangles along each welded edge. No allocation per entry; the tables grow
// by doubling.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "mesh/tri_mesh.hpp"

namespace kalder {

// The weld key of a position: its coordinates' bit patterns, either zero as +0.
using WeldKey = std::array<std::uint64_t, 3>;
WeldKey weld_key(const Vec3& p);

// Gives each distinct key an id, 0, 1, 2, ... in order of first appearance.
class WeldTable {
public:
    explicit WeldTable(std::size_t expected_keys);
    std::uint32_t id_of(const WeldKey& key);
    std::size_t size() const { return keys_.size(); }

private:
    void grow();
    std::vector<std::uint64_t> slots_;  // hash tag in the high half, id + 1 in the low half; 0 = empty
    std::vector<WeldKey> keys_;         // by id
    std::uint64_t mask_ = 0;
};

// The entries (triangle and slot) along each edge, a pair of welded ids:
// the first two are kept and the count stops at three.
class EdgeTable {
public:
    explicit EdgeTable(std::size_t expected_edges);
    void add(std::uint32_t lo, std::uint32_t hi, std::uint32_t entry);
    // Calls f(count, first, second) for every edge; count is 1, 2 or 3 (three or more).
    template <typename F>
    void for_each(F&& f) const {
        for (const Slot& s : slots_)
            if (s.key != EMPTY) f(static_cast<unsigned>(s.key >> COUNT_SHIFT), s.first, s.second);
    }

private:
    static constexpr std::uint64_t EMPTY = ~std::uint64_t{0};
    static constexpr int COUNT_SHIFT = 62;
    struct Slot {
        std::uint64_t key = EMPTY;  // lo << 31 | hi, the count in the top two bits
        std::uint32_t first = 0;
        std::uint32_t second = 0;
    };
    void grow();
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    std::uint64_t mask_ = 0;
};

}  // namespace kalder
