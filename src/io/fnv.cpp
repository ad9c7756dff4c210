/*
 * Streams the file's chunks through fnv1a_64, each continuing the previous hash, so the result is
 * the whole file's hash; a read error is returned instead.
 */
#include "io/fnv.hpp"

#include "base/expected.hpp"
#include "io/regular_file.hpp"

namespace kalder {

std::expected<std::uint64_t, IoError> fnv1a_64_file(const std::string& path) {
    std::uint64_t h = FNV1A_64_OFFSET_BASIS;
    auto streamed = for_each_file_chunk(path, [&h](std::string_view chunk) { h = fnv1a_64(chunk, h); });
    if (!streamed) return forward_error(streamed);
    return h;
}

}  // namespace kalder
