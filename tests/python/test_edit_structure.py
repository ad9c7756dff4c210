"""Edits that change the tree: add_link, add_geom, remove_link, remove_geom,
reparent, set_root, rename_link, rename_joint; and the all-or-nothing rule
that every edit follows."""

import math
import sys

import pytest
from conftest import IDENTITY, CallsBack, joint, raised, unchanged_by, write_mesh

import kalder
from kalder import Robot, errors


def chain():
    """base_link l0 -(j2 revolute)- a l1 -(j4 fixed)- b l3 -(j6 fixed)- c l5."""
    robot = Robot("arm")
    a = robot.add_link("a", 0, joint("ja", "Revolute"))
    b = robot.add_link("b", a, joint("jb"))
    c = robot.add_link("c", b, joint("jc"))
    assert (a, b, c) == (1, 3, 5)
    return robot


def use_steel(robot):
    robot.set_link_material(3, "steel")
    robot.set_link_material(1, "steel")


# Every command error class, with its exact message; the document stays as it was.
@pytest.mark.parametrize(
    "setup, call, name, message",
    [
        (None, lambda r: r.rename_link(1, "b"), "InvalidDocument", 'two links are named "b"'),
        (None, lambda r: r.remove_link(9), "UnknownId", "no link l9 in the document"),
        (None, lambda r: r.remove_material("gold"), "UnknownMaterial", 'no material "gold" in the document'),
        (None, lambda r: r.reparent(1, 5), "WouldCreateCycle", "cannot hang link l1 under l5: l5 is inside its subtree"),
        (None, lambda r: r.remove_link(0), "CannotRemoveRoot", "the root link cannot be removed"),
        (None, lambda r: r.reparent(0, 1), "CannotReparentRoot", "the root link cannot be reparented"),
        (use_steel, lambda r: r.remove_material("steel"), "MaterialInUse", 'material "steel" is used by link l1'),
        (
            None,
            lambda r: r.set_root(5),
            "MovableJointOnRootPath",
            "cannot change the root across movable joint j2; only fixed joints can be reversed",
        ),
    ],
)
def test_each_refusal_raises_its_class_and_changes_nothing(setup, call, name, message):
    robot = chain()
    if setup:
        setup(robot)
    error = unchanged_by(robot, lambda: call(robot))
    assert type(error) is getattr(errors, name)
    assert isinstance(error, errors.EditError)
    assert str(error) == message


def test_a_refused_edit_takes_no_id():
    robot = Robot("arm")
    assert robot.add_link("a", 0, joint("j")) == 1
    error = unchanged_by(robot, lambda: robot.add_link("b", 0, joint("j")))
    assert type(error) is errors.InvalidDocument
    assert str(error) == 'two joints are named "j"'
    error = unchanged_by(robot, lambda: robot.add_geom(7, 1))
    assert type(error) is errors.UnknownId
    assert str(error) == "no link l7 in the document"
    # The next edit gets the ids the refused ones would have had.
    assert robot.add_link("b", 0, joint("k")) == 3
    assert robot.parent_joint(3) == 4
    assert robot.next_id == 5


@pytest.mark.parametrize(
    "modules, kind",
    [
        ({"kalder.errors": None}, ImportError),
        ({"kalder.errors": type(sys)("kalder.errors")}, AttributeError),
    ],
)
def test_refusal_when_the_errors_module_cannot_give_the_class(monkeypatch, modules, kind):
    robot = chain()
    for name, module in modules.items():
        monkeypatch.setitem(sys.modules, name, module)
    error = unchanged_by(robot, lambda: robot.remove_link(0))
    assert isinstance(error, kind)


# ---- add_link


def test_add_link_without_mesh_takes_link_then_joint():
    robot = Robot("arm")
    assert robot.add_link("a", 0, joint("ja")) == 1
    assert robot.parent_joint(1) == 2
    assert robot.next_id == 3
    assert robot.links()[1] == {
        "collision": "SameAsVisual",
        "inertial": {"Computed": {"density_override": None}},
        "material": None,
        "name": "a",
        "visuals": [],
    }


