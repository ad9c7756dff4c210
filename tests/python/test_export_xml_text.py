"""The text export writes into its XML files: every file parses with a strict
XML parser and reads back the names it was given, and a name or path holding
a character XML 1.0 cannot hold at all is refused before anything is written."""

import xml.dom.minidom

import pytest
from conftest import joint, raised, write_mesh

from kalder import ExportError, Robot, UrdfImportError

# What XML 1.0 cannot hold, not even as a character reference. NUL is
# refused as no file name already.
NOT_XML = [chr(c) for c in range(1, 0x20) if chr(c) not in "\t\n\r"] + ["\ufffe", "\uffff"]


def shown(name):
    """The name as refusal messages quote it."""
    return '"' + "".join(f"\\u{{{ord(c):x}}}" if ord(c) < 0x20 else c for c in name) + '"'


def parsed(paths):
    """Each MJCF and URDF file written, parsed by expat, which takes no
    ill-formed XML."""
    return {p.rsplit(".", 1)[1]: xml.dom.minidom.parse(p) for p in map(str, paths) if p.endswith((".xml", ".urdf"))}


def robot_with_mesh(tmp_path, name):
    robot = Robot(name)
    robot.set_link_material(0, "PLA")
    robot.add_geom(0, robot.add_asset(str(write_mesh(tmp_path / "tetra.stl"))))
    return robot


@pytest.mark.parametrize("bad", NOT_XML, ids=lambda c: f"U+{ord(c):04X}")
def test_a_robot_name_xml_cannot_hold_is_refused_with_the_other_reasons(tmp_path, bad):
    name = f"arm{bad}x"
    robot = Robot(name)
    robot.add_link("l", 0, joint("j", "Revolute"))
    error = raised(lambda: robot.export(str(tmp_path / "out")))
    assert type(error) is ExportError
    assert str(error).split("\n") == [
        f"cannot export: robot name {shown(name)} cannot be written in XML",
        'cannot export: link "l" moves but has no mass (add a mesh, a material, or an override)',
    ]
    assert list(tmp_path.iterdir()) == []


def test_a_name_that_is_neither_a_file_name_nor_xml_gives_both_reasons_and_nul_only_one(tmp_path):
    def lines(name):
        error = raised(lambda: Robot(name).export(str(tmp_path / "out")))
        assert type(error) is ExportError
        return str(error).split("\n")

    assert lines("a/\x1b") == ['cannot export: robot name "a/\\u{1b}" cannot be used as a file name',
                               'cannot export: robot name "a/\\u{1b}" cannot be written in XML']
    assert lines("a\0b") == ['cannot export: robot name "a\\0b" cannot be used as a file name']
    assert list(tmp_path.iterdir()) == []


@pytest.mark.parametrize("bad", ["\x02", "\x1f", "\ufffe"], ids=repr)
def test_a_package_name_xml_cannot_hold_is_a_value_error(tmp_path, bad):
    error = raised(lambda: robot_with_mesh(tmp_path, "r").export(str(tmp_path / "out"),
                                                                mesh_paths=f"package://p{bad}"))
    assert type(error) is ValueError
    assert str(error) == f"mesh_paths: {shown('package://p' + bad)} cannot be written in XML"
    assert not (tmp_path / "out").exists()


def test_an_absolute_mesh_path_xml_cannot_hold_is_a_value_error(tmp_path):
    out = tmp_path / "out\x01"
    robot = robot_with_mesh(tmp_path, "r")
    error = raised(lambda: robot.export(str(out), mesh_paths="absolute"))
    assert type(error) is ValueError
    assert str(error) == f"mesh path {shown(str(out / 'meshes' / 'tetra.stl'))} cannot be written in XML"
    assert not out.exists()
    # Only the URDF file holds the path.
    assert [p.name for p in robot.export(str(out), mesh_paths="absolute", format="mjcf")] == ["r.xml", "tetra.stl"]


NAMES = [
    'q"uo\'te',
    "a<b>c&d;&amp;",
    "]]>x<![CDATA[",
    "a--b-",
    "-->",
    "tab\tline\ncarriage\rend",
    "del\x7f next\x85 nbsp\xa0",
    "ünïcödé 名前 😀",
]


@pytest.mark.parametrize("name", NAMES, ids=repr)
def test_every_file_parses_and_reads_back_the_names_written(tmp_path, name):
    out = tmp_path / "o&u<t>\"]]>--"
    robot = robot_with_mesh(tmp_path, name)
    # A joint name with hyphens goes into a comment (its armature, not written to the URDF).
    robot.add_link("j--x-", 0, joint("k--y-", "Fixed", dynamics={"damping": 0, "friction": 0, "armature": 0.5}))
    for mesh_paths, prefix in [("absolute", str(out) + "/"), (f"package://{name}", f"package://{name}/")]:
        files = parsed(robot.export(str(out), mesh_paths=mesh_paths))
        assert files["xml"].documentElement.getAttribute("model") == name
        urdf = files["urdf"].documentElement
        assert urdf.getAttribute("name") == name
        assert [m.getAttribute("filename") for m in urdf.getElementsByTagName("mesh")] == \
            [prefix + "meshes/tetra.stl"] * 2
        assert [j.getAttribute("name") for j in urdf.getElementsByTagName("joint")] == ["k--y-"]
        assert any("k- -y-: armature" in node.data for node in urdf.getElementsByTagName("joint")[0].childNodes
                   if node.nodeType == node.COMMENT_NODE)


@pytest.mark.parametrize("robot_name, accepted", [
    (b"arm\x01\x1b[31m", True),   # raw bytes: imported as they stand
    (b"arm\xef\xbf\xbe", True),   # U+FFFE, valid UTF-8
    (b"arm&#1;", False),          # a character reference XML forbids: refused on import
])
def test_an_imported_robot_name_xml_cannot_hold_is_refused_on_export(tmp_path, robot_name, accepted):
    path = tmp_path / "r.urdf"
    path.write_bytes(b'<robot name="' + robot_name + b'"><link name="base"/></robot>')
    if not accepted:
        assert type(raised(lambda: Robot.load_urdf(str(path)))) is UrdfImportError
        return
    robot, _ = Robot.load_urdf(str(path))
    error = raised(lambda: robot.export(str(tmp_path / "out")))
    assert type(error) is ExportError
    assert str(error) == f"cannot export: robot name {shown(robot.name)} cannot be written in XML"
    assert not (tmp_path / "out").exists()
