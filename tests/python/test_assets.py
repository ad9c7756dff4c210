"""Mesh assets: add_asset registers a file on the document, set_asset
re-reads one through a command, add_link(mesh=...) registers on the copy."""

import math
import os
import pathlib

import pytest
from conftest import TETRA_OBJ, TETRA_STL, fnv1a_64, joint, raised, unchanged_by, write_mesh

from kalder import Robot, errors


# ---- add_asset


@pytest.mark.parametrize("name, data", [("part.stl", TETRA_STL), ("part.obj", TETRA_OBJ)])
def test_add_asset_records_path_hash_scale_and_fix_up(tmp_path, name, data):
    path = write_mesh(tmp_path / name, data)
    robot = Robot("arm")
    assert robot.add_asset(str(path)) == 1
    assert robot.add_asset(path, scale=-2, fix_up=(0, 0, 0, 2)) == 2
    assert robot.next_id == 3
    assert robot.assets() == {
        1: {"content_hash": fnv1a_64(data), "fix_up": None, "path": str(path), "scale": 1.0},
        2: {"content_hash": fnv1a_64(data), "fix_up": [0.0, 0.0, 0.0, 2.0], "path": str(path), "scale": -2.0},
    }


def test_add_asset_makes_a_relative_path_absolute_and_normal(tmp_path, monkeypatch):
    write_mesh(tmp_path / "part.stl")
    (tmp_path / "a").mkdir()
    monkeypatch.chdir(tmp_path)
    robot = Robot("arm")
    for given in ["part.stl", "a/../part.stl", "./a/.././part.stl", pathlib.Path("a/../part.stl")]:
        mesh = robot.add_asset(given)
        assert robot.assets()[mesh]["path"] == str(tmp_path / "part.stl")


class FsPath:
    def __init__(self, path):
        self.path = path

    def __fspath__(self):
        return self.path


class CallingFsPath(FsPath):
    """A path-like object whose __fspath__ runs `action` first."""

    def __init__(self, action, path):
        super().__init__(path)
        self.action = action

    def __fspath__(self):
        self.action()
        return self.path


def test_add_asset_takes_any_path_like(tmp_path):
    path = write_mesh(tmp_path / "part.stl")
    robot = Robot("arm")
    mesh = robot.add_asset(FsPath(str(path)))
    assert robot.assets()[mesh]["path"] == str(path)


def test_add_asset_of_an_unreadable_file(tmp_path):
    write_mesh(tmp_path / "file.stl")
    (tmp_path / "dir.stl").mkdir()
    robot = Robot("arm")
    cases = [
        (tmp_path / "missing.stl", FileNotFoundError, f"{tmp_path}/missing.stl: No such file or directory (os error 2)"),
        (tmp_path / "dir.stl", IsADirectoryError, f"{tmp_path}/dir.stl: Is a directory (os error 21)"),
        (f"{tmp_path}/file.stl/x", NotADirectoryError, f"{tmp_path}/file.stl/x: Not a directory (os error 20)"),
        # the normalised path is shown
        (f"{tmp_path}/./sub/../missing.stl", FileNotFoundError,
         f"{tmp_path}/missing.stl: No such file or directory (os error 2)"),
        ("", OSError, ": cannot make an empty path absolute"),
    ]
    for path, kind, message in cases:
        error = unchanged_by(robot, lambda: robot.add_asset(path))
        assert type(error) is kind
        assert str(error) == message
        assert not hasattr(error, "__notes__")
    assert robot.add_asset(tmp_path / "file.stl") == 1


def test_a_relative_path_without_a_current_directory(tmp_path, monkeypatch):
    # No absolute path can be made: the message shows the path as given,
    # not normalised, for every way of registering a file.
    robot = Robot("arm")
    mesh = robot.add_asset(write_mesh(tmp_path / "part.stl"))
    gone = tmp_path / "gone"
    gone.mkdir()
    monkeypatch.chdir(gone)
    gone.rmdir()
    calls = [
        lambda: robot.add_asset("sub/../part.stl"),
        lambda: robot.set_asset(mesh, {"path": "sub/../part.stl", "scale": 1}),
        lambda: robot.add_link("part", robot.root, joint(), mesh="sub/../part.stl"),
    ]
    for call in calls:
        error = unchanged_by(robot, call)
        assert type(error) is FileNotFoundError
        assert str(error) == "sub/../part.stl: No such file or directory (os error 2)"


@pytest.mark.skipif(os.geteuid() == 0, reason="root reads any file")
def test_add_asset_of_a_file_without_read_permission(tmp_path):
    path = write_mesh(tmp_path / "secret.stl")
    path.chmod(0)
    robot = Robot("arm")
    error = unchanged_by(robot, lambda: robot.add_asset(path))
    assert type(error) is PermissionError
    assert str(error) == f"{path}: Permission denied (os error 13)"


