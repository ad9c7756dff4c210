"""Robot.export and Robot.fk_samples_json: the files, their refusals, and the
simulators and URDF tools that read them."""

import errno
import json
import math
import os
import pathlib
import re
import shutil
import subprocess
import sys

import numpy as np
import pytest

from kalder import ExportError, Robot, errors
from conftest import caps_address_space, joint, pose, raised

trimesh = pytest.importorskip("trimesh")


def quarter_turn(axis):
    s = math.sqrt(0.5)
    return tuple(s * a for a in axis) + (s,)


def save_mesh(folder, name, mesh):
    path = folder / name
    mesh.export(str(path))
    return str(path)


@pytest.fixture
def meshes(tmp_path):
    """Closed meshes of a few shapes, as binary STL files."""
    folder = tmp_path / "src"
    folder.mkdir()
    return {
        "box": save_mesh(folder, "box.stl", trimesh.creation.box(extents=[0.2, 0.12, 0.05])),
        "upper": save_mesh(folder, "upper.stl", trimesh.creation.cylinder(radius=0.03, height=0.3, sections=24)),
        "slider": save_mesh(folder, "slider.stl", trimesh.creation.box(extents=[0.04, 0.05, 0.2])),
        "tool": save_mesh(folder, "tool.stl", trimesh.creation.icosphere(subdivisions=2, radius=0.04)),
    }


def arm(meshes):
    """A floating base with a revolute upper arm, a prismatic slider and a tool
    welded at a turned origin; hull, primitive and same-as-visual collisions,
    geoms off their link origins so that every inertia has off-diagonal terms."""
    robot = Robot("arm")
    robot.set_link_material(0, "aluminium")
    base_mesh = robot.add_asset(meshes["box"])
    robot.add_geom(0, base_mesh, pose=pose((0.01, 0.0, 0.02), quarter_turn((0, 0, 1))))
    upper = robot.add_link(
        "upper", 0,
        joint("shoulder", "Revolute", origin=pose((0, 0, 0.05), (0.1, 0.2, 0.0, 0.97)), axis=[0, 1, 0.2],
              dynamics={"damping": 0.1, "friction": 0.05, "armature": 0.01}),
        mesh=meshes["upper"], material="aluminium")
    robot.set_geom_pose(upper, robot.links()[upper]["visuals"][0]["id"], pose((0.02, 0.0, 0.15), (0.0, 0.3, 0.0, 0.95)))
    robot.set_collision(upper, "ConvexHull")
    slider = robot.add_link(
        "slider", upper,
        joint("slide", "Prismatic", origin=pose((0, 0, 0.3)), axis=[1, 0, 1],
              limits={"lower": 0.0, "upper": 0.2, "effort": 50, "velocity": 0.5}),
        mesh=meshes["slider"], material="PLA")
    robot.set_collision(slider, {"Primitives": [
        {"Box": {"pose": pose((0, 0, 0.1)), "size": [0.04, 0.05, 0.2]}},
        {"Capsule": {"pose": pose((0, 0, 0), quarter_turn((1, 0, 0))), "radius": 0.02, "length": 0.1}},
    ]})
    tool = robot.add_link("tool", slider, joint("weld", "Fixed", origin=pose((0.05, 0, 0.2), quarter_turn((0, 1, 0)))),
                          mesh=meshes["tool"], material="steel")
    robot.add_geom(tool, robot.links()[tool]["visuals"][0]["mesh"], pose=pose((0.0, 0.06, 0.0)))
    return robot


def export(robot, folder, **options):
    """The paths written, each MJCF file loaded in MuJoCo and each URDF file
    checked by check_urdf and loaded with its meshes by yourdfpy."""
    paths = [pathlib.Path(p) for p in robot.export(str(folder), **options)]
    for path in paths:
        if path.suffix == ".xml":
            load_mujoco(path)
        elif path.suffix == ".urdf":
            check_urdf(path)
            if not options.get("mesh_paths", "relative").startswith("package://"):
                load_yourdfpy(path)
    return paths


# ---- files and arguments


def test_export_writes_every_file_in_order_and_samples_equal_fk_samples_json(meshes, tmp_path):
    robot = arm(meshes)
    before = robot.to_json()
    out = tmp_path / "out" / "deep"
    paths = robot.export(out, floating_base=True, fk_samples=True)
    load_mujoco(out / "arm.xml")
    check_urdf(out / "arm.urdf")
    assert all(isinstance(p, pathlib.PurePath) for p in paths)
    names = [p.relative_to(out).as_posix() for p in paths]
    assert names == ["arm.xml", "arm.urdf", "meshes/box.stl", "meshes/slider.stl", "meshes/tool.stl",
                     "meshes/upper.stl", "meshes/upper_hull.stl", "arm.fk.json"]
    assert sorted(p.relative_to(out).as_posix() for p in out.rglob("*") if p.is_file()) == sorted(names)
    assert (out / "arm.fk.json").read_text() == robot.fk_samples_json() == robot.fk_samples_json()
    assert robot.to_json() == before
    # Binary STL in meters: 84 bytes of header and count, 50 a triangle.
    for path in paths[2:-1]:
        data = path.read_bytes()
        count = int.from_bytes(data[80:84], "little")
        assert len(data) == 84 + 50 * count and count > 0


