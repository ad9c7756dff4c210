"""Saving while others save or load, saving over private or odd targets, and
mesh paths that name files which are not regular files."""

import multiprocessing
import os
import stat

import document_text as doc
import pytest
from conftest import caps_address_space, in_child, joint, raised, write_mesh

from kalder import Robot, errors

ROUNDS = 150


def robot_named(name, links):
    """A robot whose name and size tell which process saved it."""
    robot = Robot(name)
    for k in range(links):
        robot.add_link(f"link_{k}", 0, joint(f"joint_{k}"))
    return robot


def save_in_a_loop(path, name, links, start):
    """Saves its own robot to `path` again and again; after each save the file
    must hold that robot unless another process saved the same path since.
    Returns what went wrong, as text."""
    robot = robot_named(name, links)
    start.wait()
    problems = []
    for _ in range(ROUNDS):
        try:
            robot.save(path)
            loaded = Robot.load(path)[0]
            if loaded.name != name:
                problems.append(f"{path} held {loaded.name}")
        except Exception as error:  # noqa: BLE001 - every failure is the finding
            problems.append(f"{type(error).__name__}: {error}")
    return problems


def load_in_a_loop(path, names, start):
    start.wait()
    problems = []
    for _ in range(ROUNDS * 2):
        try:
            name = Robot.load(path)[0].name
            if name not in names:
                problems.append(f"loaded {name}")
        except Exception as error:  # noqa: BLE001
            problems.append(f"{type(error).__name__}: {error}")
    return problems


def run_together(jobs):
    """Runs each (function, args) in its own process, started at once;
    returns every problem they report."""
    context = multiprocessing.get_context("spawn")
    start = context.Manager().Event()
    with context.Pool(len(jobs)) as pool:
        pending = [pool.apply_async(function, (*args, start)) for function, args in jobs]
        start.set()
        return [problem for result in pending for problem in result.get(timeout=120)]


def test_saves_of_two_targets_in_one_folder_never_mix(tmp_path):
    # The two targets differ only in their extension.
    problems = run_together([
        (save_in_a_loop, (str(tmp_path / "arm.kalder"), "alpha", 3)),
        (save_in_a_loop, (str(tmp_path / "arm.json"), "beta", 40)),
    ])
    assert problems == []
    assert sorted(p.name for p in tmp_path.iterdir()) == ["arm.json", "arm.kalder"]


def test_a_reader_sees_one_whole_file_while_two_writers_save_it(tmp_path):
    path = str(tmp_path / "arm.kalder")
    robot_named("alpha", 3).save(path)
    problems = run_together([
        (save_in_a_loop, (path, "alpha", 3)),
        (save_in_a_loop, (path, "beta", 40)),
        (load_in_a_loop, (path, ("alpha", "beta"))),
    ])
    # A writer may find the other's robot after its own save; nothing else may happen.
    assert [p for p in problems if not p.endswith("held alpha") and not p.endswith("held beta")] == []
    assert sorted(p.name for p in tmp_path.iterdir()) == ["arm.kalder"]


@pytest.mark.parametrize("mode", [0o600, 0o640, 0o444, 0o755])
def test_saving_over_a_file_keeps_its_permission_bits(tmp_path, mode):
    path = tmp_path / "private.kalder"
    Robot("arm").save(path)
    path.chmod(mode)
    Robot("arm2").save(path)
    assert stat.S_IMODE(path.stat().st_mode) == mode
    assert Robot.load(path)[0].name == "arm2"


def test_a_new_file_gets_the_usual_mode(tmp_path):
    mask = os.umask(0o027)
    try:
        Robot("arm").save(tmp_path / "new.kalder")
    finally:
        os.umask(mask)
    assert stat.S_IMODE((tmp_path / "new.kalder").stat().st_mode) == 0o640


