"""Mesh reading, mass properties and convex hulls against their Python peers.

Build the C++ side first, then run this script with the peers installed:
    cmake -S . -B build-bench -G Ninja -DKALDER_BENCH=ON && ninja -C build-bench mesh_bench
    python3 bench/mesh_bench.py [build-bench/mesh_bench]
The executable writes the inputs (a binary STL of 983,040 triangles: three
icospheres side by side; 100,962 hull points: an icosphere's 40,962 vertices
and 60,000 points inside it) and times our side; this script times trimesh
(load + mass_properties + is_watertight) and scipy.spatial.ConvexHull on the
same files in the same run, and prints the ratios. It asserts nothing.
"""

import subprocess
import sys
import tempfile
from pathlib import Path

import numpy as np
import trimesh
from scipy.spatial import ConvexHull

from timing import best_of


def main() -> None:
    executable = Path(sys.argv[1] if len(sys.argv) > 1 else "build-bench/mesh_bench")
    with tempfile.TemporaryDirectory() as directory:
        output = subprocess.run([str(executable), directory], check=True, capture_output=True, text=True).stdout
        print(output, end="")
        ours = {line.split()[0]: float(line.split()[1]) for line in output.splitlines() if not line.startswith(" ")}

        stl = Path(directory) / "icospheres.stl"

        def trimesh_read_and_mass() -> None:
            mesh = trimesh.load(stl)
            mesh.mass_properties
            assert mesh.is_watertight

        peer_read = best_of(trimesh_read_and_mass, 3)
        points = np.fromfile(Path(directory) / "hull_points.bin", dtype="<f8").reshape(-1, 3)
        peer_hull = best_of(lambda: ConvexHull(points), 3)

    read = ours["stl_read_mass_properties"]
    hull = ours["convex_hull"]
    print(f"trimesh load + mass_properties + is_watertight {peer_read:.6f}")
    print(f"  kalder is {peer_read / read:.1f}x faster (target: at least 10x)")
    print(f"scipy ConvexHull {peer_hull:.6f}")
    print(f"  kalder takes {hull / peer_hull:.2f}x scipy's time (target: within 3x)")


if __name__ == "__main__":
    main()