@pytest.mark.parametrize(
    "fmt, expected",
    [("mjcf", ["r.xml"]), ("urdf", ["r.urdf"]), ("both", ["r.xml", "r.urdf"])],
)
def test_format_chooses_the_files_and_meshes_is_always_made(tmp_path, fmt, expected):
    paths = export(Robot("r"), tmp_path, format=fmt)
    assert [p.name for p in paths] == expected
    assert (tmp_path / "meshes").is_dir()


@pytest.mark.parametrize(
    "kwargs, kind, message",
    [
        ({"format": "MJCF"}, ValueError, 'format: "MJCF" is not "mjcf", "urdf" or "both"'),
        ({"format": 'a"\n'}, ValueError, 'format: "a\\"\\n" is not "mjcf", "urdf" or "both"'),
        ({"mesh_paths": "package://"}, ValueError,
         'mesh_paths: "package://" is not "relative", "absolute" or "package://<name>"'),
        ({"format": "x", "mesh_paths": "y"}, ValueError, 'format: "x" is not "mjcf", "urdf" or "both"'),
        ({"format": 1}, TypeError, None),
        ({"floating_base": "yes"}, TypeError, None),
        ({"colour": 1}, TypeError, None),
    ],
)
def test_argument_errors_come_before_any_work(tmp_path, kwargs, kind, message):
    # A document that would be refused: the argument errors still come first.
    gone = tmp_path / "gone.stl"
    trimesh.creation.box().export(str(gone))
    robot = Robot("r")
    robot.add_geom(0, robot.add_asset(str(gone)))
    gone.unlink()
    error = raised(lambda: robot.export(str(tmp_path / "x"), **kwargs))
    assert type(error) is kind
    if message is not None:
        assert str(error) == message
    assert not (tmp_path / "x").exists()


def test_argument_conversion_failures_name_the_parameter(tmp_path):
    error = raised(lambda: Robot("r").export(b"/tmp/x"))
    assert type(error) is TypeError
    assert "while processing 'dir'" in getattr(error, "__notes__", [])
    error = raised(lambda: Robot("r").export(str(tmp_path), fk_samples=2.5))
    assert "while processing 'fk_samples'" in getattr(error, "__notes__", [])


@pytest.mark.parametrize(
    "mesh_paths, filename",
    [
        ("relative", "meshes/box.stl"),
        ("package://robot_pkg", "package://robot_pkg/meshes/box.stl"),
        ("package://a/b", "package://a/b/meshes/box.stl"),
        ("absolute", None),
    ],
)
def test_mesh_paths_shape_the_urdf_file_names_only(meshes, tmp_path, monkeypatch, mesh_paths, filename):
    robot = Robot("r")
    robot.set_link_material(0, "PLA")
    robot.add_geom(0, robot.add_asset(meshes["box"]))
    monkeypatch.chdir(tmp_path)
    export(robot, "./exp/../out", mesh_paths=mesh_paths)
    urdf = (tmp_path / "out" / "r.urdf").read_text()
    expected = filename or str(tmp_path.resolve() / "out" / "meshes" / "box.stl")
    assert f'<mesh filename="{expected}"/>' in urdf
    assert '<mesh name="box" file="box.stl"/>' in (tmp_path / "out" / "r.xml").read_text()


def test_exporting_again_replaces_files_and_leaves_no_temporary_ones(meshes, tmp_path):
    robot = Robot("r")
    robot.set_link_material(0, "PLA")
    geom_mesh = robot.add_asset(meshes["box"])
    robot.add_geom(0, geom_mesh)
    export(robot, tmp_path)
    first = (tmp_path / "meshes" / "box.stl").read_bytes()
    robot.set_asset(geom_mesh, {"path": meshes["tool"], "scale": 1.0})
    export(robot, tmp_path, format="urdf")
    assert (tmp_path / "meshes" / "tool.stl").exists()
    assert (tmp_path / "meshes" / "box.stl").read_bytes() == first  # not written again, not removed
    assert [p.name for p in tmp_path.rglob("*tmp*")] == []


