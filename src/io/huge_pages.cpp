/*
 * Asks the kernel for huge pages on the 2 MiB-aligned part of any buffer of at least 8 MiB.
 */
#include "io/huge_pages.hpp"

#include <sys/mman.h>

#include <cstdint>

namespace kalder {

void advise_huge_pages(void* data, std::size_t bytes) {
    constexpr std::uintptr_t huge_page = std::uintptr_t{2} << 20;
    if (bytes < 4 * huge_page) return;
    // Example: data at 0x100000, 10 MiB long, gives the range 0x200000 to 0xA00000.
    auto begin = (reinterpret_cast<std::uintptr_t>(data) + huge_page - 1) & ~(huge_page - 1);
    auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(huge_page - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace kalder
