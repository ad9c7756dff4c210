"""Robot.load_urdf: URDF files into new documents, with their warnings and refusals."""

import math
import os
import pathlib
import subprocess
import sys

import document_text as doc
import kalder
import pytest
from conftest import caps_address_space, f32, fnv1a_64, raised
from kalder import Robot

STL = b"solid m\nendsolid m\n"
OTHER_STL = b"solid other\nendsolid other\n"

BOX = '<box size="1 2 3"/>'
UNIT_BOX = '<box size="1 1 1"/>'
SPHERE = '<sphere radius="1"/>'
CYLINDER = '<cylinder radius="1" length="1"/>'
CAPSULE = '<capsule radius="1" length="1"/>'
PLANE = '<plane normal="0 0 1"/>'
NAMED_MATERIAL = '<material name="red"/>'
OWN_COLOUR = '<material><color rgba="0.1 0.2 0.3 0.5"/></material>'


def write_urdf(directory, body, name="r", robot_attributes=None):
    path = directory / "robot.urdf"
    attributes = robot_attributes if robot_attributes is not None else f' name="{name}"'
    path.write_text(f'<?xml version="1.0"?>\n<robot{attributes}>\n{body}\n</robot>\n')
    return path


def mesh_visual(filename, origin="", scale=None, material=""):
    scale_attribute = f' scale="{scale}"' if scale is not None else ""
    return (f"<visual>{origin}<geometry><mesh filename=\"{filename}\"{scale_attribute}/></geometry>"
            f"{material}</visual>")


def mesh_collision(filename, origin="", scale=None):
    scale_attribute = f' scale="{scale}"' if scale is not None else ""
    return f"<collision>{origin}<geometry><mesh filename=\"{filename}\"{scale_attribute}/></geometry></collision>"


def primitive(element, shape, origin=""):
    return f"<{element}>{origin}<geometry>{shape}</geometry></{element}>"


def joint(name, parent, child, kind="fixed", extra=""):
    return f'<joint name="{name}" type="{kind}"><parent link="{parent}"/><child link="{child}"/>{extra}</joint>'


INERTIAL = ('<inertial><mass value="1"/>'
            '<inertia ixx="1" ixy="0" ixz="0" iyy="1" iyz="0" izz="1"/></inertial>')


def load(directory, body, **kwargs):
    return Robot.load_urdf(write_urdf(directory, body), **kwargs)


@pytest.fixture
def meshes(tmp_path):
    (tmp_path / "m.stl").write_bytes(STL)
    (tmp_path / "meshes").mkdir()
    (tmp_path / "meshes" / "a.stl").write_bytes(OTHER_STL)
    return tmp_path


# ---- the document

def test_ids_follow_the_file_links_first_meshes_before_their_geoms(meshes):
    body = (f'<link name="A">{mesh_visual("m.stl")}{INERTIAL}</link>'
            f'<link name="B">{mesh_visual("m.stl")}{primitive("collision", BOX)}'
            f'{INERTIAL}</link>' + joint("j", "A", "B"))
    robot, warnings = load(meshes, body)
    assert warnings == []
    assert sorted(robot.links()) == [1, 4]
    assert robot.root == 1
    assert robot.next_id == 7
    assert robot.assets() == {2: doc.asset(meshes / "m.stl", fnv1a_64(STL))}
    assert robot.links()[1]["visuals"] == [{"id": 3, "mesh": 2, "pose": doc.IDENTITY, "color": None}]
    b = robot.links()[4]
    assert b["visuals"] == [{"id": 5, "mesh": 2, "pose": doc.IDENTITY, "color": None}]
    assert b["collision"] == {"Primitives": [{"Box": {"pose": doc.IDENTITY, "size": [1.0, 2.0, 3.0]}}]}
    assert robot.joints() == {6: {"name": "j", "kind": "Fixed", "parent": 1, "child": 4, "origin": doc.IDENTITY,
                                  "axis": [1.0, 0.0, 0.0], "limits": None,
                                  "dynamics": {"damping": 0.0, "friction": 0.0, "armature": 0.0}}}
    assert robot.validate() == []