EXPORT_SCRIPT = """
import sys
import kalder
robot, _ = kalder.Robot.load(sys.argv[1])
for _ in range(5):
    robot.export(sys.argv[2], fk_samples=True)
"""


def python_env():
    return dict(os.environ, PYTHONPATH=os.pathsep.join(p for p in sys.path if p))


def test_concurrent_exports_into_one_folder_each_write_whole_files(meshes, tmp_path):
    robot = arm(meshes)
    robot.save(str(tmp_path / "arm.kalder"))
    out = tmp_path / "out"
    runs = [subprocess.Popen([sys.executable, "-c", EXPORT_SCRIPT, str(tmp_path / "arm.kalder"), str(out)],
                             env=python_env(), stderr=subprocess.PIPE, text=True) for _ in range(4)]
    for run in runs:
        assert run.wait(timeout=120) == 0, run.stderr.read()
    single = tmp_path / "single"
    export(robot, single, fk_samples=True)
    for path in single.rglob("*"):
        if path.is_file():
            assert (out / path.relative_to(single)).read_bytes() == path.read_bytes()
    assert [p.name for p in out.rglob("*tmp*")] == []


def test_a_meshes_path_that_is_a_file_raises_oserror_and_writes_nothing(tmp_path):
    (tmp_path / "meshes").write_text("in the way")
    error = raised(lambda: Robot("r").export(str(tmp_path)))
    assert type(error) is errors.ExportWriteError and isinstance(error, OSError)
    assert str(error).startswith(str(tmp_path / "meshes") + ": ")
    assert sorted(p.name for p in tmp_path.iterdir()) == ["meshes"]


def in_the_way(folder, name, kind):
    """Puts a file or a directory where export wants to write."""
    path = folder / name
    path.parent.mkdir(parents=True, exist_ok=True)
    if kind == "dir":
        path.mkdir()
    else:
        path.write_text("in the way")


def read_only(folder):
    folder.mkdir()
    folder.chmod(0o555)


# Root writes into read-only folders; a path through a file fails for anyone.
@pytest.mark.parametrize("make, out, failing, code, text", [
    (lambda t: in_the_way(t, "file", "file"), "file/out", "file/out/meshes", errno.ENOTDIR, "Not a directory"),
    (lambda t: in_the_way(t, "out/r.urdf", "dir"), "out", "out/r.urdf", errno.EISDIR, "Is a directory"),
    (lambda t: in_the_way(t, "out/r.fk.json", "dir"), "out", "out/r.fk.json", errno.EISDIR, "Is a directory"),
    pytest.param(lambda t: read_only(t / "out"), "out", "out/meshes", errno.EACCES, "Permission denied",
                 marks=pytest.mark.skipif(os.geteuid() == 0, reason="root writes into read-only folders")),
], ids=["through a file", "urdf is a directory", "samples file is a directory", "read-only folder"])
def test_a_failed_export_write_carries_its_errno_and_path(tmp_path, make, out, failing, code, text):
    make(tmp_path)
    error = raised(lambda: Robot("r").export(str(tmp_path / out), fk_samples=True))
    assert isinstance(error, OSError)
    assert (error.errno, error.filename) == (code, str(tmp_path / failing))
    assert str(error) == error.args[0] == f"{tmp_path / failing}: {text} (os error {code})"


FULL_DISK_SCRIPT = """
import resource, signal, sys
import kalder
# A file-size limit fails the write itself part way, as a full disk does.
signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
resource.setrlimit(resource.RLIMIT_FSIZE, (200, 200))
try:
    kalder.Robot("r").export(sys.argv[1])
except OSError as error:
    print(type(error).__name__, error.errno, error.filename, error, sep="|")
"""


