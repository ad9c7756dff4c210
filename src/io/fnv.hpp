// FNV-1a with 64 bits, the content hash of a mesh file: over its bytes as
// stored, nothing decoded or normalised first.
//
//   fnv1a_64(bytes [, h])   the hash of bytes, or h continued over them
//   fnv1a_64_file(path)     the hash of a regular file, streamed in constant
//                           memory; errors as read_file_bytes (regular_file.hpp)
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "io/io_error.hpp"

namespace kalder {

inline constexpr std::uint64_t FNV1A_64_OFFSET_BASIS = 0xcbf29ce484222325ull;
inline constexpr std::uint64_t FNV1A_64_PRIME = 0x100000001b3ull;

// Continues a hash `h` over more bytes; start from the offset basis.
constexpr std::uint64_t fnv1a_64(std::string_view bytes, std::uint64_t h = FNV1A_64_OFFSET_BASIS) {
    for (char c : bytes) {
        h ^= static_cast<std::uint8_t>(c);
        h *= FNV1A_64_PRIME;
    }
    return h;
}

std::expected<std::uint64_t, IoError> fnv1a_64_file(const std::string& path);

}  // namespace kalder
