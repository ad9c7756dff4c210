// Shared timing helper of the C++ benchmarks.
#pragma once

#include <algorithm>
#include <chrono>

// The shortest of `repeat` timed calls of f, in seconds.
template <class F>
double best_of(F&& f, int repeat = 5) {
    double best = 1e300;
    for (int i = 0; i < repeat; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}
