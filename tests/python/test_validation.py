"""validate and check.

Every road into a document (construction, from_json, load, the edits)
validates, so through the public API both methods only ever see valid
documents; the issues themselves and their order are tested with the
document model's validation.
"""

import json
import math

import document_text as doc
import pytest
from conftest import joint, raised, unchanged_by, write_mesh
from kalder import FileError, Robot, ValidationError, errors


def loaded(tmp_path):
    path = tmp_path / "arm.kalder"
    doc.robot(links={0: doc.link("base_link"), 2: doc.link("a")}, joints={3: doc.joint("j", 0, 2)}, next_id=4).save(path)
    return Robot.load(path)[0]


@pytest.mark.parametrize(
    "make",
    [lambda tmp: Robot("r"), lambda tmp: Robot(""), lambda tmp: doc.arm(), loaded],
    ids=["new", "empty name", "from_json", "load"],
)
def test_documents_that_reach_python_are_valid(make, tmp_path):
    robot = make(tmp_path)
    assert robot.validate() == []
    assert type(robot.validate()) is list
    assert robot.check() is None


@pytest.mark.parametrize("method", ["validate", "check"])
def test_no_arguments(method):
    error = raised(lambda: getattr(Robot("r"), method)(1))
    assert type(error) is TypeError


# ---- rotations that cannot be normalised

# Zero, and so short that the squares underflow: normalising either gives NaN.
SHORT_ROTATIONS = [[0.0, 0.0, 0.0, 0.0], [1e-170, 0.0, 0.0, -1e-170]]


def at(r):
    return {"t": [0.0, 0.0, 0.1], "r": r}


@pytest.mark.parametrize("r", SHORT_ROTATIONS, ids=["zero", "underflowing"])
@pytest.mark.parametrize(
    "edit, what",
    [
        (lambda robot, path, r: robot.add_link("x", 0, joint("jx", origin=at(r))), "origin of joint j12"),
        (lambda robot, path, r: robot.set_joint(7, joint("wrist", origin=at(r))), "origin of joint j7"),
        (lambda robot, path, r: robot.add_geom(2, 1, pose=at(r)), "pose of geom g11 of link l2"),
        (lambda robot, path, r: robot.set_geom_pose(2, 5, at(r)), "pose of geom g5 of link l2"),
        (lambda robot, path, r: robot.set_collision(10, {"Primitives": [{"Sphere": {"pose": at(r), "radius": 1}}]}),
         "pose of collision primitive 0 of link l10"),
        (lambda robot, path, r: robot.set_collision(2, {"Meshes": [{"id": 11, "mesh": 1, "pose": at(r)}]}),
         "pose of geom g11 of link l2"),
        (lambda robot, path, r: robot.set_asset(1, {"path": str(path), "scale": 1, "fix_up": r}), "fix_up of mesh m1"),
    ],
    ids=["add_link", "set_joint", "add_geom", "set_geom_pose", "set_collision primitive", "set_collision mesh",
         "set_asset"],
)
def test_edits_refuse_a_rotation_of_zero_length(tmp_path, edit, what, r):
    path = write_mesh(tmp_path / "part.stl")
    robot = doc.arm()
    error = unchanged_by(robot, lambda: edit(robot, path, r))
    assert type(error) is errors.InvalidDocument
    assert str(error) == f"{what} has a rotation of zero length"


@pytest.mark.parametrize("r", SHORT_ROTATIONS, ids=["zero", "underflowing"])
@pytest.mark.parametrize(
    "register",
    [
        lambda robot, path, r: robot.add_asset(path, fix_up=r),
        lambda robot, path, r: robot.add_link("x", 0, joint("jx"), mesh=path, fix_up=r),
    ],
    ids=["add_asset", "add_link with mesh"],
)
def test_registering_refuses_a_fix_up_of_zero_length(tmp_path, register, r):
    path = write_mesh(tmp_path / "part.stl")
    robot = doc.arm()
    error = unchanged_by(robot, lambda: register(robot, path, r))
    assert type(error) is ValueError
    assert str(error) == "fix_up has a rotation of zero length"


def with_rotation(place, r):
    """The arm's document text with rotation `r` put in one place."""
    parts = doc.arm_parts()
    if place == "joint":
        parts["joints"][4]["origin"] = at(r)
    elif place == "geom":
        parts["links"][2]["visuals"][0]["pose"] = at(r)
    elif place == "primitive":
        parts["links"][10]["collision"]["Primitives"][0]["Box"]["pose"] = at(r)
    elif place == "frame":
        parts["frames"][8]["pose"] = at(r)
    else:
        parts["assets"][1]["fix_up"] = r
    return doc.text(**parts)


PLACES = {
    "joint": "origin of joint j4",
    "geom": "pose of geom g5 of link l2",
    "primitive": "pose of collision primitive 0 of link l10",
    "frame": "pose of frame f8",
    "fix_up": "fix_up of mesh m1",
}


@pytest.mark.parametrize("r", SHORT_ROTATIONS, ids=["zero", "underflowing"])
@pytest.mark.parametrize("place", PLACES)
def test_from_json_and_load_refuse_a_rotation_of_zero_length(tmp_path, place, r):
    text = with_rotation(place, r)
    message = f"{PLACES[place]} has a rotation of zero length"
    error = raised(lambda: Robot.from_json(text))
    assert (type(error), str(error)) == (ValidationError, message)
    path = tmp_path / "arm.kalder"
    path.write_text(text)
    error = raised(lambda: Robot.load(path))
    assert (type(error), str(error)) == (FileError, f"{path}: {message}")


@pytest.mark.parametrize("r", [[0.0, 0.0, 0.0, 2.0], [1e-160, 0.0, 0.0, 0.0]], ids=["long", "short"])
@pytest.mark.parametrize("place", PLACES)
def test_a_rotation_merely_not_of_unit_length_is_kept_as_given(place, r):
    text = with_rotation(place, r)
    robot = Robot.from_json(text)
    assert robot.validate() == []
    assert json.loads(robot.to_json()) == json.loads(text)
    for pose in robot.fk({}).values():
        assert all(math.isfinite(x) for x in pose["r"] + pose["t"])