@pytest.mark.parametrize("attributes, name", [("", "robot"), (' name=""', "robot"), (' name="arm 2"', "arm 2")])
def test_the_document_takes_the_robot_name_or_robot(tmp_path, attributes, name):
    robot, _ = Robot.load_urdf(write_urdf(tmp_path, '<link name="base_link"/>', robot_attributes=attributes))
    assert robot.name == name
    # A lone base_link is imported like any other link: id 1, the root.
    assert list(robot.links()) == [1] and robot.root == 1
    assert robot.links()[1]["name"] == "base_link"
    assert robot.materials() == Robot("x").materials()


def test_joints_take_their_kind_origin_axis_limits_and_dynamics(tmp_path):
    links = "".join(f'<link name="{n}"/>' for n in "abcde")
    body = links + (
        joint("rev", "a", "b", "revolute", '<origin xyz="1 2 3" rpy="0 0 1.5707963267948966"/>'
                                           '<axis xyz="0 0 2"/><dynamics damping="0.5" friction="0.25"/>')
        + joint("bare", "a", "c", "revolute")
        + joint("cont", "a", "d", "continuous", '<limit lower="-1" upper="1" effort="2" velocity="3"/>')
        + joint("pri", "a", "e", "prismatic", '<limit upper="0.5" velocity="3"/>'))
    robot, warnings = load(tmp_path, body)
    assert warnings == []
    joints = {j["name"]: j for j in robot.joints().values()}
    rev = joints["rev"]
    assert rev["kind"] == "Revolute"
    assert rev["origin"]["t"] == [1.0, 2.0, 3.0]
    assert rev["origin"]["r"] == pytest.approx([0.0, 0.0, math.sqrt(0.5), math.sqrt(0.5)])
    assert rev["axis"] == [0.0, 0.0, 2.0]  # not normalised
    assert rev["dynamics"] == {"damping": 0.5, "friction": 0.25, "armature": 0.0}
    assert joints["bare"]["limits"] == {"lower": 0.0, "upper": 0.0, "effort": 0.0, "velocity": 0.0}
    assert joints["bare"]["axis"] == [1.0, 0.0, 0.0]
    assert joints["cont"]["kind"] == "Continuous" and joints["cont"]["limits"] is None
    assert joints["pri"]["limits"] == {"lower": 0.0, "upper": 0.5, "effort": 0.0, "velocity": 3.0}
    assert robot.fk({})  # a working tree


def test_origins_become_the_same_quaternions_as_rpy_to_quat(meshes):
    rpy = (0.3, -1.1, 2.5)
    origin = f'<origin xyz="0 0 0" rpy="{rpy[0]} {rpy[1]} {rpy[2]}"/>'
    robot, _ = load(meshes, f'<link name="a">{mesh_visual("m.stl", origin)}{INERTIAL}</link>')
    r = robot.links()[1]["visuals"][0]["pose"]["r"]
    assert r == pytest.approx(kalder.rpy_to_quat(rpy), abs=1e-15)


def test_an_inertial_becomes_an_override_turned_into_link_axes(meshes):
    inertial = ('<inertial><origin xyz="1 2 3" rpy="0 0 1.5707963267948966"/><mass value="1"/>'
                '<inertia ixx="1" ixy="0" ixz="0" iyy="2" iyz="0" izz="3"/></inertial>')
    robot, warnings = load(meshes, f'<link name="a">{inertial}</link>')
    spec = robot.links()[1]["inertial"]["Override"]
    assert spec["mass"] == 1.0
    assert spec["com"] == [1.0, 2.0, 3.0]  # the origin's xyz, not rotated
    assert spec["inertia"] == pytest.approx([2, 0, 0, 0, 1, 0, 0, 0, 3], abs=1e-12)
    assert warnings == []


@pytest.mark.parametrize("mass", ["0", "-1", "nan"])
@pytest.mark.parametrize("has_visual_mesh", [True, False])
def test_a_massless_link_is_computed_and_warned_of_only_with_a_visual_mesh(meshes, mass, has_visual_mesh):
    inertial = (f'<inertial><mass value="{mass}"/>'
                '<inertia ixx="1" ixy="0" ixz="0" iyy="1" iyz="0" izz="1"/></inertial>')
    visual = mesh_visual("m.stl") if has_visual_mesh else primitive("visual", '<sphere radius="1"/>')
    robot, warnings = load(meshes, f'<link name="a">{visual}{inertial}</link>')
    assert robot.links()[1]["inertial"] == {"Computed": {"density_override": None}}
    no_inertial = 'link "a" has no <inertial>; assign a material so one can be computed'
    assert (no_inertial in warnings) == has_visual_mesh