@pytest.mark.parametrize("name", ["taken", "taken/", "fresh.kalder/", "taken/.", "arm.kalder/.."])
def test_a_target_that_names_a_directory_is_refused_leaving_nothing_behind(tmp_path, name):
    (tmp_path / "taken").mkdir()
    Robot("arm").save(tmp_path / "arm.kalder")
    before = (tmp_path / "arm.kalder").read_bytes()
    path = str(tmp_path) + "/" + name
    error = raised(lambda: Robot("other").save(path))
    assert type(error) is errors.FileError
    assert str(error) == f"{path}: Is a directory (os error 21)"
    assert sorted(p.name for p in tmp_path.iterdir()) == ["arm.kalder", "taken"]
    assert list((tmp_path / "taken").iterdir()) == []
    assert (tmp_path / "arm.kalder").read_bytes() == before


# ---- targets that are symbolic links


def test_saving_through_a_link_keeps_the_link_and_replaces_the_file_it_points_to(tmp_path):
    shared = tmp_path / "shared"
    shared.mkdir()
    Robot("old").save(shared / "robot.kalder")
    (shared / "robot.kalder").chmod(0o640)
    link = tmp_path / "robot.kalder"
    link.symlink_to("shared/robot.kalder")
    dangling = tmp_path / "later.kalder"
    dangling.symlink_to("shared/later.kalder")
    robot = Robot("new")
    mesh = str(write_mesh(tmp_path / "part.stl"))
    robot.add_geom(0, robot.add_asset(mesh))

    robot.save(link)
    Robot("later").save(dangling)  # as `echo > link` does: the file it points to is made
    assert [os.readlink(link), os.readlink(dangling)] == ["shared/robot.kalder", "shared/later.kalder"]
    assert stat.S_IMODE((shared / "robot.kalder").stat().st_mode) == 0o640
    assert sorted(p.name for p in shared.iterdir()) == ["later.kalder", "robot.kalder"]
    assert Robot.load(shared / "later.kalder")[0].name == "later"
    # Mesh paths are stored relative to the file itself: it reads the same through the link or not.
    assert '"path": "../part.stl"' in (shared / "robot.kalder").read_text()
    for path in (link, shared / "robot.kalder"):
        loaded, warnings = Robot.load(path)
        assert (loaded.name, warnings, loaded.assets()[1]["path"]) == ("new", [], mesh)


@pytest.mark.parametrize("links, message", [
    ({"loop.kalder": "loop.kalder"}, "Too many levels of symbolic links (os error 40)"),
    ({"loop.kalder": "other", "other": "loop.kalder"}, "Too many levels of symbolic links (os error 40)"),
    ({"loop.kalder": "gone/robot.kalder"}, "No such file or directory (os error 2)"),
    ({"loop.kalder": "taken"}, "Is a directory (os error 21)"),
])
def test_saving_through_a_link_that_leads_nowhere_is_refused_leaving_it_as_it_was(tmp_path, links, message):
    (tmp_path / "taken").mkdir()
    for name, target in links.items():
        (tmp_path / name).symlink_to(target)
    error = raised(lambda: Robot("arm").save(tmp_path / "loop.kalder"))
    assert type(error) is errors.FileError
    assert str(error) == f"{tmp_path / 'loop.kalder'}: {message}"
    assert sorted(p.name for p in tmp_path.iterdir()) == sorted([*links, "taken"])
    assert all(os.readlink(tmp_path / name) == target for name, target in links.items())


def test_exporting_over_links_writes_the_files_they_point_to(tmp_path):
    out, kept = tmp_path / "out", tmp_path / "kept"
    (out / "meshes").mkdir(parents=True)
    kept.mkdir()
    (kept / "arm.xml").write_text("old")
    (out / "arm.xml").symlink_to("../kept/arm.xml")
    (out / "arm.urdf").symlink_to(kept / "arm.urdf")  # dangling, absolute
    (out / "meshes" / "tetra.stl").symlink_to(kept / "tetra.stl")
    robot = Robot("arm")
    robot.set_link_material(0, "PLA")
    robot.add_geom(0, robot.add_asset(str(write_mesh(tmp_path / "tetra.stl"))))

    written = robot.export(str(out))
    assert [p.relative_to(out).as_posix() for p in written] == ["arm.xml", "arm.urdf", "meshes/tetra.stl"]
    assert all(p.is_symlink() for p in written)
    assert sorted(p.name for p in kept.iterdir()) == ["arm.urdf", "arm.xml", "tetra.stl"]
    assert (kept / "arm.xml").read_text().startswith("<?xml")
    assert '<robot name="arm">' in (kept / "arm.urdf").read_text()
    assert (kept / "tetra.stl").stat().st_size == 84 + 50 * 4