def test_add_asset_shows_a_path_that_is_not_utf8_lossily(tmp_path):
    robot = Robot("arm")
    name = os.fsdecode(b"\xffpart.stl")
    error = unchanged_by(robot, lambda: robot.add_asset(str(tmp_path / name)))
    assert type(error) is FileNotFoundError
    assert str(error) == f"{tmp_path}/\ufffdpart.stl: No such file or directory (os error 2)"


@pytest.mark.parametrize(
    "args, kwargs, kind, note, message",
    [
        ((None,), {}, TypeError, "path", None),
        ((b"part.stl",), {}, TypeError, "path", "'bytes' object is not an instance of 'str'"),
        (("part.stl",), {"scale": None}, TypeError, "scale", None),
        (("part.stl",), {"scale": "1"}, TypeError, "scale", None),
        (("part.stl",), {"fix_up": [0, 0, 1]}, ValueError, None,
         "fix_up: invalid length 3, expected a sequence of 4 f64 values"),
        (("part.stl",), {"fix_up": {"x": 0}}, ValueError, None,
         "fix_up: invalid type: map, expected a sequence of 4 f64 values"),
        (("part.stl",), {"fix_up": [0, 0, 0, float("nan")]}, ValueError, None, "NaN is not a finite number"),
        (("part.stl", 2.0), {}, TypeError, None, "Robot.add_asset() takes 1 positional arguments but 2 were given"),
    ],
)
def test_add_asset_argument_errors(tmp_path, monkeypatch, args, kwargs, kind, note, message):
    write_mesh(tmp_path / "part.stl")
    monkeypatch.chdir(tmp_path)
    robot = Robot("arm")
    error = unchanged_by(robot, lambda: robot.add_asset(*args, **kwargs))
    assert type(error) is kind
    if message is not None:
        assert str(error) == message
    assert getattr(error, "__notes__", None) == ([f"while processing '{note}'"] if note else None)


def test_add_asset_from_an_argument_conversion_is_refused(tmp_path):
    robot = Robot("arm")
    path = write_mesh(tmp_path / "part.stl")
    error = unchanged_by(robot, lambda: robot.add_asset(CallingFsPath(lambda: robot.add_asset(path), str(path))))
    assert type(error) is RuntimeError
    assert str(error) == "Already borrowed"
    assert error.__notes__ == ["while processing 'path'"]


# ---- set_asset


def test_set_asset_rereads_the_file(tmp_path, monkeypatch):
    path = write_mesh(tmp_path / "part.stl")
    robot = Robot("arm")
    mesh = robot.add_asset(path)
    path.write_bytes(TETRA_OBJ)
    other = write_mesh(tmp_path / "other.stl", TETRA_STL + b"\n")
    monkeypatch.chdir(tmp_path)
    assert robot.set_asset(mesh, {"path": "part.stl", "scale": 2}) is None
    assert robot.assets()[mesh] == {"content_hash": fnv1a_64(TETRA_OBJ), "fix_up": None, "path": str(path), "scale": 2.0}
    # A given hash is read but replaced by the file's; the array form works too.
    robot.set_asset(mesh, ["x/../other.stl", 12345, 0.5, [0, 0, 1, 0]])
    assert robot.assets()[mesh] == {
        "content_hash": fnv1a_64(TETRA_STL + b"\n"),
        "fix_up": [0.0, 0.0, 1.0, 0.0],
        "path": str(other),
        "scale": 0.5,
    }
    assert robot.next_id == 2


@pytest.mark.parametrize(
    "mesh, asset, kind, message",
    [
        (1, {"path": "part.stl", "scale": 1, "content_hash": "x"}, ValueError,
         'asset: invalid type: string "x", expected u64'),
        (1, {"path": "part.stl", "scale": float("inf")}, ValueError, "inf is not a finite number"),
        (1, {"path": "part.stl"}, ValueError, "asset: missing field `scale`"),
        (1, {"path": "part.stl", "scale": 1, "note": 1}, ValueError,
         "asset: unknown field `note`, expected one of `path`, `content_hash`, `scale`, `fix_up`"),
        (1, "part.stl", ValueError, 'asset: invalid type: string "part.stl", expected struct MeshAsset'),
        # the file is read before the mesh id is looked up
        (9, {"path": "missing.stl", "scale": 1}, FileNotFoundError, "{}/missing.stl: No such file or directory (os error 2)"),
        (9, {"path": "part.stl", "scale": 1}, errors.UnknownId, "no mesh m9 in the document"),
        (1, {"path": "", "scale": 1}, OSError, ": cannot make an empty path absolute"),
    ],
)
def test_set_asset_refusals(tmp_path, monkeypatch, mesh, asset, kind, message):
    write_mesh(tmp_path / "part.stl")
    monkeypatch.chdir(tmp_path)
    robot = Robot("arm")
    robot.add_asset("part.stl")
    error = unchanged_by(robot, lambda: robot.set_asset(mesh, asset))
    assert type(error) is kind
    assert str(error) == message.format(tmp_path)
    assert not hasattr(error, "__notes__")


