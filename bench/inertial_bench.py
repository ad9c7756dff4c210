"""Weighs a closed binary STL of about a million triangles (49 icospheres
side by side) through Robot.inertial, against trimesh reading the same file
and computing its mass properties and watertightness, in the same run.

Then two figures of the same call on other inputs, each against a peer
measured in the same run:
- one small link of a robot whose 30 other links carry a 100,000-triangle
  mesh each, against the same small link on a robot of its own;
- reading a file of the same size as the spheres (a binary STL whose header
  count is one too many, refused right after the read), against Python's own
  read of it.

Run after installing the package:  python3 bench/inertial_bench.py
Prints the times (best of a few) and their ratios.

Figures from one session on an 8-core VM shared with other builds, before
(weighing read every mesh of the document, files read into a zero-filled
buffer) and after (only the link's own meshes unless it fails, no zero fill,
huge-page hint):
                                              before        after
  inertial(small link), 30 large links    386.2 ms       0.005 ms
  same link on a robot of its own           0.003 ms      0.005 ms
  inertial of every link (31)           12846.8 ms       626.7 ms
  reading a 50.2 MB STL                    38.3 ms        17.4 ms
  Python Path.read_bytes of it             31.1 ms        32.5 ms
  weighing the 1,003,520-triangle file    380.0 ms       327.5 ms
"""

import shutil
import statistics
import struct
import sys
import tempfile
import time
from pathlib import Path

import numpy as np
import trimesh

import kalder
from timing import best_of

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


BIG_LINKS = 30
RINGS, SIDES = 500, 100  # a torus of 2 x 500 x 100 = 100,000 triangles
FIXED = {"name": "j", "kind": "Fixed", "origin": {"t": [0, 0, 0], "r": [0, 0, 0, 1]}, "axis": [0, 0, 1],
         "dynamics": {"damping": 0, "friction": 0, "armature": 0}}


def torus_triangles(major: float = 1.0, minor: float = 0.3) -> np.ndarray:
    """A closed torus about z as triangles (n x 3 x 3)."""
    u = np.arange(RINGS) * (2 * np.pi / RINGS)
    v = np.arange(SIDES) * (2 * np.pi / SIDES)
    uu, vv = np.meshgrid(u, v, indexing="ij")
    radius = major + minor * np.cos(vv)
    vertices = np.stack([radius * np.cos(uu), radius * np.sin(uu), minor * np.sin(vv)], axis=-1).reshape(-1, 3)
    i, j = np.meshgrid(np.arange(RINGS), np.arange(SIDES), indexing="ij")
    a, b = i * SIDES + j, ((i + 1) % RINGS) * SIDES + j
    c, d = ((i + 1) % RINGS) * SIDES + (j + 1) % SIDES, i * SIDES + (j + 1) % SIDES
    faces = np.concatenate([np.stack([a, b, c], -1).reshape(-1, 3), np.stack([a, c, d], -1).reshape(-1, 3)])
    return vertices[faces]


def robot_with_small_link(work: Path, big_links: int) -> tuple[kalder.Robot, int]:
    """A robot of `big_links` links with a torus file each, and one small box link."""
    robot = kalder.Robot("bench")
    torus = torus_triangles()
    for k in range(big_links):
        path = work / f"torus{k}.stl"
        write_binary_stl(path, torus)
        robot.add_link(f"big{k}", robot.root, dict(FIXED, name=f"big{k}"), mesh=path, material="steel")
    box = trimesh.creation.box().triangles
    write_binary_stl(work / "box.stl", box)
    small = robot.add_link("small", robot.root, dict(FIXED, name="small"), mesh=work / "box.stl", material="steel")
    return robot, small


def one_link_among_many(work: Path) -> None:
    many, small = robot_with_small_link(work, BIG_LINKS)
    alone, alone_small = robot_with_small_link(work / "alone", 0)
    assert many.inertial(small) == alone.inertial(alone_small)
    t_many = best_of(lambda: many.inertial(small))
    t_alone = best_of(lambda: alone.inertial(alone_small))
    links = [link for link in many.links() if link != many.root]
    t_every = best_of(lambda: [many.inertial(link) for link in links], 1)
    print(f"small link among {BIG_LINKS} links of {len(torus_triangles()):,} triangles each:")
    print(f"  inertial(small link)            {t_many * 1e3:9.3f} ms")
    print(f"  same link on a robot of its own {t_alone * 1e3:9.3f} ms   ratio {t_many / t_alone:.1f}x")
    print(f"  inertial of every link ({len(links)})      {t_every * 1e3:9.1f} ms")


def file_read(work: Path, triangles: int) -> None:
    path = work / "short.stl"
    write_binary_stl(path, trimesh.creation.box().triangles)
    robot = kalder.Robot("read")
    part = robot.add_link("part", robot.root, FIXED, mesh=path, material="steel")
    # Registered as a good mesh, then swapped: the call reads the file whole and refuses it.
    path.write_bytes(b"\0" * 80 + struct.pack("<I", triangles + 1) + b"\0" * (50 * triangles))

    def ours():
        try:
            robot.inertial(part)
        except kalder.errors.InertialError as error:
            assert "header says" in str(error), error
        else:
            raise AssertionError("the short file was accepted")

    t_ours = best_of(ours)
    t_python = best_of(path.read_bytes)
    print(f"reading a {path.stat().st_size / 1e6:.1f} MB STL (refused after the read):")
    print(f"  kalder Robot.inertial           {t_ours * 1e3:9.1f} ms")
    print(f"  Python Path.read_bytes          {t_python * 1e3:9.1f} ms   ratio {t_ours / t_python:.1f}x")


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

    (work / "alone").mkdir()
    one_link_among_many(work)
    file_read(work, len(triangles))
    shutil.rmtree(work)
    sys.stdout.flush()


if __name__ == "__main__":
    main()
