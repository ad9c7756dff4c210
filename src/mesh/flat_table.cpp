#include "mesh/flat_table.hpp"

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

std::uint64_t bit_pattern(double v) { return v == 0.0 ? 0 : std::bit_cast<std::uint64_t>(v); }

std::size_t capacity_for(std::size_t entries) { return std::bit_ceil(std::max<std::size_t>(16, 2 * entries)); }

}  // namespace

WeldKey weld_key(const Vec3& p) { return {bit_pattern(p[0]), bit_pattern(p[1]), bit_pattern(p[2])}; }

WeldTable::WeldTable(std::size_t expected_keys) {
    slots_.assign(capacity_for(expected_keys), 0);
    mask_ = slots_.size() - 1;
    keys_.reserve(expected_keys);
}

std::uint32_t WeldTable::id_of(const WeldKey& key) {
    const std::uint64_t h = hash_key(key);
    const std::uint64_t tag = h & 0xFFFFFFFF00000000ull;
    for (std::uint64_t i = h & mask_;; i = (i + 1) & mask_) {
        std::uint64_t slot = slots_[i];
        if (slot == 0) {
            auto id = static_cast<std::uint32_t>(keys_.size());
            slots_[i] = tag | (std::uint64_t{id} + 1);
            keys_.push_back(key);
            if (2 * keys_.size() > slots_.size()) grow();
            return id;
        }
        if ((slot & 0xFFFFFFFF00000000ull) == tag) {
            auto id = static_cast<std::uint32_t>((slot & 0xFFFFFFFFull) - 1);
            if (keys_[id] == key) return id;
        }
    }
}

void WeldTable::grow() {
    std::vector<std::uint64_t> old(slots_.size() * 2, 0);
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    for (std::uint64_t slot : old) {
        if (slot == 0) continue;
        const std::uint64_t h = hash_key(keys_[(slot & 0xFFFFFFFFull) - 1]);
        std::uint64_t i = h & mask_;
        while (slots_[i] != 0) i = (i + 1) & mask_;
        slots_[i] = slot;
    }
}

EdgeTable::EdgeTable(std::size_t expected_edges) {
    slots_.resize(capacity_for(expected_edges));
    mask_ = slots_.size() - 1;
}

void EdgeTable::add(std::uint32_t lo, std::uint32_t hi, std::uint32_t entry) {
    constexpr std::uint64_t key_bits = (std::uint64_t{1} << COUNT_SHIFT) - 1;
    const std::uint64_t key = (std::uint64_t{lo} << 31) | hi;
    for (std::uint64_t i = mix(key) & mask_;; i = (i + 1) & mask_) {
        Slot& s = slots_[i];
        if (s.key == EMPTY) {
            s = {key | (std::uint64_t{1} << COUNT_SHIFT), entry, 0};
            if (2 * ++used_ > slots_.size()) grow();
            return;
        }
        if ((s.key & key_bits) == key) {
            std::uint64_t count = s.key >> COUNT_SHIFT;
            if (count == 1) s.second = entry;
            if (count < 3) s.key = key | ((count + 1) << COUNT_SHIFT);
            return;
        }
    }
}

void EdgeTable::grow() {
    constexpr std::uint64_t key_bits = (std::uint64_t{1} << COUNT_SHIFT) - 1;
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    for (const Slot& s : old) {
        if (s.key == EMPTY) continue;
        std::uint64_t i = mix(s.key & key_bits) & mask_;
        while (slots_[i].key != EMPTY) i = (i + 1) & mask_;
        slots_[i] = s;
    }
}

}  // namespace kalder