def test_a_write_that_fails_part_way_carries_its_errno_and_leaves_no_temporary_file(tmp_path):
    out = tmp_path / "out"
    done = subprocess.run([sys.executable, "-c", FULL_DISK_SCRIPT, str(out)], env=python_env(),
                          capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    failing = str(out / "r.xml")
    assert done.stdout.rstrip("\n").split("|") == [
        "ExportWriteError", str(errno.EFBIG), failing, f"{failing}: File too large (os error {errno.EFBIG})"]
    assert [p.name for p in out.iterdir()] == ["meshes"]


# ---- refusals


def refusal(robot, folder, **options):
    error = raised(lambda: robot.export(str(folder), **options))
    assert type(error) is ExportError, error
    assert not folder.exists()
    return str(error).split("\n")


def test_a_new_document_exports_but_a_floating_root_needs_mass(tmp_path):
    assert refusal(Robot("r"), tmp_path / "x", floating_base=True) == [
        'cannot export: link "base_link" moves but has no mass (add a mesh, a material, or an override)'
    ]
    xml = export(Robot("r"), tmp_path / "y")[0].read_text()
    assert "<inertial" not in xml and '<body name="base_link">' in xml


@pytest.mark.parametrize("name", ["", ".", "..", "a/b", "/abs", "a\0b", "../up"])
def test_a_name_that_is_no_file_name_is_refused_with_the_other_reasons(tmp_path, name):
    robot = Robot(name)
    robot.add_link("l", 0, joint("j", "Revolute"))
    lines = refusal(robot, tmp_path / "x")
    assert len(lines) == 2
    assert lines[0].startswith("cannot export: robot name ")
    assert lines[0].endswith(" cannot be used as a file name")
    assert lines[1] == 'cannot export: link "l" moves but has no mass (add a mesh, a material, or an override)'
    assert list(tmp_path.iterdir()) == []


def test_every_reason_is_listed_in_tree_order_then_mesh_failures(meshes, tmp_path):
    robot = Robot("r")
    robot.set_link_material(0, "PLA")
    missing = tmp_path / "gone.stl"
    shutil.copy(meshes["box"], missing)
    robot.add_geom(0, robot.add_asset(str(missing)))
    robot.set_collision(0, "ConvexHull")
    robot.add_link("massless", 0, joint("j1", "Revolute"))
    robot.add_link("nomaterial", 0, joint("j2", "Fixed"), mesh=meshes["box"])
    decomposed = robot.add_link("decomposed", 0, joint("j3", "Fixed"))
    robot.set_collision(decomposed, {"ConvexDecomposition": {"max_hulls": 4}})
    bad = robot.add_link("bad", 0, joint("j4", "Fixed"))
    robot.set_inertial(bad, {"Override": {"mass": 1.0, "com": [0, 0, 0], "inertia": [1, 0, 0, 0, 1, 0, 0, 0, 3]}})
    zero = robot.add_link("zero", 0, joint("j5", "Fixed"))
    robot.set_inertial(zero, {"Override": {"mass": 0.0, "com": [0, 0, 0], "inertia": [0] * 9}})
    missing.unlink()
    lines = refusal(robot, tmp_path / "x")
    path = str(missing)
    assert lines == [
        f"cannot export: mesh {path}: not loaded",
        'cannot export: link "base_link": geom g2: mesh m1 is not loaded',
        'cannot export: link "massless" moves but has no mass (add a mesh, a material, or an override)',
        'cannot export: link "nomaterial": no material and no density override',
        'cannot export: link "decomposed": convex decomposition is not supported yet',
        'cannot export: link "bad": the principal moments 1.000, 1.000, 3.000 violate the triangle '
        "inequality (I1 + I2 \u2265 I3)",
        lines[-1],
    ]
    assert lines[-1].startswith(f"cannot export: mesh {path}: {path}")


def test_hull_failures_are_reported_once_per_mesh(tmp_path):
    flat = tmp_path / "flat.stl"
    trimesh.Trimesh(vertices=[[0, 0, 0], [1, 0, 0], [0, 1, 0], [1, 1, 0]], faces=[[0, 1, 2], [1, 3, 2]]).export(str(flat))
    robot = Robot("r")
    robot.set_inertial(0, {"Override": {"mass": 1.0, "com": [0, 0, 0], "inertia": [1, 0, 0, 0, 1, 0, 0, 0, 1]}})
    mesh = robot.add_asset(str(flat))
    robot.add_geom(0, mesh)
    robot.add_geom(0, mesh)
    robot.set_collision(0, "ConvexHull")
    other = robot.add_link("other", 0, joint("j", "Fixed"))
    robot.set_inertial(other, {"Override": {"mass": 1.0, "com": [0, 0, 0], "inertia": [1, 0, 0, 0, 1, 0, 0, 0, 1]}})
    robot.add_geom(other, mesh)
    robot.set_collision(other, "ConvexHull")
    assert refusal(robot, tmp_path / "x") == [f"cannot export: mesh {flat}: no convex hull: all points are coplanar"]


def test_a_hull_name_never_falls_on_another_meshs_file(meshes, tmp_path):
    folder = tmp_path / "clash"
    folder.mkdir()
    hull_named = shutil.copy(meshes["tool"], folder / "arm_hull.stl")
    arm_mesh = shutil.copy(meshes["upper"], folder / "arm.stl")
    robot = Robot("r")
    robot.set_link_material(0, "PLA")
    robot.add_geom(0, robot.add_asset(str(hull_named)))
    robot.add_geom(0, robot.add_asset(str(arm_mesh)))
    robot.set_collision(0, "ConvexHull")
    export(robot, tmp_path / "out")
    files = {p.stem: trimesh.load(str(p)) for p in (tmp_path / "out" / "meshes").iterdir()}
    assert sorted(files) == ["arm_2", "arm_2_hull", "arm_hull", "arm_hull_hull"]
    source = {"arm_hull": trimesh.load(str(hull_named)), "arm_2": trimesh.load(str(arm_mesh))}
    for name, mesh in source.items():
        assert np.allclose(files[name].bounds, mesh.bounds, atol=1e-6)
        assert len(files[name].faces) == len(mesh.faces)
        assert np.allclose(files[name + "_hull"].bounds, mesh.bounds, atol=1e-6)
    urdf = (tmp_path / "out" / "r.urdf").read_text()
    assert urdf.count("meshes/arm_2_hull.stl") == 1 and urdf.count("meshes/arm_hull.stl") == 1


# ---- the samples


def test_fk_samples_of_a_new_document():
    samples = json.loads(Robot("r").fk_samples_json())
    assert samples["joints"] == []
    assert [s["q"] for s in samples["samples"]] == [[]] * 5
    assert all(s["links"] == {"base_link": {"pos": [0.0, 0.0, 0.0], "quat": [1.0, 0.0, 0.0, 0.0]}}
               for s in samples["samples"])
    assert '"pos": [\n            0.0,' in Robot("r").fk_samples_json()


def test_fk_samples_follow_edits():
    robot = Robot("r")
    before = robot.fk_samples_json()
    robot.add_link("b", 0, joint("j", "Continuous"))
    samples = json.loads(robot.fk_samples_json())
    assert samples["joints"] == ["j"]
    assert [s["q"][0] for s in samples["samples"]] == [0.0, math.pi / 2, -math.pi / 2, 0.9 * math.pi, -0.7 * math.pi]
    assert list(samples["samples"][0]["links"]) == ["b", "base_link"]
    assert robot.fk_samples_json() != before


# ---- real clients


def quat_same(a, b, tol=1e-9):
    a, b = np.asarray(a, float), np.asarray(b, float)
    return min(np.abs(a - b).max(), np.abs(a + b).max()) <= tol


def load_mujoco(xml_path):
    mujoco = pytest.importorskip("mujoco")
    model = mujoco.MjModel.from_xml_path(str(xml_path))
    data = mujoco.MjData(model)
    mujoco.mj_step(model, data)
    return mujoco, model, data


def tensor_from_mujoco(model, body):
    mujoco = pytest.importorskip("mujoco")
    rotation = np.zeros(9)
    mujoco.mju_quat2Mat(rotation, model.body_iquat[body])
    rotation = rotation.reshape(3, 3)
    return rotation @ np.diag(model.body_inertia[body]) @ rotation.T


def test_mujoco_reads_the_masses_and_kinematics_exactly(meshes, tmp_path):
    robot = arm(meshes)
    export(robot, tmp_path, floating_base=True)
    mujoco, model, data = load_mujoco(tmp_path / "arm.xml")
    ids = {link["name"]: link_id for link_id, link in robot.links().items()}
    for name, link_id in ids.items():
        mass, com, inertia = robot.inertial(link_id)
        body = model.body(name).id
        scale = np.abs(inertia).max()
        assert model.body_mass[body] == pytest.approx(mass, rel=1e-9)
        assert np.allclose(model.body_ipos[body], com, rtol=0, atol=1e-9 * max(np.abs(com).max(), 1e-3))
        assert np.allclose(tensor_from_mujoco(model, body), inertia, rtol=0, atol=1e-9 * scale)
    samples = json.loads(robot.fk_samples_json())
    for sample in samples["samples"]:
        data.qpos[:] = model.qpos0
        for name, q in zip(samples["joints"], sample["q"]):
            data.qpos[model.jnt_qposadr[model.joint(name).id]] = q
        mujoco.mj_kinematics(model, data)
        for name, expected in sample["links"].items():
            body = model.body(name).id
            assert np.allclose(data.xpos[body], expected["pos"], rtol=0, atol=1e-9), name
            assert quat_same(data.xquat[body], expected["quat"]), name


def check_urdf(path):
    tool = shutil.which("check_urdf")
    if tool is None:
        pytest.skip("check_urdf is not installed")
    result = subprocess.run([tool, str(path)], capture_output=True, text=True)
    assert result.returncode == 0, result.stdout + result.stderr


def test_urdf_loads_in_yourdfpy_and_check_urdf_with_the_same_kinematics(meshes, tmp_path):
    yourdfpy = pytest.importorskip("yourdfpy")
    robot = arm(meshes)
    export(robot, tmp_path)
    check_urdf(tmp_path / "arm.urdf")
    urdf = load_yourdfpy(tmp_path / "arm.urdf")
    assert sorted(urdf.link_map) == sorted(link["name"] for link in robot.links().values())
    assert sorted(urdf.joint_map) == sorted(j["name"] for j in robot.joints().values())
    assert len(urdf.scene.geometry) > 0
    samples = json.loads(robot.fk_samples_json())
    for sample in samples["samples"]:
        urdf.update_cfg(dict(zip(samples["joints"], sample["q"])))
        for name, expected in sample["links"].items():
            transform = urdf.get_transform(frame_to=name, frame_from=urdf.base_link)
            assert np.allclose(transform[:3, 3], expected["pos"], rtol=0, atol=1e-9), name
            w, x, y, z = expected["quat"]
            assert np.allclose(transform[:3, :3], quat_matrix(w, x, y, z), rtol=0, atol=1e-9), name


def load_yourdfpy(path):
    """yourdfpy's model of the file; it only logs a mesh it cannot load, so
    each mesh file name is checked to name a file first."""
    yourdfpy = pytest.importorskip("yourdfpy")
    for name in re.findall(r'<mesh filename="([^"]*)"/>', pathlib.Path(path).read_text()):
        assert (pathlib.Path(path).parent / name).is_file(), name
    return yourdfpy.URDF.load(str(path), build_scene_graph=True, load_meshes=True)


def quat_matrix(w, x, y, z):
    return np.array([
        [1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)],
        [2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)],
        [2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)],
    ])


