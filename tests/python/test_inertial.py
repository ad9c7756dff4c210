"""Robot.inertial: a link's mass, centre of mass and inertia under its
InertialSpec, through mesh files on disk."""

import math

import pytest
from conftest import (TETRA_OBJ, TETRA_STL, CallsBack, caps_address_space, in_child, joint, raised, unchanged_by,
                      write_mesh)
from solids import box, write_stl

from kalder import Robot, errors

STEEL = 7850.0
# The unit tetrahedron at density 1: volume 1/6, centroid 1/4, moments
# 1/80 and products of inertia 1/480 about the centroid.
TETRA = (1 / 6, [0.25] * 3, [[1 / 80, 1 / 480, 1 / 480], [1 / 480, 1 / 80, 1 / 480], [1 / 480, 1 / 480, 1 / 80]])


def scaled(body, density):
    mass, com, inertia = body
    return mass * density, com, [[term * density for term in row] for row in inertia]


def assert_body(actual, expected, rel=1e-12):
    mass, com, inertia = actual
    assert mass == pytest.approx(expected[0], rel=rel)
    scale = max(abs(term) for row in expected[2] for term in row) or 1.0
    assert com == pytest.approx(expected[1], rel=rel, abs=1e-15)
    for row, want in zip(inertia, expected[2]):
        assert row == pytest.approx(want, rel=rel, abs=rel * scale)


def arm(tmp_path, data=TETRA_STL, name="tetra.stl", **add_link):
    """A robot with one link, "part", whose visual is the mesh file."""
    robot = Robot("arm")
    add_link.setdefault("material", "steel")
    part = robot.add_link("part", robot.root, joint(), mesh=write_mesh(tmp_path / name, data), **add_link)
    return robot, part


def test_result_is_a_tuple_of_floats_in_link_axes(tmp_path):
    robot, part = arm(tmp_path)
    result = robot.inertial(part)
    assert type(result) is tuple and len(result) == 3
    mass, com, inertia = result
    assert type(mass) is float
    assert type(com) is list and [type(c) for c in com] == [float] * 3
    assert type(inertia) is list and len(inertia) == 3
    assert all(type(row) is list and [type(t) for t in row] == [float] * 3 for row in inertia)
    assert_body(result, scaled(TETRA, STEEL))


@pytest.mark.parametrize("name, data", [("tetra.stl", TETRA_STL), ("tetra.obj", TETRA_OBJ)])
def test_stl_and_obj_weigh_alike(tmp_path, name, data):
    robot, part = arm(tmp_path, data, name)
    assert_body(robot.inertial(part), scaled(TETRA, STEEL))


def test_root_link_of_a_new_document(tmp_path):
    robot = Robot("arm")
    error = raised(lambda: robot.inertial(robot.root))
    assert type(error) is errors.InertialError
    assert str(error) == "no material and no density override"
    # With a material it has no geoms and so no mass, which is no error here.
    robot.set_link_material(robot.root, "PLA")
    assert robot.inertial(robot.root) == (0.0, [0.0, 0.0, 0.0], [[0.0] * 3] * 3)


def test_scale_and_fix_up_apply_before_weighing(tmp_path):
    # Millimetres: lengths by 1e-3, volume by 1e-9, inertia by 1e-15.
    robot, part = arm(tmp_path, scale=0.001)
    mass, com, inertia = scaled(TETRA, STEEL)
    assert_body(robot.inertial(part), (mass * 1e-9, [c * 1e-3 for c in com], [[t * 1e-15 for t in row] for row in inertia]))

    # A quarter turn about z takes (x, y, z) to (-y, x, z): the products
    # of inertia that involve exactly one of x and y change sign.
    h = math.sqrt(0.5)
    robot, part = arm(tmp_path, fix_up=(0, 0, h, h))
    d, p = STEEL / 80, STEEL / 480
    assert_body(robot.inertial(part), (STEEL / 6, [-0.25, 0.25, 0.25], [[d, -p, -p], [-p, d, p], [-p, p, d]]))


