"""Robot.load_urdf over the real robots shipped with pybullet (pybullet_data).

Every file either imports into a valid document whose warnings are of the
known kinds, agreeing with yourdfpy on names, joint kinds, origins, axes,
limits, dynamics and the links' inertials, or is refused for one of the
known reasons; a file refused as malformed is refused by yourdfpy or
urdfdom's check_urdf too.
"""

import re
import shutil
import subprocess
from pathlib import Path

import kalder
import numpy as np
import pytest
from kalder import Robot

pybullet_data = pytest.importorskip("pybullet_data")
yourdfpy = pytest.importorskip("yourdfpy")

ROOT = Path(pybullet_data.getDataPath())
FILES = sorted(ROOT.rglob("*.urdf"))

WARNINGS = [re.compile(pattern, re.S) for pattern in (
    r'joint ".*": <mimic joint=".*"> dropped \(no mimic joints yet\)',
    r'joint ".*": <safety_controller> dropped',
    r'link ".*": .* has a non-uniform scale; [0-9.]+ used for every axis',
    r'link ".*": a (box|cylinder|capsule|sphere) visual was dropped \(visuals are meshes\)',
    r'link ".*": a (box|cylinder|capsule|sphere) collision was dropped beside its collision meshes',
    r'link ".*" has no <inertial>; assign a material so one can be computed',
    r"package://.* not found; used /.*",
    r'link ".*": .* not found at .*',
)]

REFUSALS = [
    ("UnsupportedJoint", re.compile(r'joint ".*": (floating|planar|spherical) joints are not supported')),
    ("MissingLink", re.compile(r'joint ".*" refers to missing link ".*"')),
    ("NoRoot", re.compile(r"no root link: every link is a child")),
    ("SeveralRoots", re.compile(r"more than one root link: .*")),
    ("Parse", re.compile(re.escape(str(ROOT)) + r"/.*\.urdf: .*")),
]

KINDS = {"Fixed": "fixed", "Revolute": "revolute", "Continuous": "continuous", "Prismatic": "prismatic"}


def refusal_kind(message):
    for kind, pattern in REFUSALS:
        if pattern.fullmatch(message):
            return kind
    return "Validation"  # any other message is a validation issue's


def matrix_of(pose):
    x, y, z, w = np.array(pose["r"]) / np.linalg.norm(pose["r"])
    m = np.eye(4)
    m[:3, :3] = [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
                 [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
                 [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]]
    m[:3, 3] = pose["t"]
    return m


def malformed_for_others(path):
    try:
        yourdfpy.URDF.load(str(path), build_scene_graph=False, load_meshes=False)
    except Exception:
        return True
    if shutil.which("check_urdf") is None:
        return False
    run = subprocess.run(["check_urdf", str(path)], capture_output=True, text=True, timeout=60)
    return run.returncode != 0 or "Error" in run.stdout + run.stderr


def agree_with_yourdfpy(path, robot):
    theirs = yourdfpy.URDF.load(str(path), build_scene_graph=False, load_meshes=False).robot
    links = robot.links()
    assert [link["name"] for link in links.values()] == [link.name for link in theirs.links]
    ours = list(robot.joints().values())
    assert [j["name"] for j in ours] == [j.name for j in theirs.joints]
    for mine, their in zip(ours, theirs.joints):
        assert KINDS[mine["kind"]] == their.type, mine["name"]
        assert links[mine["parent"]]["name"] == their.parent
        assert links[mine["child"]]["name"] == their.child
        origin = np.eye(4) if their.origin is None else their.origin
        np.testing.assert_allclose(matrix_of(mine["origin"]), origin, atol=1e-9, err_msg=mine["name"])
        axis = np.array([1.0, 0.0, 0.0]) if their.axis is None else their.axis
        np.testing.assert_allclose(mine["axis"], axis, err_msg=mine["name"])
        if mine["limits"] is not None and their.limit is not None:
            for key in ("lower", "upper", "effort", "velocity"):
                assert mine["limits"][key] == float(getattr(their.limit, key) or 0.0), (mine["name"], key)
        if their.dynamics is not None:  # yourdfpy may keep these as texts
            assert mine["dynamics"]["damping"] == float(their.dynamics.damping or 0.0), mine["name"]
            assert mine["dynamics"]["friction"] == float(their.dynamics.friction or 0.0), mine["name"]
    for mine, their in zip(links.values(), theirs.links):
        if their.inertial is None or not their.inertial.mass > 0:
            assert "Computed" in mine["inertial"], mine["name"]
            continue
        spec = mine["inertial"]["Override"]
        assert spec["mass"] == their.inertial.mass
        origin = np.eye(4) if their.inertial.origin is None else their.inertial.origin
        np.testing.assert_allclose(spec["com"], origin[:3, 3], err_msg=mine["name"])
        rotation = origin[:3, :3]
        np.testing.assert_allclose(np.reshape(spec["inertia"], (3, 3)),
                                   rotation @ their.inertial.inertia @ rotation.T, atol=1e-12, err_msg=mine["name"])


def test_every_corpus_file_imports_or_is_refused_for_a_known_reason():
    assert len(FILES) > 1000
    tally = {}
    for path in FILES:
        try:
            robot, warnings = Robot.load_urdf(path)
        except kalder.UrdfImportError as error:
            kind = refusal_kind(str(error))
            tally[kind] = tally.get(kind, 0) + 1
            if kind == "Parse":
                assert malformed_for_others(path), str(error)
            continue
        tally["imported"] = tally.get("imported", 0) + 1
        assert robot.validate() == [], path
        for warning in warnings:
            assert any(p.fullmatch(warning) for p in WARNINGS), (path, warning)
        agree_with_yourdfpy(path, robot)
    assert sum(tally.values()) == len(FILES)
    assert tally["imported"] > 0.95 * len(FILES), tally
