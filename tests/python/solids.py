"""Closed triangle meshes as numpy arrays, written as binary STL files."""

import math
import struct

import numpy as np

# Outward-wound faces of the tetrahedron (0,0,0), (1,0,0), (0,1,0), (0,0,1).
TETRA_VERTICES = np.array([[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]], dtype=float)
TETRA_FACES = np.array([[0, 2, 1], [0, 1, 3], [0, 3, 2], [1, 2, 3]])


def box(lo, hi):
    """The axis-aligned box from `lo` to `hi`: 8 corners, 12 outward triangles."""
    corners = np.array([[hi[0] if c & 1 else lo[0], hi[1] if c & 2 else lo[1], hi[2] if c & 4 else lo[2]] for c in range(8)])
    faces = np.array([[0, 4, 6], [0, 6, 2], [1, 3, 7], [1, 7, 5], [0, 1, 5], [0, 5, 4],
                      [2, 6, 7], [2, 7, 3], [0, 2, 3], [0, 3, 1], [4, 5, 7], [4, 7, 6]])
    return corners, faces


def torus(major=1.0, minor=0.3, rings=60, sides=30):
    """A closed, non-convex torus about z: 2 * rings * sides triangles."""
    u = np.arange(rings) * (2 * math.pi / rings)
    v = np.arange(sides) * (2 * math.pi / sides)
    uu, vv = np.meshgrid(u, v, indexing="ij")
    radius = major + minor * np.cos(vv)
    vertices = np.stack([radius * np.cos(uu), radius * np.sin(uu), minor * np.sin(vv)], axis=-1).reshape(-1, 3)
    faces = []
    for i in range(rings):
        for j in range(sides):
            a, b = i * sides + j, ((i + 1) % rings) * sides + j
            c, d = ((i + 1) % rings) * sides + (j + 1) % sides, i * sides + (j + 1) % sides
            faces += [[a, b, c], [a, c, d]]
    return vertices, np.array(faces)


def placed(vertices, angle=0.4, axis=(1.0, 2.0, 3.0), shift=(0.3, -0.2, 0.5)):
    """The vertices turned about `axis` and shifted, so that every product
    of inertia and every centre coordinate is non-zero."""
    k = np.asarray(axis) / np.linalg.norm(axis)
    cross = np.array([[0, -k[2], k[1]], [k[2], 0, -k[0]], [-k[1], k[0], 0]])
    rotation = np.eye(3) + math.sin(angle) * cross + (1 - math.cos(angle)) * cross @ cross
    return vertices @ rotation.T + np.asarray(shift)


def binary_stl(vertices, faces):
    """The bytes of a binary STL file of the triangles (zero normals)."""
    triangles = np.asarray(vertices, dtype="<f4")[np.asarray(faces)]
    records = np.zeros(len(triangles), dtype=[("normal", "<f4", 3), ("corners", "<f4", (3, 3)), ("attr", "<u2")])
    records["corners"] = triangles
    return b"\0" * 80 + struct.pack("<I", len(triangles)) + records.tobytes()


def write_stl(path, vertices, faces):
    path.write_bytes(binary_stl(vertices, faces))
    return path