def test_a_visual_colour_is_kept_at_32_bits_and_named_materials_give_none(meshes):
    body = ('<material name="red"><color rgba="1 0 0 1"/></material>'
            f'<link name="a">{mesh_visual("m.stl", material=NAMED_MATERIAL)}'
            f'{mesh_visual("m.stl", material=OWN_COLOUR)}'
            f'{INERTIAL}</link>')
    robot, _ = load(meshes, body)
    first, second = robot.links()[1]["visuals"]
    assert first["color"] is None
    assert second["color"] == [f32(0.1), f32(0.2), f32(0.3), 0.5]


# ---- collision policies

COLLISION_CASES = [
    # (visual meshes, collision meshes, other collisions, policy)
    ([("m.stl", "")], [], [], "None"),
    ([("m.stl", "")], [], ['<box size="1 1 1"/>'], "Primitives"),
    # Visual meshes A and B with collisions A and A: every collision finds a visual.
    ([("m.stl", ""), ("meshes/a.stl", "")], [("m.stl", ""), ("m.stl", "")], [], "SameAsVisual"),
    ([("m.stl", "")], [("m.stl", ""), ("m.stl", "")], [], "Meshes"),
    ([("m.stl", "")], [("./m.stl", "")], [], "SameAsVisual"),
    ([("meshes/a.stl", "")], [("meshes//a.stl", "")], [], "SameAsVisual"),
    ([("meshes/a.stl", "")], [("meshes/../meshes/a.stl", "")], [], "Meshes"),
    ([("m.stl", '<origin xyz="0 0 0"/>')], [("m.stl", '<origin xyz="-0 0 0"/>')], [], "SameAsVisual"),
    ([("m.stl", '<origin xyz="0.1 0 0"/>')], [("m.stl", '<origin xyz="0.10000000000000002 0 0"/>')], [], "Meshes"),
    ([("m.stl", "")], [("m.stl", "")], ['<sphere radius="1"/>'], "SameAsVisual"),
]


@pytest.mark.parametrize("visuals, collisions, others, policy", COLLISION_CASES)
def test_collision_meshes_repeating_the_visuals_are_same_as_visual(meshes, visuals, collisions, others, policy):
    body = "".join(mesh_visual(f, o) for f, o in visuals)
    body += "".join(mesh_collision(f, o) for f, o in collisions)
    body += "".join(primitive("collision", shape) for shape in others)
    robot, warnings = load(meshes, f'<link name="a">{body}{INERTIAL}</link>')
    collision = robot.links()[1]["collision"]
    assert (collision if isinstance(collision, str) else next(iter(collision))) == policy
    if policy == "Meshes":
        geoms = collision["Meshes"]
        assert [g["id"] for g in geoms] == sorted(g["id"] for g in geoms)
        assert all(g["color"] is None for g in geoms)
    dropped = [w for w in warnings if "collision was dropped" in w]
    assert len(dropped) == (len(others) if collisions else 0)
    # The discarded collision geoms keep their ids: the counter moved past them.
    assert robot.next_id == 2 + len(visuals) + len(collisions) + len(robot.assets())


def test_primitive_collisions_keep_their_shapes_and_origins(tmp_path):
    origin = '<origin xyz="1 0 0" rpy="0 0 0"/>'
    shapes = ['<box size="1 2 3"/>', '<cylinder radius="0.5" length="2"/>', '<capsule radius="0.25" length="1"/>',
              '<sphere radius="0.75"/>']
    body = "".join(primitive("collision", s, origin) for s in shapes)
    robot, _ = load(tmp_path, f'<link name="a">{body}</link>')
    at = doc.pose(t=(1.0, 0.0, 0.0))
    assert robot.links()[1]["collision"] == {"Primitives": [
        {"Box": {"pose": at, "size": [1.0, 2.0, 3.0]}},
        {"Cylinder": {"pose": at, "radius": 0.5, "length": 2.0}},
        {"Capsule": {"pose": at, "radius": 0.25, "length": 1.0}},
        {"Sphere": {"pose": at, "radius": 0.75}},
    ]}


# ---- mesh references

