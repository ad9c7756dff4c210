// fnv1a_64_files(paths): the content hash of each file, exactly as
// fnv1a_64_file gives it (errors included), for many files at once. A hash
// is one long chain of dependent multiplications, so a single file is
// hashed at the multiplier's latency; the chains of several files, advanced
// side by side, overlap in the processor. Each file is streamed in constant
// memory, and only a few are open at a time.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "io/io_error.hpp"

namespace kalder {

std::vector<std::expected<std::uint64_t, IoError>> fnv1a_64_files(std::span<const std::string> paths);

}  // namespace kalder