def test_geoms_combine_by_parallel_axis(tmp_path):
    # Two unit cubes side by side weigh as one 2 x 1 x 1 bar.
    robot = Robot("arm")
    cube = write_stl(tmp_path / "cube.stl", *box((0, 0, 0), (1, 1, 1)))
    part = robot.add_link("part", robot.root, joint(), mesh=cube, material="ABS")
    mesh = robot.links()[part]["visuals"][0]["mesh"]
    robot.add_geom(part, mesh, pose={"t": [1, 0, 0], "r": [0, 0, 0, 1]})
    rho = 1040.0
    m = 2 * rho
    assert_body(robot.inertial(part), (m, [1.0, 0.5, 0.5], [[m * 2 / 12, 0, 0], [0, m * 5 / 12, 0], [0, 0, m * 5 / 12]]))


def test_density_override_and_specs(tmp_path):
    robot, part = arm(tmp_path)
    robot.set_inertial(part, {"Computed": {"density_override": 6.0}})
    assert_body(robot.inertial(part), scaled(TETRA, 6.0))

    # Hybrid keeps the shape and scales the tensor to the given mass.
    robot.set_inertial(part, {"Hybrid": {"mass": 3.0}})
    assert_body(robot.inertial(part), scaled(TETRA, 18.0))

    # Override is returned as stored, unchecked.
    stored = (-1.5, [1.0, 2.0, 3.0], [[1.0, 9.0, 0.0], [0.0, 1.0, 0.0], [0.0, 0.0, -4.0]])
    robot.set_inertial(part, {"Override": {"mass": stored[0], "com": stored[1], "inertia": sum(stored[2], [])}})
    assert robot.inertial(part) == stored


def test_missing_mesh_lists_every_failed_file(tmp_path):
    robot, part = arm(tmp_path)
    other = robot.add_link("other", robot.root, joint("j2"), mesh=write_mesh(tmp_path / "other.obj", TETRA_OBJ))
    tetra, obj = tmp_path / "tetra.stl", tmp_path / "other.obj"
    tetra.unlink()
    obj.write_bytes(b"v 0 0 0\nf 1 2 3\n")
    geom, mesh = (robot.links()[part]["visuals"][0][key] for key in ("id", "mesh"))
    other_mesh = robot.links()[other]["visuals"][0]["mesh"]
    assert other_mesh > mesh
    error = raised(lambda: robot.inertial(part))
    assert type(error) is errors.InertialError
    lines = str(error).split("\n")
    assert lines[0] == f"geom g{geom}: mesh m{mesh} is not loaded"
    assert lines[1].startswith(f"mesh {tetra}: {tetra}: ")
    assert lines[2].startswith(f"mesh {obj}: {obj}: ")
    assert len(lines) == 3

    # An Override does not need the meshes: the failures are not reported.
    robot.set_inertial(part, {"Override": {"mass": 1, "com": [0, 0, 0], "inertia": [1, 0, 0, 0, 1, 0, 0, 0, 1]}})
    assert robot.inertial(part)[0] == 1.0


def test_other_links_failures_follow_the_links_own_error(tmp_path):
    robot, part = arm(tmp_path)
    robot.add_link("broken", robot.root, joint("j2"), mesh=write_mesh(tmp_path / "gone.stl"))
    (tmp_path / "gone.stl").unlink()
    # This link's own mesh loads and is fine; no error at all.
    assert_body(robot.inertial(part), scaled(TETRA, STEEL))
    robot.set_link_material(part, None)
    first, second = str(raised(lambda: robot.inertial(part))).split("\n")
    assert first == "no material and no density override"
    assert second.startswith(f"mesh {tmp_path / 'gone.stl'}: ")


@caps_address_space
def test_weighing_a_link_reads_only_the_meshes_it_needs(tmp_path):
    # The meshes of the links before and after "part", and then its own, are
    # swapped after registration for sparse files far larger than the child may hold.
    paths = [str(write_mesh(tmp_path / f"{name}.stl")) for name in ("before", "part", "after")]
    out = in_child(f"""
        import os
        from kalder import Robot
        robot = Robot("arm")
        links = [robot.add_link(name, 0, dict({joint()!r}, name=name), mesh=path, material="steel")
                 for name, path in zip(["before", "part", "after"], {paths!r})]
        os.truncate({paths[0]!r}, 4 << 30)
        os.truncate({paths[2]!r}, 4 << 30)
        print(robot.inertial(links[1])[0])
        # An Override needs no mesh at all.
        os.truncate({paths[1]!r}, 4 << 30)
        robot.set_inertial(links[1], {{"Override": {{"mass": 2.0, "com": [0, 0, 0], "inertia": [1, 0, 0, 0, 1, 0, 0, 0, 1]}}}})
        print(robot.inertial(links[1])[0])
    """)
    assert out.split() == [repr(STEEL / 6), "2.0"]


