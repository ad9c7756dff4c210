"""Import -> export round trip over the real robots shipped with pybullet
(pybullet_data): every robot that imports and exports loads in MuJoCo and
steps, and its URDF passes check_urdf and loads in yourdfpy; every inertia
the export refuses is one MuJoCo refuses too."""

import re
import shutil
import subprocess
from collections import Counter
from pathlib import Path

import pytest
from kalder import ExportError, Robot, UrdfImportError

pybullet_data = pytest.importorskip("pybullet_data")
mujoco = pytest.importorskip("mujoco")
yourdfpy = pytest.importorskip("yourdfpy")

FILES = sorted(Path(pybullet_data.getDataPath()).rglob("*.urdf"))

# What a refusal line says, by the kind of reason.
REASONS = [
    ("unsound inertia", re.compile(r'cannot export: link "(.*)": the (inertia tensor is not positive-definite|'
                                   r"principal moments .* violate the triangle inequality|inertia tensor is not "
                                   r"symmetric|inertial has a non-finite value).*")),
    ("mass not positive", re.compile(r'cannot export: link "(.*)": mass .* is not positive')),
    ("moving link without mass", re.compile(r'cannot export: link "(.*)" moves but has no mass .*')),
    ("mesh not closed", re.compile(r'cannot export: link "(.*)": geom g\d+: the mesh is not closed.*')),
    ("no density", re.compile(r'cannot export: link "(.*)": no material and no density override')),
    ("no convex hull", re.compile(r"cannot export: mesh .*: no convex hull: .*")),
    ("mesh file MuJoCo refuses", re.compile(r"cannot export: mesh file meshes/.*")),
    ("values MuJoCo refuses as written", re.compile(r'cannot export: link "(.*)": .* as written.*|'
                                                    r'cannot export: link "(.*)": .* MuJoCo needs every size .*')),
    ("name MJCF keeps", re.compile(r'cannot export: (link|joint) ".*": MJCF keeps this name .*')),
    ("mesh not loaded", re.compile(r"cannot export: mesh .*")),
    ("robot name", re.compile(r"cannot export: robot name .* cannot be used as a file name")),
]


def reason_of(line):
    for kind, pattern in REASONS:
        match = pattern.fullmatch(line)
        if match:
            return kind, next((group for group in match.groups() if group), None)
    raise AssertionError(f"unexpected refusal: {line}")


def mujoco_accepts_inertial(mass, com, inertia):
    """Whether MuJoCo takes these mass properties for a body on a hinge."""
    numbers = lambda values: " ".join(repr(float(v)) for v in values)  # noqa: E731
    full = [inertia[0][0], inertia[1][1], inertia[2][2], inertia[1][0], inertia[2][0], inertia[2][1]]
    xml = (f'<mujoco><worldbody><body><joint type="hinge"/><inertial pos="{numbers(com)}" mass="{float(mass)!r}" '
           f'fullinertia="{numbers(full)}"/></body></worldbody></mujoco>')
    try:
        mujoco.MjModel.from_xml_string(xml)
    except ValueError:
        return False
    return True


@pytest.mark.skipif(not hasattr(Robot, "load_urdf"), reason="URDF import is not built")
def test_corpus_round_trip_loads_in_mujoco_and_refuses_only_what_mujoco_refuses(tmp_path):
    assert len(FILES) > 1000
    tally, reasons = Counter(), Counter()
    for number, path in enumerate(FILES):
        try:
            robot, _ = Robot.load_urdf(path)
        except UrdfImportError:
            tally["not imported"] += 1
            continue
        tally["imported"] += 1
        out = tmp_path / str(number)
        try:
            robot.export(str(out))
        except ExportError as error:
            tally["refused"] += 1
            links = {link["name"]: link_id for link_id, link in robot.links().items()}
            for line in str(error).split("\n"):
                kind, link = reason_of(line)
                reasons[kind] += 1
                if kind == "unsound inertia":
                    assert not mujoco_accepts_inertial(*robot.inertial(links[link])), (path, line)
            continue
        tally["exported"] += 1
        model = mujoco.MjModel.from_xml_path(str(out / f"{robot.name}.xml"))
        mujoco.mj_step(model, mujoco.MjData(model))
        urdf = out / f"{robot.name}.urdf"
        if shutil.which("check_urdf"):
            checked = subprocess.run(["check_urdf", str(urdf)], capture_output=True, text=True, timeout=60)
            assert checked.returncode == 0, (path, checked.stdout + checked.stderr)
        yourdfpy.URDF.load(str(urdf), build_scene_graph=True, load_meshes=True)
        tally["loaded"] += 1
        shutil.rmtree(out)
    print(dict(tally), dict(reasons))
    # Most of pybullet's random_urdfs carry singular inertias, which MuJoCo refuses as well.
    assert tally["loaded"] == tally["exported"] >= 40, (tally, reasons)
