/*
 * Welds vertices on the exact bits of their coordinates and groups triangle edges by welded
 * vertex. WeldTable::id_of gives each new key the next dense id, checking a cache of recent keys
 * before an open-addressed table. EdgeGroups files each non-degenerate edge under its lower welded
 * end, sorted by its higher end.
 */
#include "mesh/flat_table.hpp"

#include "mesh/large_buffer.hpp"

#include <algorithm>
#include <bit>

namespace kalder {

namespace {

std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 32;
    h *= 0xd6e8feb86659fd93ull;
    h ^= h >> 32;
    return h;
}

std::uint64_t hash_key(const WeldKey& k) {
    return mix(k[0] * 0x9e3779b97f4a7c15ull ^ std::rotl(k[1] * 0xc2b2ae3d27d4eb4full, 21) ^
               std::rotl(k[2] * 0x165667b19e3779f9ull, 42));
}

// Both zeros give 0, so 0.0 and -0.0 weld together; other values key on their exact bits.
std::uint64_t bit_pattern(double v) { return v == 0.0 ? 0 : std::bit_cast<std::uint64_t>(v); }

// Plain comparisons: std::array's == goes through memcmp here.
bool same_key(const WeldKey& a, const WeldKey& b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// A power of two, at least twice the entries: 100 entries give 256 slots, 0 give 16.
std::size_t capacity_for(std::size_t entries) { return std::bit_ceil(std::max<std::size_t>(16, 2 * entries)); }

}  // namespace

WeldKey weld_key(const Vec3& p) { return {bit_pattern(p[0]), bit_pattern(p[1]), bit_pattern(p[2])}; }

WeldTable::WeldTable(std::size_t expected_keys) {
    reserve_large(slots_, capacity_for(expected_keys));
    slots_.assign(capacity_for(expected_keys), 0);
    mask_ = slots_.size() - 1;
    reserve_large(keys_, expected_keys);
    cache_bits_ = std::min(MAX_CACHE_BITS, static_cast<int>(std::bit_width(expected_keys)));
    recent_.resize(std::size_t{1} << cache_bits_);
}

std::uint32_t WeldTable::id_of(const WeldKey& key) {
    const std::uint64_t h = hash_key(key);
    Recent& recent = recent_[h >> (64 - cache_bits_)];
    if (recent.id_plus_one != 0 && same_key(recent.key, key)) return recent.id_plus_one - 1;
    std::uint32_t id = lookup(key, h);
    recent = {key, id + 1};
    return id;
}

std::uint32_t WeldTable::lookup(const WeldKey& key, std::uint64_t h) {
    // A slot packs the hash's upper 32 bits with id + 1, so 0 marks an empty slot and most
    // mismatches fail on the tag without reading keys_.
    const std::uint64_t tag = h & 0xFFFFFFFF00000000ull;
    for (std::uint64_t i = (h >> 12) & mask_;; i = (i + 1) & mask_) {
        std::uint64_t slot = slots_[i];
        if (slot == 0) {
            auto id = static_cast<std::uint32_t>(keys_.size());
            slots_[i] = tag | (std::uint64_t{id} + 1);
            keys_.push_back(key);
            // Staying at most half full keeps probe runs short and an empty slot always reachable.
            if (2 * keys_.size() > slots_.size()) grow();
            return id;
        }
        if ((slot & 0xFFFFFFFF00000000ull) == tag) {
            auto id = static_cast<std::uint32_t>((slot & 0xFFFFFFFFull) - 1);
            if (same_key(keys_[id], key)) return id;
        }
    }
}

void WeldTable::grow() {
    std::vector<std::uint64_t> old(slots_.size() * 2, 0);
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    for (std::uint64_t slot : old) {
        if (slot == 0) continue;
        // Keys are distinct, so each slot takes the first empty position with no key comparison;
        // its tag still fits the same hash.
        const std::uint64_t h = hash_key(keys_[(slot & 0xFFFFFFFFull) - 1]);
        std::uint64_t i = (h >> 12) & mask_;
        while (slots_[i] != 0) i = (i + 1) & mask_;
        slots_[i] = slot;
    }
}

EdgeGroups::EdgeGroups(const TriMesh& mesh, const std::vector<std::uint32_t>& vertex_ids, std::size_t welded_count) {
    const std::size_t t_count = mesh.triangle_count();
    auto ends = [&](std::size_t t, std::uint32_t k) {
        std::uint32_t a = vertex_ids[mesh.indices[3 * t + k]];
        std::uint32_t b = vertex_ids[mesh.indices[3 * t + (k + 1) % 3]];
        return std::pair{std::min(a, b), std::max(a, b)};
    };
    // Counting sort: each edge counts at start_[lo + 1], and the prefix sum makes start_[v] the
    // first position of v's group, e.g. a triangle with ids 0, 1, 2 counts [0, 2, 1, 0] and sums
    // to [0, 2, 3, 3].
    start_.assign(welded_count + 1, 0);
    for (std::size_t t = 0; t < t_count; ++t) {
        for (std::uint32_t k = 0; k < 3; ++k) {
            auto [lo, hi] = ends(t, k);
            // Corners sharing one welded id make a degenerate edge, flagged and left out of every
            // group.
            if (lo == hi) {
                degenerate_ = true;
                continue;
            }
            ++start_[lo + 1];
        }
    }
    for (std::size_t v = 1; v < start_.size(); ++v) start_[v] += start_[v - 1];
    placed_ = std::make_unique_for_overwrite<std::uint64_t[]>(start_.back());
    advise_huge_pages(placed_.get(), start_.back() * sizeof(std::uint64_t));
    std::vector<std::uint32_t> next(start_.begin(), start_.end() - 1);
    for (std::size_t t = 0; t < t_count; ++t) {
        for (std::uint32_t k = 0; k < 3; ++k) {
            auto [lo, hi] = ends(t, k);
            if (lo == hi) continue;
            // The higher end sits above the corner 3t + k, so a sorted group orders by that end,
            // putting copies of one edge together, then by corner.
            placed_[next[lo]++] = (std::uint64_t{hi} << 32) | static_cast<std::uint32_t>(3 * t + k);
        }
    }
    for (std::size_t v = 0; v + 1 < start_.size(); ++v)
        std::sort(placed_.get() + start_[v], placed_.get() + start_[v + 1]);
}

}  // namespace kalder
