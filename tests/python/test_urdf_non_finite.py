"""URDF numbers that read as nan or inf where the document's validation does
not look: an import must refuse them, since the document could be neither
saved nor read back."""

import pytest
from conftest import write_mesh

from kalder import Robot, UrdfImportError

LINK = """<link name="base">
  <inertial><origin xyz="{com} 0 0"/><mass value="1"/>
    <inertia ixx="{ixx}" ixy="0" ixz="0" iyy="1" iyz="0" izz="1"/></inertial>
  <visual><origin xyz="{visual_x} 0 0"/>
    <geometry><mesh filename="part.stl" scale="{scale} {scale} {scale}"/></geometry></visual>
  <collision><origin xyz="{collision_x} 0 0"/>
    <geometry><mesh filename="part.stl" scale="{scale} {scale} {scale}"/></geometry></collision>
</link>
<link name="arm"/>
<joint name="shoulder" type="revolute"><parent link="base"/><child link="arm"/>
  <limit lower="-1" upper="1" effort="{effort}" velocity="1"/><dynamics damping="{damping}"/></joint>"""

FINITE = {"com": "0", "ixx": "1", "visual_x": "0", "collision_x": "0", "scale": "1", "effort": "10", "damping": "0"}


def urdf(tmp_path, **numbers):
    write_mesh(tmp_path / "part.stl")
    path = tmp_path / "robot.urdf"
    path.write_text(f'<robot name="r">{LINK.format(**(FINITE | numbers))}</robot>')
    return path


def test_finite_numbers_import_and_save(tmp_path):
    robot, _ = Robot.load_urdf(urdf(tmp_path))
    robot.save(tmp_path / "r.kalder")
    assert Robot.from_json(robot.to_json()).to_json() == robot.to_json()


@pytest.mark.parametrize(
    "numbers, what",
    [
        ({"visual_x": "nan"}, "pose of geom g3 of link l1"),
        ({"visual_x": "-INF"}, "pose of geom g3 of link l1"),
        ({"collision_x": "nan"}, "pose of geom g4 of link l1"),
        ({"scale": "inf"}, "scale of mesh m2"),
        ({"com": "NaN"}, "com of link l1"),
        ({"ixx": "infinity"}, "inertia of link l1"),
        ({"effort": "inf"}, "limits of joint j6"),
        ({"damping": "nan"}, "dynamics of joint j6"),
    ],
)
def test_non_finite_numbers_are_refused(tmp_path, numbers, what):
    with pytest.raises(UrdfImportError) as error:
        Robot.load_urdf(urdf(tmp_path, **numbers))
    assert str(error.value) == f"{what} is not a finite number"
