"""save and load: the .kalder file, its relative mesh paths and the load warnings."""

import json
import os

import document_text as doc
import kalder
import pytest
from conftest import fnv1a_64, raised
from kalder import Robot

MESH_BYTES = b"solid upper\nendsolid upper\n"


@pytest.fixture
def arm(tmp_path):
    """The arm with its mesh m1 on disk, and an unused asset m9 beside it."""
    mesh = tmp_path / "meshes" / "upper.stl"
    mesh.parent.mkdir()
    mesh.write_bytes(MESH_BYTES)
    unused = tmp_path / "meshes" / "unused.stl"
    unused.write_bytes(b"x")
    parts = doc.arm_parts(mesh=mesh, content_hash=fnv1a_64(MESH_BYTES))
    parts["assets"][9] = doc.asset(unused, fnv1a_64(b"x"))
    return doc.robot(**parts)


def test_save_then_load_gives_the_document_back(arm, tmp_path):
    path = tmp_path / "arm.kalder"
    assert arm.save(str(path)) is None
    loaded, warnings = Robot.load(str(path))
    assert warnings == []
    assert loaded.links() == arm.links()
    assert loaded.joints() == arm.joints()
    assert loaded.frames() == arm.frames()
    assert loaded.next_id == arm.next_id
    assert loaded.assets() == {1: arm.assets()[1]}  # absolute again, the unused asset dropped


def test_the_file_holds_relative_paths_and_ends_with_one_newline(arm, tmp_path):
    path = tmp_path / "arm.kalder"
    arm.save(path)
    text = path.read_text()
    assert text.endswith("}\n") and not text.endswith("\n\n")
    assets = json.loads(text)["robot"]["assets"]
    assert assets == {"m1": {"path": "meshes/upper.stl", "content_hash": fnv1a_64(MESH_BYTES),
                             "scale": 0.001, "fix_up": [0, 0, 0, 1]}}


def test_save_changes_nothing_in_memory(arm, tmp_path):
    before = arm.to_json()
    arm.save(tmp_path / "arm.kalder")
    assert arm.to_json() == before
    assert 9 in arm.assets()


@pytest.mark.parametrize("name", ["arm.kalder", "arm.json", "arm"])
def test_save_leaves_no_temporary_file(arm, tmp_path, name):
    arm.save(tmp_path / name)
    assert sorted(p.name for p in tmp_path.iterdir()) == sorted(["meshes", name])


def test_load_takes_path_objects_and_returns_a_tuple(arm, tmp_path):
    path = tmp_path / "arm.kalder"
    arm.save(path)

    class PathLike:
        def __fspath__(self):
            return str(path)

    for given in (path, PathLike(), str(path)):
        result = Robot.load(given)
        assert type(result) is tuple and len(result) == 2
        assert type(result[0]) is Robot and result[1] == []
    assert Robot.load(path=path)[0].name == "doc"


def test_load_reports_changed_and_unreadable_meshes_as_warnings(tmp_path):
    meshes = tmp_path / "meshes"
    meshes.mkdir()
    for name in ("a.stl", "b.stl", "c.stl"):
        (meshes / name).write_bytes(name.encode())
    links = {0: doc.link("base_link", visuals=[doc.geom(4, 1), doc.geom(5, 2), doc.geom(6, 3)])}
    assets = {n: doc.asset(meshes / name, fnv1a_64(name.encode())) for n, name in ((3, "c.stl"), (1, "a.stl"), (2, "b.stl"))}
    path = tmp_path / "doc.kalder"
    doc.robot(links=links, assets=assets, next_id=7).save(path)

    (meshes / "a.stl").write_bytes(b"changed")
    (meshes / "c.stl").unlink()
    loaded, warnings = Robot.load(path)
    assert warnings == [
        f"mesh m1 ({meshes / 'a.stl'}) has changed since the document was saved",
        f"mesh m3 ({meshes / 'c.stl'}) cannot be read: No such file or directory (os error 2)",
    ]
    assert loaded.assets()[1]["content_hash"] == fnv1a_64(b"a.stl")  # the recorded hash stays


