// Large working lists (a million-triangle mesh holds some 150 MB) spend much
// of their time in page faults on first touch; asking for huge pages before
// touching them cuts the faults by a factor of 512 where the kernel offers
// them on request. Purely a hint: nothing changes where it is not honoured.
#pragma once

#include <cstddef>
#include <vector>

namespace kalder {

void advise_huge_pages(void* data, std::size_t bytes);

// v.reserve(n), with the hint given for the fresh, untouched storage.
template <typename T>
void reserve_large(std::vector<T>& v, std::size_t n) {
    if (n <= v.capacity()) return;
    v.reserve(n);
    advise_huge_pages(v.data(), v.capacity() * sizeof(T));
}

}  // namespace kalder