def test_set_asset_mesh_argument_note():
    error = raised(lambda: Robot("arm").set_asset(-1, {}))
    assert type(error) is OverflowError
    assert error.__notes__ == ["while processing 'mesh'"]


# ---- a scale every entry that stores one must refuse


@pytest.mark.parametrize("value, text", [(math.inf, "inf"), (-math.inf, "-inf"), (math.nan, "NaN")])
@pytest.mark.parametrize(
    "store, note",
    [
        (lambda robot, path, scale: robot.add_asset(path, scale=scale), "scale"),
        (lambda robot, path, scale: robot.add_link("a", 0, joint("ja"), mesh=path, scale=scale), "scale"),
        (lambda robot, path, scale: robot.set_asset(1, {"path": str(path), "scale": scale}), None),
    ],
    ids=["add_asset", "add_link with mesh", "set_asset"],
)
def test_a_scale_that_is_not_finite_is_refused_before_anything_is_registered(tmp_path, store, note, value, text):
    path = write_mesh(tmp_path / "part.stl")
    robot = Robot("arm")
    robot.add_link("base", 0, joint("jb"), mesh=path)  # asset m1, used by a geom so that a save keeps it
    error = unchanged_by(robot, lambda: store(robot, path, value))
    assert type(error) is ValueError
    assert str(error) == f"{text} is not a finite number"
    assert getattr(error, "__notes__", None) == ([f"while processing '{note}'"] if note else None)
    # What is left saves and reads back.
    robot.save(tmp_path / "arm.kalder")
    assert Robot.load(tmp_path / "arm.kalder")[0].assets() == robot.assets()


# ---- add_link with a mesh


def test_registering_twice_gives_two_assets(tmp_path):
    path = write_mesh(tmp_path / "part.stl")
    robot = Robot("arm")
    robot.add_link("a", 0, joint("ja"), mesh=path)
    robot.add_link("b", 0, joint("jb"), mesh=path, scale=0.5, fix_up=[0, 0, 1, 0])
    assets = robot.assets()
    assert sorted(assets) == [1, 5]
    assert assets[1]["content_hash"] == assets[5]["content_hash"] == fnv1a_64(TETRA_STL)
    assert (assets[5]["scale"], assets[5]["fix_up"]) == (0.5, [0.0, 0.0, 1.0, 0.0])
    assert robot.links()[7]["visuals"][0]["mesh"] == 5


def test_add_link_refused_after_registration_keeps_no_asset(tmp_path):
    path = write_mesh(tmp_path / "part.stl")
    robot = Robot("arm")
    robot.add_link("a", 0, joint("ja"))
    error = unchanged_by(robot, lambda: robot.add_link("a", 0, joint("jb"), mesh=path))
    assert type(error) is errors.InvalidDocument
    assert robot.assets() == {}


# ---- the id counter at its limit


@pytest.mark.parametrize(
    "counter, edit",
    [
        (4294967295, lambda robot, path: robot.add_asset(path)),
        (4294967295, lambda robot, path: robot.add_geom(0, 0)),
        (4294967295, lambda robot, path: robot.add_link("a", 0, joint("ja"), mesh=path)),
        (4294967295, lambda robot, path: robot.add_link("a", 0, joint("ja"))),
        # One id left: the asset, or the link, takes it and the next finds none.
        (4294967294, lambda robot, path: robot.add_link("a", 0, joint("ja"), mesh=path)),
        (4294967294, lambda robot, path: robot.add_link("a", 0, joint("ja"))),
    ],
    ids=["add_asset", "add_geom", "add_link with mesh", "add_link", "add_link with mesh, one id left",
         "add_link, one id left"],
)
def test_an_exhausted_id_counter_is_refused_and_changes_nothing(tmp_path, capfd, counter, edit):
    path = write_mesh(tmp_path / "part.stl")
    text = Robot("arm").to_json().replace('"next_id": 1\n', f'"next_id": {counter}\n')
    robot = Robot.from_json(text)
    assert robot.next_id == counter
    capfd.readouterr()
    error = unchanged_by(robot, lambda: edit(robot, path))
    assert type(error) is errors.IdsExhausted
    assert isinstance(error, errors.EditError)
    assert str(error) == "more than u32::MAX ids in one document"
    assert capfd.readouterr().err == ""