def test_add_link_with_mesh_takes_mesh_geom_link_joint(tmp_path):
    mesh = write_mesh(tmp_path / "part.stl")
    robot = Robot("arm")
    assert robot.add_link("a", 0, joint("ja"), mesh=mesh, scale=0.001, fix_up=[0, 0, 0, 1], material="steel") == 3
    assert robot.next_id == 5
    assert robot.parent_joint(3) == 4
    assert list(robot.assets()) == [1]
    asset = robot.assets()[1]
    assert (asset["path"], asset["scale"], asset["fix_up"]) == (str(mesh), 0.001, [0.0, 0.0, 0.0, 1.0])
    link = robot.links()[3]
    assert link["visuals"] == [{"color": None, "id": 2, "mesh": 1, "pose": {"r": [0.0, 0.0, 0.0, 1.0], "t": [0.0, 0.0, 0.0]}}]
    assert link["material"] == "steel"
    assert link["collision"] == "SameAsVisual"


def test_add_link_hangs_the_link_under_parent_whatever_the_dict_names():
    robot = chain()
    new = robot.add_link("d", 3, joint("jd", parent=5, child=1))
    assert robot.joints()[robot.parent_joint(new)]["parent"] == 3
    assert robot.joints()[robot.parent_joint(new)]["child"] == new


@pytest.mark.parametrize(
    "fields, message",
    [
        ({"parent": "base"}, 'joint: "base" is not an id of the form "l<number>"'),
        ({"parent": -1}, 'joint: invalid type: integer `-1`, expected an id string like "l3"'),
        ({"child": 4294967296}, 'joint: "l4294967296" is not an id of the form "l<number>"'),
        ({"note": 1}, "joint: unknown field `note`, expected one of `name`, `kind`, `parent`, `child`, "
                      "`origin`, `axis`, `limits`, `dynamics`"),
    ],
)
def test_add_link_reads_the_joint_dict_with_its_label(fields, message):
    robot = chain()
    error = unchanged_by(robot, lambda: robot.add_link("d", 0, joint("jd", **fields)))
    assert type(error) is ValueError
    assert str(error) == message
    assert not hasattr(error, "__notes__")


def test_add_link_joint_without_dynamics_is_missing_a_field():
    value = joint("jd")
    del value["dynamics"]
    error = raised(lambda: Robot("arm").add_link("d", 0, value))
    assert type(error) is ValueError
    assert str(error) == "joint: missing field `dynamics`"


@pytest.mark.parametrize(
    "args, kwargs, kind, note, message",
    [
        # name comes before the joint
        ((5, 0, {"bad": 1}), {}, TypeError, "name", "'int' object is not an instance of 'str'"),
        # scale is converted even without a mesh, and before the joint
        (("d", 0, {"bad": 1}), {"scale": None}, TypeError, "scale", None),
        # material before the joint
        (("d", 0, {"bad": 1}), {"material": 3}, TypeError, "material", "'int' object is not an instance of 'str'"),
        # mesh is a path argument: its conversion comes before the joint
        (("d", 0, {"bad": 1}), {"mesh": 3}, TypeError, "mesh", None),
        # the joint before fix_up
        (("d", 0, {"bad": 1}), {"fix_up": [0, 0, 1]}, ValueError, None,
         "joint: unknown field `bad`, expected one of `name`, `kind`, `parent`, `child`, `origin`, `axis`, "
         "`limits`, `dynamics`"),
        # fix_up is read even without a mesh
        (("d", 0, joint("jd")), {"fix_up": [0, 0, 1]}, ValueError, None,
         "fix_up: invalid length 3, expected a sequence of 4 f64 values"),
        (("d", -1, joint("jd")), {}, OverflowError, "parent", "out of range integral type conversion attempted"),
    ],
)
def test_add_link_converts_in_its_order(args, kwargs, kind, note, message):
    robot = chain()
    error = unchanged_by(robot, lambda: robot.add_link(*args, **kwargs))
    assert type(error) is kind
    if message is not None:
        assert str(error) == message
    assert getattr(error, "__notes__", None) == ([f"while processing '{note}'"] if note else None)


