"""Build a small arm from mesh files, weigh a link, edit it, pose it, save and reload it,
export it for simulators and import the URDF it wrote.

Every edit prints what it changed, before and after.
Run with:  bash scripts/example.sh
"""

import math
import struct
import tempfile
from pathlib import Path
from collections.abc import Mapping
from typing import Any

import kalder

Vector = tuple[float, float, float]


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


def revolute(name: str, z_offset: float, axis: Vector = (0.0, 0.0, 1.0)) -> dict[str, Any]:
    return {
        "name": name,
        "kind": "Revolute",
        "origin": {"t": [0.0, 0.0, z_offset], "r": [0.0, 0.0, 0.0, 1.0]},
        "axis": list(axis),
        "limits": {"lower": -math.pi, "upper": math.pi, "effort": 20.0, "velocity": 2.0},
        "dynamics": {"damping": 0.1, "friction": 0.0, "armature": 0.0},
    }


def rotate(q: list[float], v: Vector) -> Vector:
    """The vector v turned by the unit quaternion q (x, y, z, w)."""
    x, y, z, w = q
    # v + 2w(u × v) + 2u × (u × v), with u the quaternion's vector part.
    cx, cy, cz = y * v[2] - z * v[1], z * v[0] - x * v[2], x * v[1] - y * v[0]
    ddx, ddy, ddz = y * cz - z * cy, z * cx - x * cz, x * cy - y * cx
    return (v[0] + 2 * (w * cx + ddx), v[1] + 2 * (w * cy + ddy), v[2] + 2 * (w * cz + ddz))


def place(pose: Mapping[str, Any], point: Vector) -> Vector:
    """The point given in a pose's frame, in the frame the pose is given in."""
    turned = rotate(pose["r"], point)
    return (turned[0] + pose["t"][0], turned[1] + pose["t"][1], turned[2] + pose["t"][2])


def fmt(v: Vector | list[float]) -> str:
    return "(" + ", ".join(f"{c:+.3f}" for c in v) + ")"


def link_frame(robot: kalder.Robot, link: int, q: dict[int, float] | None = None) -> Vector:
    """Where the link's frame stands in the world."""
    return place(robot.fk(q or {})[link], (0.0, 0.0, 0.0))


def mesh_centre(robot: kalder.Robot, link: int) -> Vector:
    """Where the centre of the link's first mesh stands in the world at q = 0."""
    geom = robot.links()[link]["visuals"][0]
    return place(robot.fk({})[link], place(geom["pose"], (0.0, 0.0, 0.0)))


def show(what: str, before: str, after: str, labels: tuple[str, str] = ("before", "after")) -> None:
    print(f"  {what:<34} {labels[0]} {before:<26} {labels[1]} {after}")