def test_load_resolves_paths_against_the_files_directory(arm, tmp_path, monkeypatch):
    arm.save(tmp_path / "arm.kalder")
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    monkeypatch.chdir(elsewhere)
    loaded, warnings = Robot.load(os.path.join("..", "arm.kalder"))
    assert warnings == []
    assert loaded.assets()[1]["path"] == str(tmp_path / "meshes" / "upper.stl")


def test_load_failures_raise_file_error(tmp_path):
    missing = tmp_path / "missing.kalder"
    bad_json = tmp_path / "bad.kalder"
    bad_json.write_text("{ nope")
    newer = tmp_path / "newer.kalder"
    newer.write_text('{"schema_version": 2, "robot": {}}')
    invalid = tmp_path / "invalid.kalder"
    text = doc.envelope(links={0: doc.link("base_link"), 5: doc.link("loose")}, next_id=6)
    invalid.write_text(json.dumps(text))
    cases = [
        (missing, f"{missing}: No such file or directory (os error 2)"),
        (bad_json, f"{bad_json}: key must be a string at line 1 column 3"),
        (newer, f"{newer}: schema version 2 is newer than the 1 this build reads"),
        (invalid, f"{invalid}: link l5 has no parent joint"),
    ]
    for path, message in cases:
        error = raised(lambda: Robot.load(str(path)))
        assert type(error) is kalder.FileError
        assert str(error) == message


def test_save_failures_raise_file_error_and_write_nothing(arm, tmp_path):
    missing_dir = tmp_path / "no" / "such" / "arm.kalder"
    error = raised(lambda: arm.save(str(missing_dir)))
    assert type(error) is kalder.FileError
    assert str(error) == f"{missing_dir}: No such file or directory (os error 2)"

    error = raised(lambda: arm.save(""))
    assert type(error) is kalder.FileError
    assert str(error) == ": cannot make an empty path absolute"
    assert sorted(p.name for p in tmp_path.iterdir()) == ["meshes"]


@pytest.mark.parametrize("call", [lambda r: r.save(1), lambda r: Robot.load(1), lambda r: Robot.load(None)])
def test_a_path_that_is_not_path_like(call):
    error = raised(lambda: call(Robot("r")))
    assert type(error) is TypeError
    assert error.__notes__ == ["while processing 'path'"]


def test_an_edit_from_the_path_conversion_of_save_is_refused(tmp_path):
    robot = Robot("r")

    class Renames:
        def __fspath__(self):
            robot.name = "changed"
            return str(tmp_path / "r.kalder")

    error = raised(lambda: robot.save(Renames()))
    assert type(error) is RuntimeError
    assert str(error) == "Already borrowed"
    assert error.__notes__ == ["while processing 'path'"]
    assert robot.name == "r"
    assert not (tmp_path / "r.kalder").exists()


@pytest.fixture
def odd_directory(tmp_path):
    """A directory whose name is the byte 0xff, which is no UTF-8."""
    directory = os.path.join(os.fsencode(tmp_path), b"\xff")
    os.mkdir(directory)
    return directory


def test_load_shows_a_path_that_is_not_utf8_lossily(odd_directory, tmp_path):
    with open(os.path.join(odd_directory, b"m.stl"), "wb") as mesh:
        mesh.write(b"now")
    text = doc.envelope(
        links={0: doc.link("base_link", visuals=[doc.geom(2, 1)])},
        assets={1: doc.asset("m.stl", fnv1a_64(b"then"))},
        next_id=3,
    )
    with open(os.path.join(odd_directory, b"doc.kalder"), "w") as file:
        json.dump(text, file)

    loaded, warnings = Robot.load(os.fsdecode(os.path.join(odd_directory, b"doc.kalder")))
    assert warnings == [f"mesh m1 ({tmp_path}/\ufffd/m.stl) has changed since the document was saved"]
    # The path is held as read; a str cannot carry it.
    for query in (loaded.assets, loaded.to_json):
        error = raised(query)
        assert type(error) is ValueError
        assert str(error) == "path contains invalid UTF-8 characters"


def test_a_load_failure_shows_the_callers_path_lossily(odd_directory):
    path = os.fsdecode(os.path.join(odd_directory, b"missing.kalder"))
    error = raised(lambda: Robot.load(path))
    assert type(error) is kalder.FileError
    assert str(error) == path.replace("\udcff", "\ufffd") + ": No such file or directory (os error 2)"