def test_add_link_with_an_unknown_material_is_an_invalid_document():
    robot = chain()
    error = unchanged_by(robot, lambda: robot.add_link("d", 0, joint("jd"), material="gold"))
    assert type(error) is errors.InvalidDocument
    assert str(error) == 'link l7 uses unknown material "gold"'


def test_add_link_with_an_unreadable_mesh_takes_no_id(tmp_path):
    robot = chain()
    missing = tmp_path / "missing.stl"
    error = unchanged_by(robot, lambda: robot.add_link("d", 0, joint("jd"), mesh=missing))
    assert type(error) is FileNotFoundError
    assert str(error) == f"{missing}: No such file or directory (os error 2)"
    assert robot.add_link("d", 0, joint("jd"), mesh=write_mesh(tmp_path / "p.stl")) == 9
    assert robot.parent_joint(9) == 10


# ---- add_geom


def test_add_geom_takes_one_id_and_keeps_pose_and_colour(tmp_path):
    robot = Robot("arm")
    mesh = robot.add_asset(write_mesh(tmp_path / "part.stl"))
    pose = {"t": [0, 0, 1], "r": [0, 0, 0, 2]}
    assert robot.add_geom(0, mesh, pose=pose, color=(1.0, 0.77, -2, 1e-50)) == 2
    assert robot.add_geom(0, mesh, color=[0, 0, 1, 1]) == 3
    assert robot.add_geom(0, mesh, pose=None, color=None) == 4
    assert robot.next_id == 5
    visuals = robot.links()[0]["visuals"]
    assert visuals[0] == {
        # 32-bit values widened exactly; a tiny value underflows to zero
        "color": [1.0, 0.7699999809265137, -2.0, 0.0],
        "id": 2,
        "mesh": 1,
        "pose": {"r": [0.0, 0.0, 0.0, 2.0], "t": [0.0, 0.0, 1.0]},
    }
    assert visuals[1]["color"] == [0.0, 0.0, 1.0, 1.0]
    assert visuals[2]["pose"] == {"r": [0.0, 0.0, 0.0, 1.0], "t": [0.0, 0.0, 0.0]}
    assert visuals[2]["color"] is None


@pytest.mark.parametrize(
    "kwargs, kind, note, message",
    [
        ({"color": (1, 0, 0)}, ValueError, "color", "expected a sequence of length 4 (got 3)"),
        ({"color": 0.5}, TypeError, "color", "'float' object is not an instance of 'Sequence'"),
        ({"color": [1, 0, 0, "red"]}, TypeError, "color", None),
        # colour before pose
        ({"color": (1, 0), "pose": "up"}, ValueError, "color", "expected a sequence of length 4 (got 2)"),
        ({"pose": "up"}, ValueError, None, 'pose: invalid type: string "up", expected struct Pose'),
        ({"pose": {"t": [0, 0, 0], "r": [0, 0, 0, 1], "x": 1}}, ValueError, None,
         "pose: unknown field `x`, expected `t` or `r`"),
        ({"pose": {"t": [0, 0, math.nan], "r": [0, 0, 0, 1]}}, ValueError, None, "NaN is not a finite number"),
    ],
)
def test_add_geom_argument_errors(tmp_path, kwargs, kind, note, message):
    robot = Robot("arm")
    mesh = robot.add_asset(write_mesh(tmp_path / "part.stl"))
    error = unchanged_by(robot, lambda: robot.add_geom(0, mesh, **kwargs))
    assert type(error) is kind
    if message is not None:
        assert str(error) == message
    assert getattr(error, "__notes__", None) == ([f"while processing '{note}'"] if note else None)