def test_references_share_an_asset_per_file_and_scale(meshes):
    body = (f'<link name="a">{mesh_visual("m.stl")}{mesh_visual("m.stl", scale="1 1 1")}'
            f'{mesh_visual("m.stl", scale="0.001 0.001 0.001")}{mesh_visual("missing.stl")}'
            f'{mesh_visual("missing.stl")}{INERTIAL}</link>')
    robot, warnings = load(meshes, body)
    assets = robot.assets()
    assert [(a["path"], a["scale"], a["content_hash"]) for a in assets.values()] == [
        (str(meshes / "m.stl"), 1.0, fnv1a_64(STL)),
        (str(meshes / "m.stl"), 0.001, fnv1a_64(STL)),
        (str(meshes / "missing.stl"), 1.0, 0),
    ]
    assert [g["mesh"] for g in robot.links()[1]["visuals"]] == [2, 2, 5, 7, 7]
    # A missing file is reported at every reference.
    assert warnings == [f'link "a": missing.stl not found at {meshes / "missing.stl"}'] * 2


@pytest.mark.parametrize("scale, used, warned", [
    ("1 1 1.0000000000001", 1.0000000000001, False),
    ("1 2 1", 2.0, True),
    ("0.001 0.002 0.001", 0.002, True),
    ("nan 1 1", 1.0, True),
])
def test_a_non_uniform_scale_uses_the_largest_component(meshes, scale, used, warned):
    robot, warnings = load(meshes, f'<link name="a">{mesh_visual("m.stl", scale=scale)}{INERTIAL}</link>')
    assert robot.assets()[2]["scale"] == used
    expected = [f'link "a": m.stl has a non-uniform scale; {used:g} used for every axis'] if warned else []
    assert warnings == expected


def test_packages_resolve_through_the_map_the_search_or_the_urdf_directory(meshes, tmp_path):
    pkg_dir = tmp_path / "share" / "pkg"
    (pkg_dir / "meshes").mkdir(parents=True)
    (pkg_dir / "meshes" / "p.stl").write_bytes(STL)
    body = (f'<link name="a">{mesh_visual("package://pkg/meshes/p.stl")}'
            f'{mesh_visual("package://kalder_unknown_pkg/meshes/a.stl")}'
            f'{mesh_visual("package://kalder_unknown_pkg/meshes/none.stl")}'
            f'{mesh_visual("file://" + str(meshes / "m.stl"))}{INERTIAL}</link>')
    robot, warnings = load(meshes, body, packages={"pkg": pathlib.Path(pkg_dir)})
    paths = [a["path"] for a in robot.assets().values()]
    assert paths == [str(pkg_dir / "meshes" / "p.stl"), str(meshes / "meshes" / "a.stl"),
                     str(meshes / "meshes" / "none.stl"), str(meshes / "m.stl")]
    none = meshes / "meshes" / "none.stl"
    assert warnings == [f"package://kalder_unknown_pkg not found; used {none}",
                        f'link "a": package://kalder_unknown_pkg/meshes/none.stl not found at {none}']


def test_a_relative_package_directory_gives_a_relative_asset_path(meshes, monkeypatch):
    monkeypatch.chdir(meshes)
    robot, warnings = load(meshes, f'<link name="a">{mesh_visual("package://p/a.stl")}{INERTIAL}</link>',
                           packages={"p": "meshes"})
    assert robot.assets()[2]["path"] == "meshes/a.stl"
    assert robot.assets()[2]["content_hash"] == fnv1a_64(OTHER_STL)
    assert warnings == []


@pytest.mark.parametrize("special", ["/dev/zero", "fifo", "."])
def test_a_mesh_that_is_no_regular_file_is_not_found_without_blocking(meshes, special):
    if special == "fifo":
        os.mkfifo(meshes / "fifo")
    robot, warnings = load(meshes, f'<link name="a">{mesh_visual(special)}{INERTIAL}</link>')
    assert robot.assets()[2]["content_hash"] == 0
    assert len(warnings) == 1 and warnings[0].startswith(f'link "a": {special} not found at ')


# ---- warnings

