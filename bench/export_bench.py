"""Times an export of a 30-link robot whose links each carry a visual mesh of
about 100,000 triangles, half of them with convex-hull collisions.

Run after installing the package, from the repository root:
    python3 bench/export_bench.py [--phases build/bench/export_phases]
Prints, from one run:
  - the wall time of Robot.export against trimesh.load of the same meshes
    alone (target: export within 2x);
  - with the phase tool (built by cmake -DKALDER_BENCH=ON), the share of
    reading, hulling, mass properties and writing, and the STL writing
    against numpy.ndarray.tofile of the same bytes (target: at least half
    its speed).
It asserts nothing about speed.
"""

import argparse
import json
import subprocess
import tempfile
from pathlib import Path

import numpy as np
import trimesh

import kalder
from joints import revolute_joint
from timing import best_of

LINKS = 30


def make_meshes(folder: Path) -> list[str]:
    """30 closed tori of 100,352 triangles, each a little different."""
    paths = []
    for i in range(LINKS):
        mesh = trimesh.creation.torus(major_radius=0.05 + 0.001 * i, minor_radius=0.02, major_sections=224,
                                      minor_sections=224)
        mesh.apply_scale([1.0, 1.0 + 0.01 * i, 1.2])
        path = folder / f"part_{i:02d}.stl"
        mesh.export(str(path))
        paths.append(str(path))
    return paths


def make_robot(paths: list[str]) -> kalder.Robot:
    robot = kalder.Robot("bench")
    parent = 0
    for i, path in enumerate(paths):
        joint = revolute_joint(f"j{i}", [0.0, 1.0, 0.0])
        parent = robot.add_link(f"link_{i}", parent, joint, mesh=path, material="aluminium")
        if i % 2 == 0:
            robot.set_collision(parent, "ConvexHull")
    return robot


def tofile_seconds(meshes: Path, out: Path) -> tuple[float, int]:
    """One ndarray.tofile per STL file the export wrote, of the same bytes,
    into a fresh directory each time as the export's own writes are."""
    arrays = [(path, np.fromfile(path, dtype=np.uint8)) for path in sorted(meshes.glob("*.stl"))]
    runs = iter(range(1000))

    def write_all():
        target = out / f"tofile_{next(runs)}"
        target.mkdir(parents=True)
        for path, array in arrays:
            array.tofile(target / path.name)

    return best_of(write_all, 3), sum(a.size for _, a in arrays)


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--phases", help="the export_phases tool of a KALDER_BENCH build")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        tmp = Path(tmp)
        (tmp / "src").mkdir()
        paths = make_meshes(tmp / "src")
        robot = make_robot(paths)
        triangles = sum(len(trimesh.load(p).faces) for p in paths[:1])
        print(f"{LINKS} links, {triangles} triangles a mesh, {LINKS // 2} convex hulls")

        out = tmp / "out"
        export = best_of(lambda: robot.export(str(out)), 3)
        load = best_of(lambda: [trimesh.load(p) for p in paths], 3)
        print(f"Robot.export          {export:8.3f} s")
        print(f"trimesh.load (alone)  {load:8.3f} s")
        print(f"export / trimesh.load {export / load:8.2f}  (target <= 2)")

        if args.phases:
            document = tmp / "bench.kalder"
            robot.save(str(document))
            phases = json.loads(subprocess.run([args.phases, str(document), str(tmp / "phases")], check=True,
                                               capture_output=True, text=True).stdout)
            total = phases["reading"] + phases["hulling"] + phases["mass"] + phases["writing"]
            for name in ("reading", "hulling", "mass", "writing"):
                print(f"  {name:<8} {phases[name]:8.3f} s  {100 * phases[name] / total:5.1f} %")
            stl_writing = phases["writing"] - phases["xml_text"]
            tofile, size = tofile_seconds(tmp / "phases" / "run_0" / "meshes", tmp / "tofile")
            assert size == phases["stl_bytes"]
            print(f"STL writing           {stl_writing:8.3f} s  ({size / stl_writing / 1e6:7.1f} MB/s)")
            print(f"ndarray.tofile        {tofile:8.3f} s  ({size / tofile / 1e6:7.1f} MB/s)")
            print(f"STL speed / tofile    {tofile / stl_writing:8.2f}  (target >= 0.5)")


if __name__ == "__main__":
    main()