def test_add_geom_of_a_missing_mesh_is_an_invalid_document():
    robot = Robot("arm")
    error = unchanged_by(robot, lambda: robot.add_geom(0, 7))
    assert type(error) is errors.InvalidDocument
    assert str(error) == "geom g1 of link l0 refers to missing mesh m7"


# ---- remove_link, remove_geom


def test_remove_link_removes_the_subtree_and_keeps_assets(tmp_path):
    robot = chain()
    robot.add_link("d", 1, joint("jd"), mesh=write_mesh(tmp_path / "part.stl"))
    robot.remove_link(3)
    assert sorted(robot.links()) == [0, 1, 9]
    assert sorted(robot.joints()) == [2, 10]
    assert sorted(robot.assets()) == [7]
    robot.remove_link(1)
    assert sorted(robot.links()) == [0]
    assert robot.joints() == {}
    assert sorted(robot.assets()) == [7]


def test_remove_geom(tmp_path):
    robot = Robot("arm")
    mesh = robot.add_asset(write_mesh(tmp_path / "part.stl"))
    first, second, third = (robot.add_geom(0, mesh) for _ in range(3))
    assert robot.remove_geom(0, second) is None
    assert [g["id"] for g in robot.links()[0]["visuals"]] == [first, third]
    for call, message in [
        (lambda: robot.remove_geom(0, second), f"no geom g{second} in the document"),
        (lambda: robot.remove_geom(9, first), "no link l9 in the document"),
    ]:
        error = unchanged_by(robot, call)
        assert type(error) is errors.UnknownId
        assert str(error) == message


# ---- reparent, set_root


def test_reparent_keeps_or_rewrites_the_origin():
    robot = Robot("arm")
    a = robot.add_link("a", 0, joint("ja", origin={"t": [1, 0, 0], "r": [0, 0, 0, 1]}))
    b = robot.add_link("b", 0, joint("jb", origin={"t": [0, 2, 0], "r": [0, 0, 0, 1]}))
    robot.reparent(b, a)
    moved = robot.joints()[robot.parent_joint(b)]
    assert moved["parent"] == a
    assert moved["origin"]["t"] == [0.0, 2.0, 0.0]
    robot.reparent(b, 0, keep_world_pose=True)
    # l1 sat at (1, 0, 0), so l3 at (1, 2, 0) in the world; under the root that is its origin.
    assert robot.joints()[robot.parent_joint(b)]["origin"] == {"r": [0.0, 0.0, 0.0, 1.0], "t": [1.0, 2.0, 0.0]}


@pytest.mark.parametrize("flag", [1, 0, None, "yes"])
def test_reparent_wants_an_exact_bool(flag):
    robot = chain()
    error = unchanged_by(robot, lambda: robot.reparent(5, 0, keep_world_pose=flag))
    assert type(error) is TypeError
    assert error.__notes__ == ["while processing 'keep_world_pose'"]


def test_set_root_reverses_fixed_joints():
    robot = Robot("arm")
    a = robot.add_link("a", 0, joint("ja", origin={"t": [1, 0, 0], "r": [0, 0, 0, 1]}))
    robot.set_root(a)
    assert robot.root == a
    reversed_joint = robot.joints()[2]
    assert (reversed_joint["parent"], reversed_joint["child"]) == (a, 0)
    assert reversed_joint["origin"]["t"] == [-1.0, 0.0, 0.0]
    robot.set_root(a)  # already the root: nothing changes
    assert robot.root == a


# ---- rename_link, rename_joint


def test_rename_link_and_joint():
    robot = chain()
    robot.rename_link(1, "upper_arm")
    robot.rename_joint(2, "shoulder")
    assert robot.links()[1]["name"] == "upper_arm"
    assert robot.joints()[2]["name"] == "shoulder"
    for call, kind, message in [
        (lambda: robot.rename_joint(9, "x"), errors.UnknownId, "no joint j9 in the document"),
        (lambda: robot.rename_joint(2, "jb"), errors.InvalidDocument, 'two joints are named "jb"'),
        (
            lambda: robot.rename_link(1, "upper arm"),
            errors.InvalidDocument,
            'link name "upper arm" is not a valid identifier (letter or _ first, then letters, digits, _ . -)',
        ),
    ]:
        error = unchanged_by(robot, call)
        assert type(error) is kind
        assert str(error) == message


