// Reserving large working lists with the huge-page hint (io/huge_pages.hpp)
// given for their fresh, untouched storage.
#pragma once

#include <cstddef>
#include <vector>

#include "io/huge_pages.hpp"

namespace kalder {

// v.reserve(n), with the hint given for the fresh, untouched storage.
template <typename T>
void reserve_large(std::vector<T>& v, std::size_t n) {
    if (n <= v.capacity()) return;
    v.reserve(n);
    advise_huge_pages(v.data(), v.capacity() * sizeof(T));
}

}  // namespace kalder