MEMORY_SCRIPT = """
import os, resource, sys
import kalder
robot = kalder.Robot("r")
robot.set_inertial(0, {"Override": {"mass": 1.0, "com": [0, 0, 0], "inertia": [1, 0, 0, 0, 1, 0, 0, 0, 1]}})
robot.add_geom(0, robot.add_asset(sys.argv[1]))
robot.set_collision(0, "ConvexHull")
size = int(open("/proc/self/statm").read().split()[0]) * resource.getpagesize()
resource.setrlimit(resource.RLIMIT_AS, (size + 40_000_000, resource.RLIM_INFINITY))
try:
    robot.export(sys.argv[2])
    print("exported")
except MemoryError:
    print("MemoryError")
print(robot.links()[0]["name"], os.path.exists(sys.argv[2]))
"""


@pytest.mark.skipif(not os.path.exists("/proc/self/statm"), reason="needs /proc to size the memory limit")
@caps_address_space
def test_memory_exhaustion_raises_memoryerror_and_writes_nothing(tmp_path):
    # A mesh of a million triangles needs more memory than the process may take.
    big = binary_stl(tmp_path / "big.stl", 1_000_000)
    out = tmp_path / "out"
    result = subprocess.run([sys.executable, "-c", MEMORY_SCRIPT, str(big), str(out)], capture_output=True,
                            text=True, env=python_env(), timeout=120)
    assert result.stdout.split("\n")[:2] == ["MemoryError", "base_link False"], result.stderr