def main() -> None:
    work = Path(tempfile.mkdtemp(prefix="kalder-example-"))
    meshes = work / "meshes"
    meshes.mkdir()
    column = write_box_stl(meshes / "column.stl", 0.08, 0.08, 0.30)
    beam = write_box_stl(meshes / "beam.stl", 0.05, 0.05, 0.25)

    arm = kalder.Robot("arm")
    print(f"new document: {arm}")
    shoulder = arm.add_link("shoulder", arm.root, revolute("shoulder_yaw", 0.05),
                            mesh=column, material="aluminium")
    upper = arm.add_link("upper_arm", shoulder, revolute("elbow", 0.30, axis=(0.0, 1.0, 0.0)),
                         mesh=beam, material="aluminium")
    tool = arm.add_link("tool", upper, revolute("wrist", 0.25), mesh=beam, material="PLA")
    # Each add_link added a link, its parent joint and a mesh asset for its file.
    print(f"after three add_link: {arm}, mesh assets: {len(arm.assets())}")

    # The beam is 5 x 5 x 25 cm of aluminium (2700 kg/m³): 1.6875 kg.
    mass, com, inertia = arm.inertial(upper)
    cx, cy, cz = com
    print(f"upper_arm weighs {mass:.4f} kg, centre of mass ({cx:+.3f}, {cy:+.3f}, {cz:+.3f}) in its frame, "
          f"inertia about it Ixx {inertia[0][0]:.3e}, Izz {inertia[2][2]:.3e} kg·m²")

    elbow = arm.parent_joint(upper)
    wrist = arm.parent_joint(tool)
    assert elbow is not None and wrist is not None
    # Posing is no edit: with the elbow at 90 degrees about y, the tool, 25 cm
    # above the elbow at zero, swings 25 cm out along x at the elbow's height.
    print("forward kinematics:")
    show("tool frame in the world", fmt(link_frame(arm, tool)),
         fmt(link_frame(arm, tool, {elbow: math.pi / 2})), ("at zero", "elbow at 90 degrees"))

    # Hang the tool directly from the shoulder, keeping its world pose: its
    # joint gets a new parent and a new origin (now measured from the
    # shoulder), while the tool stays where it was in the world.
    links = arm.links()
    parent_before = links[arm.joints()[wrist]["parent"]]["name"]
    origin_before = arm.joints()[wrist]["origin"]["t"]
    frame_before = link_frame(arm, tool)
    arm.reparent(tool, shoulder, keep_world_pose=True)
    print("reparent(tool, shoulder, keep_world_pose=True):")
    show("wrist's parent link", parent_before, links[arm.joints()[wrist]["parent"]]["name"])
    show("wrist's origin", fmt(origin_before), fmt(arm.joints()[wrist]["origin"]["t"]))
    show("tool frame in the world", fmt(frame_before), fmt(link_frame(arm, tool)))

    # Move the elbow's pivot up by 5 cm. The joint frame, and with it
    # upper_arm's link frame, moves up; what hangs on the link (its mesh) stays
    # where it was in the world, so its pose in the link frame moves down by
    # as much.
    frame_before = link_frame(arm, upper)
    geom_before = arm.links()[upper]["visuals"][0]["pose"]["t"]
    mesh_before = mesh_centre(arm, upper)
    arm.move_joint_frame(elbow, {"t": [0.0, 0.0, 0.35], "r": [0.0, 0.0, 0.0, 1.0]}, [0.0, 1.0, 0.0])
    print("move_joint_frame(elbow, 5 cm higher):")
    show("upper_arm frame in the world", fmt(frame_before), fmt(link_frame(arm, upper)))
    show("its mesh in the upper_arm frame", fmt(geom_before),
         fmt(arm.links()[upper]["visuals"][0]["pose"]["t"]))
    show("its mesh in the world", fmt(mesh_before), fmt(mesh_centre(arm, upper)))

    # Saving writes mesh paths relative to the file; loading resolves them and
    # checks every mesh file against its recorded hash (no warnings: none changed).
    path = work / "arm.kalder"
    arm.save(path)
    loaded, warnings = kalder.Robot.load(path)
    print(f"saved and reloaded {path.name}: same document: {loaded.to_json() == arm.to_json()}, "
          f"warnings: {warnings}")

    # Export writes MJCF and URDF beside a meshes/ folder of binary STL files
    # (one per mesh asset), here also the forward-kinematics samples; the
    # paths of the files come back in the order they were written.
    out = work / "export"
    written = arm.export(out, fk_samples=True)
    print(f"export: {', '.join(str(p.relative_to(out)) for p in written)}")

    # The URDF reads back as a new document: same links and joints, and the
    # exported STL files become its mesh assets.
    imported, import_warnings = kalder.Robot.load_urdf(out / "arm.urdf")
    print(f"load_urdf(arm.urdf): {imported}, mesh assets: {len(imported.assets())}, "
          f"warnings: {import_warnings}")

    # A refused edit raises and changes nothing: two links may not share a name.
    before = loaded.to_json()
    try:
        loaded.rename_link(tool, "shoulder")
    except kalder.EditError as refusal:
        print(f"rename_link(tool, 'shoulder') refused ({type(refusal).__name__}): {refusal}")
    print(f"  document unchanged: {loaded.to_json() == before}, "
          f"tool's name: {loaded.links()[tool]['name']}")


if __name__ == "__main__":
    main()