def test_a_failure_lists_every_failed_mesh_in_mesh_order(tmp_path):
    # The weighed link's own mesh sits between the other links' in mesh order.
    robot = Robot("arm")
    paths = [write_mesh(tmp_path / f"{name}.stl") for name in ("before", "part", "after")]
    links = [robot.add_link(path.stem, robot.root, joint(path.stem), mesh=path, material="steel") for path in paths]
    for path in paths:
        path.unlink()
    (geom,) = robot.links()[links[1]]["visuals"]
    lines = str(raised(lambda: robot.inertial(links[1]))).split("\n")
    assert lines[0] == f"geom g{geom['id']}: mesh m{geom['mesh']} is not loaded"
    assert lines[1:] == [f"mesh {path}: {path}: No such file or directory (os error 2)" for path in paths]


@caps_address_space
def test_a_face_past_the_triangle_limit_is_refused_in_little_memory(tmp_path):
    # One line of 20 million corners: a fan of far more triangles than a mesh
    # may have, counted as they come rather than built first.
    refs = 20_000_000
    path = tmp_path / "fan.obj"
    path.write_bytes(b"v 0 0 0\nf" + b" 1" * refs + b"\n")
    out = in_child(f"""
        from kalder import Robot, errors
        robot = Robot("arm")
        part = robot.add_link("part", 0, {joint()!r}, mesh={str(path)!r}, material="steel")
        try:
            robot.inertial(part)
        except errors.InertialError as error:
            print(str(error).split("\\n")[1])
    """)
    assert out == f"mesh {path}: {path}: {refs - 2} triangles, more than the 1048575 the viewport can pick\n"


def test_open_mesh_is_refused(tmp_path):
    open_stl = TETRA_STL.split(b"facet normal 1 1 1")[0] + b"endsolid tetra\n"
    robot, part = arm(tmp_path, open_stl)
    geom = robot.links()[part]["visuals"][0]["id"]
    error = raised(lambda: robot.inertial(part))
    assert type(error) is errors.InertialError
    assert str(error) == f"geom g{geom}: the mesh is not closed, so its mass properties are meaningless"


def test_a_changed_file_is_read_afresh(tmp_path):
    robot, part = arm(tmp_path)
    before = robot.inertial(part)[0]
    write_stl(tmp_path / "tetra.stl", *box((0, 0, 0), (1, 1, 1)))
    assert robot.inertial(part)[0] == pytest.approx(before * 6)


def test_unknown_link_and_bad_arguments(tmp_path):
    robot, part = arm(tmp_path)
    text = robot.to_json()
    error = raised(lambda: robot.inertial(999))
    assert type(error) is errors.UnknownId and str(error) == "no link l999 in the document"
    for value, kind in [("1", TypeError), (-1, OverflowError), (2**32, OverflowError), (1.0, TypeError)]:
        error = raised(lambda: robot.inertial(value))
        assert type(error) is kind
        assert error.__notes__ == ["while processing 'link'"]
    error = raised(lambda: robot.inertial())
    assert type(error) is TypeError
    assert robot.inertial(link=part) == robot.inertial(part)
    assert robot.to_json() == text


def test_shares_the_document_with_queries_not_edits(tmp_path):
    robot, part = arm(tmp_path)
    # An edit while inertial holds the document is refused; a query is not.
    error = unchanged_by(robot, lambda: robot.inertial(CallsBack(lambda: robot.remove_link(part), part)))
    assert type(error) is RuntimeError and str(error) == "Already borrowed"
    assert error.__notes__ == ["while processing 'link'"]
    assert robot.inertial(CallsBack(lambda: robot.links(), part)) == robot.inertial(part)
    # inertial while an edit holds the document is refused.
    error = unchanged_by(robot, lambda: robot.rename_link(CallsBack(lambda: robot.inertial(part), part), "x"))
    assert type(error) is RuntimeError and str(error) == "Already mutably borrowed"
