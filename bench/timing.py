"""Shared timing helper of the Python benchmarks."""

import time


def best_of(fn, repeat: int = 5) -> float:
    """The shortest of `repeat` timed calls of fn, in seconds."""
    best = float("inf")
    for _ in range(repeat):
        start = time.perf_counter()
        fn()
        best = min(best, time.perf_counter() - start)
    return best