def test_a_root_named_world_is_mujocos_world_body(meshes, tmp_path):
    robot = Robot("r")
    robot.rename_link(0, "world")
    robot.set_link_material(0, "PLA")
    robot.add_geom(0, robot.add_asset(meshes["box"]))
    arm_link = robot.add_link("arm", 0, joint("j", "Revolute", origin=pose((0, 0, 0.2))), mesh=meshes["tool"],
                              material="PLA")
    xml = export(robot, tmp_path / "out", format="mjcf")[0]
    text = xml.read_text()
    assert '<body name="world"' not in text
    assert "<!-- link world is the world body: its inertial is not written -->" in text
    mujoco, model, data = load_mujoco(xml)
    assert model.body("world").id == 0 and model.body("arm").id == 1
    assert model.ngeom == 4  # the world's box (visual, collision) and the arm's sphere
    assert model.body_mass[1] == pytest.approx(robot.inertial(arm_link)[0], rel=1e-9)
    # The world's mass properties are not written, so MuJoCo's limits on them do not apply.
    robot.set_inertial(0, {"Override": {"mass": 1.0, "com": [0, 0, 0], "inertia": [1e-20, 0, 0, 0, 1e-20, 0, 0, 0, 1e-20]}})
    load_mujoco(export(robot, tmp_path / "tiny", format="mjcf")[0])


