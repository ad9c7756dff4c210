"""URDF import over the pybullet_data corpus against yourdfpy, in one run.

Run after installing the package (and pybullet, yourdfpy):
    python3 bench/bench_urdf_import.py
Times Robot.load_urdf of every .urdf file (each mesh it references read and
hashed) against yourdfpy.URDF.load of the same files with meshes not loaded,
alternating the two, best of five each, and prints the ratio.
"""

import logging
import time
from pathlib import Path

import pybullet_data
import yourdfpy

import kalder

FILES = sorted(Path(pybullet_data.getDataPath()).rglob("*.urdf"))


def ours() -> None:
    for path in FILES:
        try:
            kalder.Robot.load_urdf(path)
        except kalder.UrdfImportError:
            pass


def theirs() -> None:
    for path in FILES:
        try:
            yourdfpy.URDF.load(str(path), build_scene_graph=False, load_meshes=False)
        except Exception:
            pass


def main() -> None:
    logging.disable(logging.CRITICAL)  # yourdfpy logs every file it cannot read
    best = {ours: float("inf"), theirs: float("inf")}
    for _ in range(5):
        for run in (ours, theirs):
            start = time.perf_counter()
            run()
            best[run] = min(best[run], time.perf_counter() - start)
    print(f"{len(FILES)} URDF files of pybullet_data")
    print(f"{'kalder Robot.load_urdf (meshes read and hashed)':52} {best[ours] * 1e3:8.1f} ms")
    print(f"{'yourdfpy URDF.load (meshes not loaded)':52} {best[theirs] * 1e3:8.1f} ms")
    print(f"{'kalder is faster by':52} {best[theirs] / best[ours]:8.2f}x")


if __name__ == "__main__":
    main()
