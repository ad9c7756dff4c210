// Large buffers (a million-triangle mesh holds some 150 MB, its file some
// 50 MB) spend much of their time in page faults on first touch; asking for
// huge pages before touching them cuts the faults by a factor of 512 where
// the kernel offers them on request. Purely a hint: nothing changes where it
// is not honoured.
#pragma once

#include <cstddef>

namespace kalder {

void advise_huge_pages(void* data, std::size_t bytes);

}  // namespace kalder