@pytest.mark.parametrize(
    "rename, options, line",
    [
        (lambda r: r.rename_link(0, "world"), {"floating_base": True},
         'cannot export: link "world": MJCF keeps this name for its own world body; rename the link to export MJCF'),
        (lambda r: r.rename_link(r.link("arm"), "world"), {},
         'cannot export: link "world": MJCF keeps this name for its own world body; rename the link to export MJCF'),
        (lambda r: r.rename_joint(r.parent_joint(r.link("arm")), "root"), {"floating_base": True},
         'cannot export: joint "root": MJCF keeps this name for its own floating base joint; rename the joint '
         "to export MJCF"),
    ],
)
def test_names_mujoco_keeps_for_itself_are_refused_for_mjcf_only(tmp_path, rename, options, line):
    robot = Robot("r")
    overridden = {"Override": {"mass": 1.0, "com": [0, 0, 0], "inertia": [1, 0, 0, 0, 1, 0, 0, 0, 1]}}
    robot.set_inertial(0, overridden)
    robot.set_inertial(robot.add_link("arm", 0, joint("j", "Revolute")), overridden)
    rename(robot)
    assert refusal(robot, tmp_path / "both", **options) == [line]
    assert refusal(robot, tmp_path / "mjcf", format="mjcf", **options) == [line]
    export(robot, tmp_path / "urdf", format="urdf", **options)


def binary_stl(path, count):
    """`count` random triangles; the writer's normals are not read back."""
    records = np.zeros(count, dtype=[("normal", "<f4", 3), ("corners", "<f4", (3, 3)), ("attribute", "<u2")])
    records["corners"] = np.random.default_rng(1).random((count, 3, 3), dtype=np.float32)
    with open(path, "wb") as file:
        file.write(bytes(80) + count.to_bytes(4, "little"))
        records.tofile(file)
    return str(path)


@pytest.mark.parametrize("count", [0, 200_001])
def test_a_mesh_mujocos_stl_reader_refuses_is_refused_for_mjcf_only(tmp_path, count):
    robot = Robot("r")
    robot.set_inertial(0, {"Override": {"mass": 1.0, "com": [0, 0, 0], "inertia": [1, 0, 0, 0, 1, 0, 0, 0, 1]}})
    robot.add_geom(0, robot.add_asset(binary_stl(tmp_path / "part.stl", count)))
    assert refusal(robot, tmp_path / "x") == [
        f"cannot export: mesh file meshes/part.stl would hold {count} triangles; MuJoCo reads STL files of 1 to "
        "200000 triangles"
    ]
    paths = robot.export(str(tmp_path / "urdf"), format="urdf")
    assert [pathlib.Path(p).name for p in paths] == ["r.urdf", "part.stl"]
    check_urdf(paths[0])


@pytest.mark.parametrize(
    "mass, diagonal, refused",
    [
        (1.0, [1, 1, 2], None),  # A + B = C exactly: MuJoCo takes it
        (1.0, [1e-11, 1e-11, 1e-11], None),
        (1.0, [1, 1, 2 + 1e-10], "principal moments 1, 1, 2.0000000001 as written: MuJoCo needs A + B >= C exactly"),
        (1.0, [1e-13, 1e-13, 1e-13], "principal moments 0, 0, 0 as written: MuJoCo needs each to be at least 1e-14"),
        (1e-16, [1, 1, 1], "mass 0.0000000000000001, written 0, is below MuJoCo's least mass of a moving body (1e-15)"),
    ],
)
def test_mass_properties_mujoco_refuses_as_written_are_refused_for_mjcf(tmp_path, mass, diagonal, refused):
    robot = Robot("r")
    a, b, c = diagonal
    link = robot.add_link("arm", 0, joint("j", "Revolute"))
    robot.set_inertial(link, {"Override": {"mass": mass, "com": [0, 0, 0], "inertia": [a, 0, 0, 0, b, 0, 0, 0, c]}})
    if refused is None:
        export(robot, tmp_path / "x")  # loads in MuJoCo
        return
    assert refusal(robot, tmp_path / "x") == [f'cannot export: link "arm": {refused}']
    assert not mujoco_accepts_body(mass, diagonal)  # as the file would hold them
    export(robot, tmp_path / "urdf", format="urdf")


def mujoco_accepts_body(mass, diagonal):
    """Whether MuJoCo takes a hinged body of these values at twelve decimals."""
    mujoco = pytest.importorskip("mujoco")
    full = " ".join(f"{v:.12f}" for v in diagonal)
    xml = (f'<mujoco><worldbody><body><joint type="hinge"/><inertial pos="0 0 0" mass="{mass:.12f}" '
           f'diaginertia="{full}"/></body></worldbody></mujoco>')
    try:
        mujoco.MjModel.from_xml_string(xml)
    except ValueError:
        return False
    return True