def test_warnings_come_per_link_then_per_joint_in_their_order(meshes):
    body = (
        '<link name="a">'
        f'{mesh_visual("package://kalder_no_pkg/gone.stl", scale="1 2 3")}'
        f'{primitive("visual", CYLINDER)}'
        f'{mesh_collision("m.stl")}{primitive("collision", SPHERE)}'
        f'{primitive("collision", UNIT_BOX)}</link>'
        f'<link name="b">{primitive("visual", CAPSULE)}</link>'
        + joint("j1", "a", "b", extra='<mimic joint="j0"/><safety_controller k_velocity="1"/>'))
    robot, warnings = load(meshes, body)
    # Dropped primitives take no ids: a's mesh and geom, its collision mesh
    # and geom, then b and the joint.
    assert list(robot.links()) == [1, 6] and list(robot.joints()) == [7] and robot.next_id == 8
    gone = meshes / "gone.stl"
    assert warnings == [
        f"package://kalder_no_pkg not found; used {gone}",
        'link "a": package://kalder_no_pkg/gone.stl has a non-uniform scale; 3 used for every axis',
        f'link "a": package://kalder_no_pkg/gone.stl not found at {gone}',
        'link "a": a cylinder visual was dropped (visuals are meshes)',
        'link "a": a sphere collision was dropped beside its collision meshes',
        'link "a": a box collision was dropped beside its collision meshes',
        'link "a" has no <inertial>; assign a material so one can be computed',
        'link "b": a capsule visual was dropped (visuals are meshes)',
        'joint "j1": <mimic joint="j0"> dropped (no mimic joints yet)',
        'joint "j1": <safety_controller> dropped',
    ]


# ---- refusals

REFUSALS = [
    ("", "no root link: every link is a child"),
    ('<link name="a"/><link name="b"/>' + joint("j1", "a", "b") + joint("j2", "b", "a"),
     "no root link: every link is a child"),
    ('<link name="a"/><link name="b"/>', "more than one root link: a, b"),
    ('<link name="a"/><link name="a"/>', "more than one root link: a, a"),
    ('<link name="a"/>' + joint("f", "x", "y", "floating"), 'joint "f": floating joints are not supported'),
    ('<link name="a"/>' + joint("p", "a", "a", "planar"), 'joint "p": planar joints are not supported'),
    ('<link name="a"/>' + joint("s", "a", "a", "spherical"), 'joint "s": spherical joints are not supported'),
    ('<link name="a"/>' + joint("j", "x", "y"), 'joint "j" refers to missing link "x"'),
    ('<link name="a"/>' + joint("j", "a", "y"), 'joint "j" refers to missing link "y"'),
    ('<link name="a"/><link name="b"/>' + joint("j", "a", "b", "revolute", '<limit lower="1" upper="-1" velocity="1"/>'),
     "joint j3 limits are unordered: 1 > -1"),
]


@pytest.mark.parametrize("body, message", REFUSALS)
def test_conversion_refusals_raise_their_message(tmp_path, body, message):
    error = raised(lambda: load(tmp_path, body))
    assert type(error) is kalder.UrdfImportError
    assert str(error) == message


# Refusals met in the real robots' files, each in miniature.
REAL_FILE_REFUSALS = [
    # A joint named by a number: the document's names are identifiers.
    ('<link name="a"/><link name="b"/>' + joint("8", "a", "b"),
     'joint name "8" is not a valid identifier (letter or _ first, then letters, digits, _ . -)'),
    # A lower limit above the upper one, meant as "locked".
    ('<link name="a"/><link name="b"/>' + joint("j", "a", "b", "prismatic", '<limit lower="1" upper="-1" velocity="1"/>'),
     "joint j3 limits are unordered: 1 > -1"),
    # A deformable body and no link at all.
    ('<deformable name="torus"><inertial><mass value="3"/></inertial></deformable>',
     "no root link: every link is a child"),
    # Malformed: an origin with four numbers, a four-number mesh scale, a
    # vector with commas, xacro left unexpanded, a number with two points,
    # a limit without velocity, a geometry that URDF does not have.
    ('<link name="a"/><link name="b"/>' + joint("j", "a", "b", extra='<origin rpy="-3.14159 1.57079 0 0"/>'),
     "robot.urdf: Wrong vector element count, expected 3 found 4 for [-3.14159 1.57079 0 0]"),
    (f'<link name="a">{mesh_visual("m.stl", scale="1 1 1 1")}</link>',
     "robot.urdf: Wrong vector element count, expected 3 found 4 for [1 1 1 1]"),
    ('<link name="a"/><link name="b"/>' + joint("j", "a", "b", extra='<origin xyz="0.07, 0, 0.1"/>'),
     "robot.urdf: Wrong vector element count, expected 3 found 1 for [0.07, 0, 0.1]"),
    ('<link name="a"/><link name="b"/>' + joint("j", "a", "b", extra='<origin xyz="$(optenv X 0) 0 0"/>'),
     "robot.urdf: Wrong vector element count, expected 3 found 2 for [$(optenv X 0) 0 0]"),
    ('<link name="a"/><link name="b"/>\n' + joint("j", "a", "b", "revolute", '<limit lower="-1.57." velocity="1"/>'),
     'robot.urdf: invalid number "-1.57." in the `lower` attribute of <limit> at line 4 column 68'),
    ('<link name="a"/><link name="b"/>\n' + joint("neck", "a", "b", "spherical", '<limit effort="1"/>'),
     "robot.urdf: <limit> has no `velocity` attribute at line 4 column 72"),
    (f'<link name="a">{primitive("collision", PLANE)}</link>',
     "robot.urdf: <geometry> needs exactly one of <box>, <cylinder>, <capsule>, <sphere> and <mesh>, found 0 "
     "at line 3 column 27"),
]


