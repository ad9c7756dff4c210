"""Documents for the tests, written as the JSON text that Robot.from_json reads.

Frames exist only in document text, and a document with every kind of record
is shortest to state this way; `robot(...)` starts from a new document's text
and replaces the parts given.
"""

import json

from conftest import IDENTITY, pose
from kalder import Robot


def link(name, visuals=(), collision="SameAsVisual", inertial=None, material=None):
    return {
        "name": name,
        "visuals": list(visuals),
        "collision": collision,
        "inertial": inertial or {"Computed": {"density_override": None}},
        "material": material,
    }


def geom(id, mesh, at=IDENTITY, color=None):
    return {"id": f"g{id}", "mesh": f"m{mesh}", "pose": at, "color": color}


def joint(name, parent, child, kind="Fixed", origin=IDENTITY, axis=(0.0, 0.0, 1.0), limits=None):
    return {
        "name": name,
        "kind": kind,
        "parent": f"l{parent}",
        "child": f"l{child}",
        "origin": origin,
        "axis": list(axis),
        "limits": limits,
        "dynamics": {"damping": 0.0, "friction": 0.0, "armature": 0.0},
    }


def frame(name, parent, at=IDENTITY):
    return {"name": name, "parent": f"l{parent}", "pose": at}


def asset(path, content_hash=0, scale=1.0, fix_up=None):
    return {"path": str(path), "content_hash": content_hash, "scale": scale, "fix_up": fix_up}


def envelope(**parts):
    """A new document's envelope as Python data, with `parts` of its robot
    replaced: links, joints, frames and assets as {number: record}."""
    text = json.loads(Robot("doc").to_json())
    prefixes = {"links": "l", "joints": "j", "frames": "f", "assets": "m"}
    for key, value in parts.items():
        if key in prefixes:
            value = {f"{prefixes[key]}{number}": record for number, record in value.items()}
        text["robot"][key] = value
    return text


def text(**parts):
    return json.dumps(envelope(**parts), indent=2)


def robot(**parts):
    return Robot.from_json(text(**parts))


def arm_parts(mesh="/meshes/upper.stl", content_hash=7):
    """A small arm with a record of every kind: links 0, 2, 10, 3 (in that
    chain), joints 4, 6, 7, frame 8, mesh 1; next_id 11."""
    return dict(
        links={
            0: link("base_link"),
            2: link("upper", visuals=[geom(5, 1, color=[1, 0, 0, 0.77])], material="steel"),
            10: link(
                "lower",
                collision={"Primitives": [{"Box": {"pose": IDENTITY, "size": [0.1, 0.2, 0.3]}}]},
                inertial={"Override": {"mass": 2.0, "com": [0, 0, 0.1], "inertia": [1, 0, 0, 0, 1, 0, 0, 0, 1]}},
            ),
            3: link("tool", collision={"ConvexDecomposition": {"max_hulls": 8}}, inertial={"Hybrid": {"mass": 0.5}}),
        },
        joints={
            4: joint(
                "shoulder",
                0,
                2,
                kind="Revolute",
                origin=pose((0, 0, 0.5)),
                limits={"lower": -1.5, "upper": 1.5, "effort": 10.0, "velocity": 2.0},
            ),
            6: joint("elbow", 2, 10, kind="Continuous", origin=pose((0, 0, 0.4)), axis=(0, 1, 0)),
            7: joint("wrist", 10, 3, origin=pose((0, 0, 0.3))),
        },
        frames={8: frame("tcp", 3, pose((0, 0, 0.05)))},
        assets={1: asset(mesh, content_hash, scale=0.001, fix_up=[0, 0, 0, 1])},
        next_id=11,
    )


def arm(**changes):
    parts = arm_parts()
    parts.update(changes)
    return robot(**parts)
