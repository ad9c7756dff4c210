"""Robot.inertial against trimesh's mass properties on the same STL files:
an independent integration of volume, centre of mass and inertia."""

import numpy as np
import pytest
from conftest import joint, raised
from solids import TETRA_FACES, TETRA_VERTICES, box, placed, torus, write_stl

from kalder import Robot, errors

trimesh = pytest.importorskip("trimesh")

SOLIDS = {
    "box": box((-0.2, 0.1, 0.0), (0.5, 0.4, 1.3)),
    "tetrahedron": (TETRA_VERTICES, TETRA_FACES),
    "torus": torus(),  # 3,600 triangles, not convex
}


def weigh(path):
    """Our mass properties of the file at density 1."""
    robot = Robot("check")
    part = robot.add_link("part", robot.root, joint(), mesh=path)
    robot.set_inertial(part, {"Computed": {"density_override": 1.0}})
    return robot.inertial(part)


@pytest.mark.parametrize("name", SOLIDS)
@pytest.mark.parametrize("turned", [False, True], ids=["axis-aligned", "turned"])
def test_mass_properties_agree_with_trimesh(tmp_path, name, turned):
    vertices, faces = SOLIDS[name]
    if turned:
        vertices = placed(vertices)
    path = write_stl(tmp_path / f"{name}.stl", vertices, faces)
    theirs = trimesh.load(path, force="mesh")
    assert theirs.is_watertight
    expected = theirs.mass_properties  # density 1: mass is the volume

    mass, com, inertia = weigh(path)
    assert mass == pytest.approx(expected["volume"], rel=1e-9)
    size = np.abs(np.asarray(vertices)).max()
    np.testing.assert_allclose(com, expected["center_mass"], rtol=1e-9, atol=1e-9 * size)
    tensor = np.asarray(expected["inertia"])
    np.testing.assert_allclose(inertia, tensor, rtol=1e-9, atol=1e-9 * np.abs(tensor).max())


@pytest.mark.parametrize("name", SOLIDS)
def test_a_mesh_trimesh_finds_open_is_refused(tmp_path, name):
    vertices, faces = SOLIDS[name]
    path = write_stl(tmp_path / f"{name}.stl", vertices, faces[1:])
    assert not trimesh.load(path, force="mesh").is_watertight
    error = raised(lambda: weigh(path))
    assert type(error) is errors.InertialError
    assert "the mesh is not closed" in str(error)
