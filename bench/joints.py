"""Joint dicts shared by the Python benchmarks."""


def revolute_joint(name: str, axis: list[float]) -> dict:
    """A revolute joint 0.1 m along its parent's z, turning about `axis`."""
    return {
        "name": name,
        "kind": "Revolute",
        "origin": {"t": [0.0, 0.0, 0.1], "r": [0.0, 0.0, 0.0, 1.0]},
        "axis": axis,
        "limits": {"lower": -1.0, "upper": 1.0, "effort": 1.0, "velocity": 1.0},
        "dynamics": {"damping": 0.0, "friction": 0.0, "armature": 0.0},
    }