# ---- simple arguments


@pytest.mark.parametrize(
    "call, kind, note, message",
    [
        (lambda r: r.remove_link(-1), OverflowError, "link", "out of range integral type conversion attempted"),
        (lambda r: r.remove_link(2**32), OverflowError, "link", "out of range integral type conversion attempted"),
        (lambda r: r.remove_link(3.0), TypeError, "link", None),
        (lambda r: r.rename_link(1, None), TypeError, "name", "'None' is not an instance of 'str'"),
        (lambda r: r.remove_geom(0, "g1"), TypeError, "geom", None),
        (lambda r: r.reparent(5, -1), OverflowError, "new_parent", "out of range integral type conversion attempted"),
    ],
)
def test_simple_argument_failures_carry_the_note(call, kind, note, message):
    robot = chain()
    error = unchanged_by(robot, lambda: call(robot))
    assert type(error) is kind
    if message is not None:
        assert str(error) == message
    assert error.__notes__ == [f"while processing '{note}'"]


def test_true_is_id_one():
    robot = chain()
    robot.rename_link(True, "first")
    assert robot.links()[1]["name"] == "first"


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda r: r.add_link("d"), "Robot.add_link() missing 2 required positional arguments: 'parent' and 'joint'"),
        (lambda r: r.add_geom(0, 1, None), "Robot.add_geom() takes 2 positional arguments but 3 were given"),
        (lambda r: r.reparent(1, 0, False), "Robot.reparent() takes 2 positional arguments but 3 were given"),
        (lambda r: r.remove_link(link=1, lnk=2), "Robot.remove_link() got an unexpected keyword argument 'lnk'"),
        (lambda r: r.set_root(1, link=1), "Robot.set_root() got multiple values for argument 'link'"),
    ],
)
def test_argument_matching(call, message):
    robot = chain()
    error = unchanged_by(robot, lambda: call(robot))
    assert type(error) is TypeError
    assert str(error) == message


def test_arguments_by_keyword():
    robot = Robot("arm")
    assert robot.add_link(joint=joint("ja"), parent=0, name="a") == 1
    robot.rename_link(name="b", link=1)
    assert robot.link("b") == 1


# ---- re-entrant calls from argument conversions


def test_an_edit_from_an_id_conversion_is_refused():
    robot = chain()
    error = unchanged_by(robot, lambda: robot.remove_link(CallsBack(lambda: robot.remove_link(5))))
    assert type(error) is RuntimeError
    assert str(error) == "Already borrowed"
    assert error.__notes__ == ["while processing 'link'"]


def test_a_query_from_an_id_conversion_is_refused():
    robot = chain()
    error = unchanged_by(robot, lambda: robot.rename_link(CallsBack(lambda: robot.next_id), "x"))
    assert type(error) is RuntimeError
    assert str(error) == "Already mutably borrowed"


def test_an_edit_from_a_pose_iterator_is_refused(tmp_path):
    robot = Robot("arm")
    mesh = robot.add_asset(write_mesh(tmp_path / "part.stl"))

    def pose():
        robot.remove_link(0)
        yield [0, 0, 0]

    error = unchanged_by(robot, lambda: robot.add_geom(0, mesh, pose=pose()))
    assert type(error) is RuntimeError
    assert str(error) == "Already borrowed"
    assert not hasattr(error, "__notes__")


def test_a_finished_edit_releases_the_borrow():
    robot = chain()
    with pytest.raises(errors.CannotRemoveRoot):
        robot.remove_link(0)
    robot.rename_link(1, "x")  # neither a refusal nor a success leaves the document held
    assert robot.links()[1]["name"] == "x"


def test_module_exports():
    assert kalder.Robot is Robot
