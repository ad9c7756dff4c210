"""Build a small arm from mesh files, weigh a link, edit it, pose it, save and reload it.

Run with:  bash scripts/example.sh
"""

import math
import struct
import tempfile
from pathlib import Path

import kalder


def write_box_stl(path: Path, sx: float, sy: float, sz: float) -> Path:
    """A binary STL of an axis-aligned box centred on the origin."""
    hx, hy, hz = sx / 2, sy / 2, sz / 2
    corners = [(x, y, z) for x in (-hx, hx) for y in (-hy, hy) for z in (-hz, hz)]
    quads = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
    triangles = []
    for a, b, c, d in quads:
        triangles += [(a, b, c), (a, c, d)]
    data = bytearray(b"box".ljust(80, b" "))
    data += struct.pack("<I", len(triangles))
    for tri in triangles:
        data += struct.pack("<3f", 0.0, 0.0, 0.0)
        for index in tri:
            data += struct.pack("<3f", *corners[index])
        data += b"\0\0"
    path.write_bytes(bytes(data))
    return path


def revolute(name: str, z_offset: float, axis=(0.0, 0.0, 1.0)) -> dict:
    return {
        "name": name,
        "kind": "Revolute",
        "origin": {"t": [0.0, 0.0, z_offset], "r": [0.0, 0.0, 0.0, 1.0]},
        "axis": list(axis),
        "limits": {"lower": -math.pi, "upper": math.pi, "effort": 20.0, "velocity": 2.0},
        "dynamics": {"damping": 0.1, "friction": 0.0, "armature": 0.0},
    }


def show_fk(robot: kalder.Robot, q: dict) -> None:
    links = robot.links()
    for link_id, pose in robot.fk(q).items():
        x, y, z = pose["t"]
        print(f"  {links[link_id]['name']:<10} at ({x:+.3f}, {y:+.3f}, {z:+.3f})")


def main() -> None:
    work = Path(tempfile.mkdtemp(prefix="kalder-example-"))
    meshes = work / "meshes"
    meshes.mkdir()
    column = write_box_stl(meshes / "column.stl", 0.08, 0.08, 0.30)
    beam = write_box_stl(meshes / "beam.stl", 0.05, 0.05, 0.25)

    arm = kalder.Robot("arm")
    shoulder = arm.add_link("shoulder", arm.root, revolute("shoulder_yaw", 0.05),
                            mesh=column, material="aluminium")
    upper = arm.add_link("upper_arm", shoulder, revolute("elbow", 0.30, axis=(0.0, 1.0, 0.0)),
                         mesh=beam, material="aluminium")
    tool = arm.add_link("tool", upper, revolute("wrist", 0.25), mesh=beam, material="PLA")
    print(arm)

    # The beam is 5 x 5 x 25 cm of aluminium (2700 kg/m³): 1.6875 kg.
    mass, com, inertia = arm.inertial(upper)
    print(f"upper_arm weighs {mass:.4f} kg, centre of mass at {com}, "
          f"inertia about it Ixx {inertia[0][0]:.3e}, Izz {inertia[2][2]:.3e} kg·m²")

    elbow = arm.parent_joint(upper)
    print("forward kinematics with the elbow at 90 degrees:")
    show_fk(arm, {elbow: math.pi / 2})

    # Hang the tool directly from the shoulder without moving it in the world.
    arm.reparent(tool, shoulder, keep_world_pose=True)
    # Move the elbow's pivot up by 5 cm; nothing in the world moves.
    arm.move_joint_frame(elbow, {"t": [0.0, 0.0, 0.35], "r": [0.0, 0.0, 0.0, 1.0]}, [0.0, 1.0, 0.0])
    print("after reparent and move_joint_frame, at zero:")
    show_fk(arm, {})

    path = work / "arm.kalder"
    arm.save(path)
    loaded, warnings = kalder.Robot.load(path)
    print(f"saved and reloaded {path.name}: same document: {loaded.to_json() == arm.to_json()}, "
          f"warnings: {warnings}")

    try:
        loaded.rename_link(tool, "shoulder")
    except kalder.EditError as refusal:
        print(f"refused edit ({type(refusal).__name__}): {refusal}")
    print(f"document unchanged: {loaded.to_json() == arm.to_json()}")


if __name__ == "__main__":
    main()