# ---- mesh paths that are not regular files


@pytest.fixture
def special_files(tmp_path):
    fifo = tmp_path / "mesh.fifo"
    os.mkfifo(fifo)
    return ["/dev/zero", str(fifo)]


@caps_address_space
def test_registering_a_device_or_fifo_as_a_mesh_is_refused_at_once(tmp_path, special_files):
    write_mesh(tmp_path / "part.stl")
    for path in special_files:
        out = in_child(f"""
            from kalder import Robot
            robot = Robot("arm")
            mesh = robot.add_asset({str(tmp_path / "part.stl")!r})
            calls = [
                lambda: robot.add_asset({path!r}),
                lambda: robot.set_asset(mesh, {{"path": {path!r}, "scale": 1.0}}),
                lambda: robot.add_link("l", 0, {joint()!r}, mesh={path!r}),
            ]
            for call in calls:
                try:
                    call()
                    print("accepted")
                except Exception as error:
                    print(type(error).__name__, error)
            print(robot.next_id, len(robot.assets()), len(robot.links()))
        """)
        assert out.splitlines() == [f"OSError {path}: Not a regular file"] * 3 + ["2 1 1"]


@caps_address_space
def test_loading_a_document_whose_mesh_is_a_device_or_fifo_warns_at_once(tmp_path, special_files):
    assets = {n: doc.asset(path) for n, path in enumerate(special_files, start=1)}
    visuals = [doc.geom(10 + n, n) for n in assets]
    path = tmp_path / "odd.kalder"
    path.write_text(doc.text(links={0: doc.link("base_link", visuals=visuals)}, assets=assets, next_id=20))
    out = in_child(f"""
        from kalder import Robot
        print(*Robot.load({str(path)!r})[1], sep="\\n")
    """)
    assert out.splitlines() == [
        f"mesh m{n} ({p}) cannot be read: Not a regular file" for n, p in enumerate(special_files, start=1)
    ]


@caps_address_space
def test_weighing_or_exporting_a_mesh_that_became_a_device_or_fifo_fails_at_once(tmp_path):
    # Registered as files, then replaced: the mesh reader meets the odd files.
    paths = [str(write_mesh(tmp_path / "zero.stl")), str(write_mesh(tmp_path / "fifo.stl"))]
    out = in_child(f"""
        import os
        from kalder import Robot, errors
        robot = Robot("arm")
        links = [robot.add_link(f"l{{n}}", 0, dict({joint()!r}, name=f"j{{n}}"), mesh=path, material="steel")
                 for n, path in enumerate({paths!r})]
        os.unlink({paths[0]!r}); os.symlink("/dev/zero", {paths[0]!r})
        os.unlink({paths[1]!r}); os.mkfifo({paths[1]!r})
        for call in (lambda: robot.inertial(links[0]), lambda: robot.export({str(tmp_path / "out")!r})):
            try:
                call()
                print("accepted")
            except (errors.InertialError, errors.ExportError) as error:
                print(*[line for line in str(error).splitlines() if "Not a regular file" in line], sep="\\n")
    """)
    lines = [f"mesh {path}: {path}: Not a regular file" for path in paths]
    assert out.splitlines() == lines + ["cannot export: " + line for line in lines]


@caps_address_space
def test_loading_a_device_or_fifo_as_the_document_is_refused_at_once(special_files):
    out = in_child(f"""
        from kalder import Robot
        for path in {special_files!r}:
            try:
                Robot.load(path)
                print("loaded")
            except Exception as error:
                print(type(error).__name__, error)
    """)
    assert out.splitlines() == [f"FileError {path}: Not a regular file" for path in special_files]