@pytest.mark.parametrize("body, message", REAL_FILE_REFUSALS)
def test_refusals_met_in_real_files(tmp_path, monkeypatch, body, message):
    monkeypatch.chdir(tmp_path)
    write_urdf(tmp_path, body)
    error = raised(lambda: Robot.load_urdf("robot.urdf"))
    assert type(error) is kalder.UrdfImportError
    assert str(error) == message


def test_file_refusals_name_the_path_as_given(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    os.mkfifo("fifo")
    pathlib.Path("latin1.urdf").write_bytes(b'<robot name="caf\xe9"/>')
    pathlib.Path("broken.urdf").write_text('<robot name="r">\n  <link name="a">\n</robot>\n')
    pathlib.Path("surrogate.urdf").write_text('<robot name="a&#xD800;"><link name="a"/></robot>')
    pathlib.Path("vector.urdf").write_text('<robot><link name="a"><visual><origin xyz="1 2"/>'
                                           '<geometry><sphere radius="1"/></geometry></visual></link></robot>')
    cases = [
        ("missing.urdf", "missing.urdf: No such file or directory (os error 2)"),
        (".", ".: Is a directory (os error 21)"),
        ("fifo", "fifo: Not a regular file"),
        ("latin1.urdf", "latin1.urdf: stream did not contain valid UTF-8"),
        ("broken.urdf", "broken.urdf: Start-end tags mismatch at line 3 column 3"),
        ("vector.urdf", "vector.urdf: Wrong vector element count, expected 3 found 2 for [1 2]"),
        ("surrogate.urdf",
         "surrogate.urdf: a character reference to a character that XML does not allow, &#xD800;, at line 1 column 15"),
    ]
    for path, message in cases:
        error = raised(lambda: Robot.load_urdf(path))
        assert type(error) is kalder.UrdfImportError, path
        assert str(error) == message


def test_hostile_xml_is_neither_expanded_nor_followed(tmp_path):
    entities = "".join(f'<!ENTITY l{i} "&l{i - 1};&l{i - 1};&l{i - 1};&l{i - 1};">' for i in range(1, 20))
    text = (f'<?xml version="1.0"?><!DOCTYPE robot [<!ENTITY l0 "lol">{entities}'
            f'<!ENTITY ext SYSTEM "file:///etc/passwd">]>'
            f'<robot name="&l19;&ext;"><link name="a"/></robot>')
    path = tmp_path / "laughs.urdf"
    path.write_text(text)
    robot, _ = Robot.load_urdf(path)
    assert robot.name == "&l19;&ext;"


def test_deep_and_large_files_import(tmp_path):
    deep = tmp_path / "deep.urdf"
    deep.write_text('<robot name="r"><link name="a">' + "<x>" * 500_000 + "</x>" * 500_000 + "</link></robot>")
    robot, _ = Robot.load_urdf(deep)
    assert list(robot.links()) == [1]

    count = 20_000  # several megabytes: links in a chain, each with a mesh and a box
    (tmp_path / "m.stl").write_bytes(STL)
    parts = [f'<link name="l{i}">{mesh_visual("m.stl")}{primitive("collision", UNIT_BOX)}'
             f"{INERTIAL}</link>" for i in range(count)]
    parts += [joint(f"j{i}", f"l{i}", f"l{i + 1}") for i in range(count - 1)]
    big = write_urdf(tmp_path, "\n".join(parts))
    assert big.stat().st_size > 4_000_000
    robot, warnings = Robot.load_urdf(big)
    assert len(robot.links()) == count and len(robot.joints()) == count - 1
    assert len(robot.assets()) == 1 and warnings == []


# ---- arguments

def test_path_and_packages_arguments_convert_with_their_notes(tmp_path):
    path = write_urdf(tmp_path, '<link name="a"/>')

    class Directory:
        def __fspath__(self):
            return str(tmp_path)

    class Packages(dict):
        pass

    for packages in (None, {}, {"p": str(tmp_path)}, {"p": Directory()}, Packages(p=tmp_path)):
        robot, _ = Robot.load_urdf(path, packages)
        assert robot.root == 1
    robot, _ = Robot.load_urdf(path=str(path), packages=None)

    cases = [
        (lambda: Robot.load_urdf(1), TypeError, "path"),
        (lambda: Robot.load_urdf(b"robot.urdf"), TypeError, "path"),
        (lambda: Robot.load_urdf(path, [("p", "/x")]), TypeError, "packages"),
        (lambda: Robot.load_urdf(path, {1: "/x"}), TypeError, "packages"),
        (lambda: Robot.load_urdf(path, {"p": 1}), TypeError, "packages"),
        (lambda: Robot.load_urdf(path, {"p": b"/x"}), TypeError, "packages"),
    ]
    for call, kind, parameter in cases:
        error = raised(call)
        assert type(error) is kind
        assert error.__notes__ == [f"while processing '{parameter}'"]
    error = raised(lambda: Robot.load_urdf(path, {}, 1))
    assert str(error) == "Robot.load_urdf() takes from 1 to 2 positional arguments but 3 were given"


@pytest.mark.parametrize("change, message", [
    (lambda d: d.__setitem__("added", "/x"), "dictionary changed size during iteration"),
    (lambda d: (d.pop("a"), d.__setitem__("added", "/x")), "dictionary keys changed during iteration"),
])
def test_a_packages_dict_changed_while_read_raises_runtime_error(tmp_path, change, message):
    path = write_urdf(tmp_path, '<link name="a"/>')
    packages = {}

    class Changing:
        def __fspath__(self):
            change(packages)
            return str(tmp_path)

    packages.update(a=Changing(), b=str(tmp_path))
    error = raised(lambda: Robot.load_urdf(path, packages))
    assert type(error) is RuntimeError
    assert str(error) == message


MEMORY_SCRIPT = """
import resource, sys
from kalder import Robot
path, small = sys.argv[1], sys.argv[2]
with open("/proc/self/status") as status:
    size = next(int(line.split()[1]) * 1024 for line in status if line.startswith("VmSize"))
resource.setrlimit(resource.RLIMIT_AS, (size + 60_000_000, resource.RLIM_INFINITY))
try:
    Robot.load_urdf(path)
    print("imported")
except MemoryError:
    print("MemoryError")
resource.setrlimit(resource.RLIMIT_AS, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))
print(len(Robot.load_urdf(small)[0].links()))
"""


@caps_address_space
def test_memory_exhaustion_raises_memory_error_and_the_process_goes_on(tmp_path):
    link = '<link name="l{}"><collision><geometry><box size="1 1 1"/></geometry></collision></link>'
    big = write_urdf(tmp_path, "".join(link.format(i) for i in range(300_000)))
    small = tmp_path / "small.urdf"
    small.write_text('<robot name="s"><link name="a"/></robot>')
    run = subprocess.run([sys.executable, "-c", MEMORY_SCRIPT, str(big), str(small)], capture_output=True,
                         text=True, env={**os.environ, "PYTHONPATH": os.pathsep.join(sys.path)}, timeout=120)
    assert run.stdout.split() == ["MemoryError", "1"], run.stderr


def test_paths_that_are_not_utf8_are_shown_lossily(tmp_path):
    directory = os.path.join(os.fsencode(tmp_path), b"caf\xe9")
    os.mkdir(directory)
    path = os.fsdecode(os.path.join(directory, b"robot.urdf"))
    with open(path, "w") as urdf:
        urdf.write('<robot name="r"><link name="a"><visual><geometry><mesh filename="gone.stl"/></geometry>'
                   "</visual></link></robot>")
    _, warnings = Robot.load_urdf(path)
    assert warnings[0] == f'link "a": gone.stl not found at {tmp_path}/caf\ufffd/gone.stl'
    os.remove(path)
    error = raised(lambda: Robot.load_urdf(path))
    assert str(error) == f"{tmp_path}/caf\ufffd/robot.urdf: No such file or directory (os error 2)"
