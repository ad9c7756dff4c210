"""Weighs a closed binary STL of about a million triangles (49 icospheres
side by side) through Robot.inertial, against trimesh reading the same file
and computing its mass properties and watertightness, in the same run.

Run after installing the package:  python3 bench/inertial_bench.py
Prints both times (best of a few) and their ratio.
"""

import statistics
import struct
import sys
import tempfile
import time
from pathlib import Path

import numpy as np
import trimesh

import kalder

SPHERES_PER_SIDE = 7  # 7 x 7 icospheres of 20,480 triangles: 1,003,520
REPEAT = 5


def icosphere_field() -> np.ndarray:
    """The triangles (n x 3 x 3) of the spheres, laid out on a grid."""
    sphere = trimesh.creation.icosphere(subdivisions=5)
    corners = sphere.vertices[sphere.faces]
    tiles = []
    for i in range(SPHERES_PER_SIDE):
        for j in range(SPHERES_PER_SIDE):
            tiles.append(corners + np.array([3.0 * i, 3.0 * j, 0.0]))
    return np.concatenate(tiles)


def write_binary_stl(path: Path, triangles: np.ndarray) -> None:
    records = np.zeros(len(triangles), dtype=[("normal", "<f4", 3), ("corners", "<f4", (3, 3)), ("attr", "<u2")])
    records["corners"] = triangles
    path.write_bytes(b"\0" * 80 + struct.pack("<I", len(triangles)) + records.tobytes())


def times(fn) -> list[float]:
    out = []
    for _ in range(REPEAT):
        start = time.perf_counter()
        fn()
        out.append(time.perf_counter() - start)
    return out


def main() -> None:
    work = Path(tempfile.mkdtemp(prefix="kalder-inertial-bench-"))
    path = work / "spheres.stl"
    triangles = icosphere_field()
    write_binary_stl(path, triangles)

    robot = kalder.Robot("bench")
    joint = {"name": "j", "kind": "Fixed", "origin": {"t": [0, 0, 0], "r": [0, 0, 0, 1]}, "axis": [0, 0, 1],
             "dynamics": {"damping": 0, "friction": 0, "armature": 0}}
    part = robot.add_link("spheres", robot.root, joint, mesh=path, material="steel")
    robot.set_inertial(part, {"Computed": {"density_override": 1.0}})

    def ours():
        return robot.inertial(part)

    def theirs():
        mesh = trimesh.load(path, force="mesh")
        return mesh.mass_properties, mesh.is_watertight

    mass, _, _ = ours()
    props, watertight = theirs()
    assert watertight and abs(mass - props["volume"]) <= 1e-9 * props["volume"], (mass, props["volume"])

    ours_t, theirs_t = times(ours), times(theirs)
    best_ours, best_theirs = min(ours_t), min(theirs_t)
    print(f"file: {len(triangles):,} triangles, {path.stat().st_size / 1e6:.1f} MB binary STL")
    print(f"kalder Robot.inertial:                       best {best_ours * 1e3:8.1f} ms  median {statistics.median(ours_t) * 1e3:8.1f} ms")
    print(f"trimesh load + mass_properties + watertight: best {best_theirs * 1e3:8.1f} ms  median {statistics.median(theirs_t) * 1e3:8.1f} ms")
    print(f"ratio (trimesh / kalder, best): {best_theirs / best_ours:.1f}x")
    path.unlink()
    work.rmdir()
    sys.stdout.flush()


if __name__ == "__main__":
    main()
