#include "io/fnv_files.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <memory>

#include "base/expected.hpp"
#include "io/fnv.hpp"
#include "io/regular_file.hpp"

namespace kalder {
namespace {

constexpr std::size_t lane_count = 4;
constexpr std::size_t chunk_size = 65536;
constexpr std::size_t idle = std::numeric_limits<std::size_t>::max();

using Results = std::vector<std::expected<std::uint64_t, IoError>>;

// What an idle lane hashes, its hash thrown away: the loop stays branch-free.
constexpr unsigned char idle_bytes[chunk_size] = {};

// One file being hashed: its bytes come through the lane's own buffer.
struct Lane {
    std::size_t job = idle;  // the index of the path, or idle
    OpenFile file;
    std::size_t left = 0;    // bytes of the file not read yet
    unsigned char* buffer = nullptr;
    std::size_t pos = 0;
    std::size_t len = chunk_size;
    std::uint64_t hash = FNV1A_64_OFFSET_BASIS;
};

class Hasher {
public:
    Hasher(std::span<const std::string> paths, Results& results)
        : paths_(paths), results_(results), buffers_(std::make_unique_for_overwrite<unsigned char[]>(lane_count * chunk_size)) {
        for (std::size_t i = 0; i < lane_count; ++i) {
            lanes_[i].buffer = buffers_.get() + i * chunk_size;
            start_next(lanes_[i]);
        }
    }

    void run() {
        for (;;) {
            std::size_t n = idle;
            for (const Lane& lane : lanes_) {
                if (lane.job != idle) n = std::min(n, lane.len - lane.pos);
            }
            if (n == idle) return;
            hash_side_by_side(n);
            for (Lane& lane : lanes_) {
                if (lane.job == idle) continue;
                lane.pos += n;
                if (lane.pos == lane.len) refill(lane);
            }
        }
    }

private:
    std::span<const std::string> paths_;
    Results& results_;
    std::unique_ptr<unsigned char[]> buffers_;
    std::array<Lane, lane_count> lanes_;
    std::size_t next_ = 0;

    static const unsigned char* bytes_of(const Lane& lane) {
        return lane.job == idle ? idle_bytes : lane.buffer + lane.pos;
    }

    void hash_side_by_side(std::size_t n) {
        static_assert(lane_count == 4);
        const unsigned char* p0 = bytes_of(lanes_[0]);
        const unsigned char* p1 = bytes_of(lanes_[1]);
        const unsigned char* p2 = bytes_of(lanes_[2]);
        const unsigned char* p3 = bytes_of(lanes_[3]);
        std::uint64_t h0 = lanes_[0].hash, h1 = lanes_[1].hash, h2 = lanes_[2].hash, h3 = lanes_[3].hash;
        for (std::size_t i = 0; i < n; ++i) {
            h0 = (h0 ^ p0[i]) * FNV1A_64_PRIME;
            h1 = (h1 ^ p1[i]) * FNV1A_64_PRIME;
            h2 = (h2 ^ p2[i]) * FNV1A_64_PRIME;
            h3 = (h3 ^ p3[i]) * FNV1A_64_PRIME;
        }
        lanes_[0].hash = h0;
        lanes_[1].hash = h1;
        lanes_[2].hash = h2;
        lanes_[3].hash = h3;
    }

    // Opens the next file that can be opened and has bytes to hash (each
    // other one gets its result at once), or leaves the lane idle.
    void start_next(Lane& lane) {
        while (next_ < paths_.size()) {
            const std::size_t job = next_++;
            auto file = open_regular_file(paths_[job]);
            if (!file) {
                results_[job] = forward_error(file);
                continue;
            }
            lane.job = job;
            lane.file = std::move(*file);
            lane.left = lane.file.size;
            lane.hash = FNV1A_64_OFFSET_BASIS;
            if (read_chunk(lane)) return;
        }
        lane.job = idle;
        lane.file = OpenFile{};
        lane.pos = 0;
        lane.len = chunk_size;
    }

    void refill(Lane& lane) {
        if (!read_chunk(lane)) start_next(lane);
    }

    // The next chunk of the lane's file; false at its end (the file's hash
    // recorded: the whole file, or all of it that was left) or on a failed
    // read (the failure recorded).
    bool read_chunk(Lane& lane) {
        if (lane.left == 0) {
            results_[lane.job] = lane.hash;
            return false;
        }
        auto got = read_some(lane.file.fd.get(), reinterpret_cast<char*>(lane.buffer), std::min(lane.left, chunk_size));
        if (!got) {
            results_[lane.job] = forward_error(got);
            return false;
        }
        if (*got == 0) {
            results_[lane.job] = lane.hash;
            return false;
        }
        lane.left -= *got;
        lane.pos = 0;
        lane.len = *got;
        return true;
    }
};

}  // namespace

Results fnv1a_64_files(std::span<const std::string> paths) {
    Results results(paths.size());
    Hasher(paths, results).run();
    return results;
}

}  // namespace kalder