@pytest.mark.parametrize(
    "floating_base, hinged, carried",
    [(True, False, True), (False, True, True), (False, False, False)],  # the last is welded to the world
)
def test_a_link_without_mass_that_moves_along_weighs_nothing_in_mujoco(meshes, tmp_path, floating_base, hinged,
                                                                       carried):
    robot = Robot("r")
    robot.set_link_material(0, "PLA")
    robot.add_geom(0, robot.add_asset(meshes["box"]))
    parent = robot.add_link("arm", 0, joint("j", "Revolute"), mesh=meshes["upper"], material="PLA") if hinged else 0
    tool = robot.add_link("tool", parent, joint("weld", "Fixed"), mesh=meshes["tool"])
    robot.set_inertial(tool, {"Override": {"mass": 0.0, "com": [0, 0, 0], "inertia": [0] * 9}})
    robot.set_collision(tool, {"Primitives": [{"Sphere": {"pose": pose(), "radius": 0.05}}]})
    xml = export(robot, tmp_path, floating_base=floating_base)[0]
    weightless = ' mass="0"' if carried else ""
    assert f'<geom class="collision" type="sphere" size="0.05"{weightless}/>' in xml.read_text()
    assert f'<geom class="visual" mesh="tool"{weightless}/>' in xml.read_text()
    _, model, _ = load_mujoco(xml)
    if carried:
        assert model.body_mass[model.body("tool").id] == 0.0
    assert model.body_mass[model.body("base_link").id] == pytest.approx(robot.inertial(0)[0], rel=1e-9)


@pytest.mark.parametrize(
    "primitive, refused",
    [
        ({"Sphere": {"pose": pose(), "radius": 1e-11}}, []),
        ({"Capsule": {"pose": pose(), "radius": 0.02, "length": 0.0}},
         ["the capsule collision's half length 0 is written as 0, and MuJoCo needs every size to be positive"]),
        ({"Sphere": {"pose": pose(), "radius": -0.5}},
         ["the sphere collision's radius -0.5 is written as -0.5, and MuJoCo needs every size to be positive"]),
        ({"Box": {"pose": pose(), "size": [0.1, 0.0, 0.1]}},
         ["the box collision's half size 0 is written as 0, and MuJoCo needs every size to be positive"]),
        ({"Cylinder": {"pose": pose(), "radius": 1e-13, "length": -1.0}},
         ["the cylinder collision's radius 0.0000000000001 is written as 0, and MuJoCo needs every size to be "
          "positive",
          "the cylinder collision's half length -0.5 is written as -0.5, and MuJoCo needs every size to be positive"]),
    ],
)
def test_primitive_sizes_mujoco_refuses_are_refused_for_mjcf(tmp_path, primitive, refused):
    robot = Robot("r")
    robot.set_inertial(0, {"Override": {"mass": 1.0, "com": [0, 0, 0], "inertia": [1, 0, 0, 0, 1, 0, 0, 0, 1]}})
    robot.set_collision(0, {"Primitives": [primitive]})
    if not refused:
        export(robot, tmp_path / "x")
        return
    assert refusal(robot, tmp_path / "x") == [f'cannot export: link "base_link": {line}' for line in refused]
    export(robot, tmp_path / "urdf", format="urdf")


SQUARE = ([[0, 0, 0], [1, 0, 0], [0, 1, 0], [1, 1, 0]], [[0, 1, 2], [1, 3, 2]])
TRIANGLE = ([[0, 0, 0], [1, 0, 0], [0, 1, 0]], [[0, 1, 2]])
TETRA_FAR = ([[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1e39]], [[0, 2, 1], [0, 1, 3], [0, 3, 2], [1, 2, 3]])


@pytest.mark.parametrize(
    "shape, collision, refused",
    [
        (SQUARE, "None", None),  # a flat visual is fine: weighed as a shell
        (SQUARE, "SameAsVisual",
         "is flat; MuJoCo collides with a mesh's convex hull, which a flat mesh does not have"),
        (TRIANGLE, "None", "has fewer than 4 distinct points; MuJoCo needs 4"),
        (TETRA_FAR, "None", "has points that are not finite as 32-bit floats, which MuJoCo refuses"),
    ],
)
def test_meshes_mujoco_cannot_take_are_refused_for_mjcf(tmp_path, shape, collision, refused):
    vertices, faces = shape
    path = tmp_path / "sheet.obj"
    path.write_text("".join(f"v {x!r} {y!r} {z!r}\n" for x, y, z in vertices) +
                    "".join(f"f {a + 1} {b + 1} {c + 1}\n" for a, b, c in faces))
    robot = Robot("r")
    robot.set_inertial(0, {"Override": {"mass": 1.0, "com": [0, 0, 0], "inertia": [1, 0, 0, 0, 1, 0, 0, 0, 1]}})
    robot.add_geom(0, robot.add_asset(str(path)))
    robot.set_collision(0, collision)
    if refused is None:
        export(robot, tmp_path / "x")
        return
    assert refusal(robot, tmp_path / "x") == [f"cannot export: mesh file meshes/sheet.stl {refused}"]
    export(robot, tmp_path / "urdf", format="urdf")
