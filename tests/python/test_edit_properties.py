"""Edits of what the document holds: set_geom_pose, set_joint,
move_joint_frame, set_link_material, upsert_material, remove_material,
set_inertial, set_collision."""

import math

import pytest
from conftest import joint, raised, unchanged_by, write_mesh

from kalder import Robot, errors


@pytest.fixture
def robot(tmp_path):
    """base_link l0 with asset m1 and geom g2; link a l3 under revolute j4 at (0, 0, 1),
    with geom g5; link b l6 under fixed j7."""
    robot = Robot("arm")
    mesh = robot.add_asset(write_mesh(tmp_path / "part.stl"))
    robot.add_geom(0, mesh)
    a = robot.add_link("a", 0, joint("ja", "Revolute", origin={"t": [0, 0, 1], "r": [0, 0, 0, 1]}))
    robot.add_geom(a, mesh, pose={"t": [1, 0, 0], "r": [0, 0, 0, 1]})
    robot.add_link("b", a, joint("jb", origin={"t": [0, 0, 2], "r": [0, 0, 0, 1]}))
    assert robot.next_id == 8
    return robot


def approx_pose(pose):
    return {"r": pytest.approx(pose["r"], abs=1e-12), "t": pytest.approx(pose["t"], abs=1e-12)}


# ---- set_geom_pose


def test_set_geom_pose_stores_the_pose_unnormalised(robot):
    assert robot.set_geom_pose(3, 5, ((1, 2, 3), (0, 0, 0, 2))) is None
    assert robot.links()[3]["visuals"][0]["pose"] == {"r": [0.0, 0.0, 0.0, 2.0], "t": [1.0, 2.0, 3.0]}
    assert robot.next_id == 8


@pytest.mark.parametrize(
    "args, kind, message",
    [
        ((3, 2, {"t": [0, 0, 0], "r": [0, 0, 0, 1]}), errors.UnknownId, "no geom g2 in the document"),
        ((9, 5, {"t": [0, 0, 0], "r": [0, 0, 0, 1]}), errors.UnknownId, "no link l9 in the document"),
        ((3, 5, None), ValueError, "pose: invalid type: null, expected struct Pose"),
        ((3, 5, {"t": [0, 0, 0]}), ValueError, "pose: missing field `r`"),
    ],
)
def test_set_geom_pose_refusals(robot, args, kind, message):
    error = unchanged_by(robot, lambda: robot.set_geom_pose(*args))
    assert type(error) is kind
    assert str(error) == message


def test_a_collision_geom_is_not_a_visual(robot):
    robot.set_collision(3, {"Meshes": [{"id": 20, "mesh": 1, "pose": {"t": [0, 0, 0], "r": [0, 0, 0, 1]}}]})
    error = unchanged_by(robot, lambda: robot.set_geom_pose(3, 20, {"t": [0, 0, 0], "r": [0, 0, 0, 1]}))
    assert type(error) is errors.UnknownId
    assert str(error) == "no geom g20 in the document"


# ---- set_joint


def test_set_joint_replaces_all_but_the_endpoints(robot):
    value = joint("elbow", "Prismatic", parent=6, child=0, axis=[1, 0, 0])
    value["limits"] = {"lower": 0, "upper": 0.5, "effort": 3, "velocity": 2}
    robot.set_joint(4, value)
    assert robot.joints()[4] == {
        "axis": [1.0, 0.0, 0.0],
        "child": 3,
        "dynamics": {"armature": 0.0, "damping": 0.0, "friction": 0.0},
        "kind": "Prismatic",
        "limits": {"effort": 3.0, "lower": 0.0, "upper": 0.5, "velocity": 2.0},
        "name": "elbow",
        "origin": {"r": [0.0, 0.0, 0.0, 1.0], "t": [0.0, 0.0, 0.0]},
        "parent": 0,
    }


def without(value, key):
    value = dict(value)
    del value[key]
    return value


@pytest.mark.parametrize(
    "joint_id, value, kind, message",
    [
        (4, without(joint("ja", "Revolute"), "axis"), ValueError, "joint: missing field `axis`"),
        (4, joint("ja", "Hinge"), ValueError,
         "joint: unknown variant `Hinge`, expected one of `Fixed`, `Revolute`, `Continuous`, `Prismatic`"),
        (4, joint("ja", "Revolute", parent="l"), ValueError, 'joint: "l" is not an id of the form "l<number>"'),
        (4, {**joint("ja", "Revolute"), "name": 5, "axis": [0, 1]}, ValueError,
         "joint: invalid length 2, expected a sequence of 3 f64 values"),
        (4, joint("ja", "Continuous", axis=[0, 0, 0]), errors.InvalidDocument, "joint j4 has a zero axis"),
        (4, without(joint("ja", "Revolute"), "limits"), errors.InvalidDocument, "joint j4 needs limits for its kind"),
        (9, joint("ja"), errors.UnknownId, "no joint j9 in the document"),
    ],
)
def test_set_joint_refusals(robot, joint_id, value, kind, message):
    error = unchanged_by(robot, lambda: robot.set_joint(joint_id, value))
    assert type(error) is kind
    assert str(error) == message
    assert not hasattr(error, "__notes__")


# ---- move_joint_frame


def test_move_joint_frame_keeps_the_world_in_place(robot):
    # The pivot moves up by one and turns a quarter about z.
    s = math.sqrt(0.5)
    robot.move_joint_frame(4, {"t": [0, 0, 2], "r": [0, 0, s, s]}, (1, 0, 0))
    moved = robot.joints()[4]
    assert moved["origin"] == {"r": [0.0, 0.0, s, s], "t": [0.0, 0.0, 2.0]}
    assert moved["axis"] == [1.0, 0.0, 0.0]
    # The geom at (1, 0, 0) of the old frame sits at (0, -1, -1) in the new one.
    geom = robot.links()[3]["visuals"][0]["pose"]
    assert geom == approx_pose({"r": [0, 0, -s, s], "t": [0, -1, -1]})
    # The child joint is re-expressed: l6 stays at (0, 0, 3) in the world.
    assert robot.joints()[7]["origin"] == approx_pose({"r": [0, 0, -s, s], "t": [0, 0, 1]})


def test_move_joint_frame_turns_an_override_inertia_as_a_matrix_product(robot):
    inertia = [1.0, 0.1, 0.2, 0.1, 2.0, 0.3, 0.2, 0.3, 3.0]
    robot.set_inertial(3, {"Override": {"mass": 2.0, "com": [0.1, 0.2, 0.3], "inertia": inertia}})
    robot.move_joint_frame(4, {"t": [0, 0, 1], "r": [0.1, 0.2, 0.3, 0.9]}, (0, 0, 1))
    def normalize(q):
        n = 1 / math.sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3])
        return [c * n for c in q]

    # The old frame seen from the new one turns by the inverse of the new
    # rotation: normalised by the inverse, the composition, then once more.
    x, y, z, w = normalize(normalize(normalize([-0.1, -0.2, -0.3, 0.9])))
    r = [
        [1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)],
        [2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)],
        [2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)],
    ]
    i = [inertia[0:3], inertia[3:6], inertia[6:9]]

    def product(a, b):
        return [[a[row][0] * b[0][col] + a[row][1] * b[1][col] + a[row][2] * b[2][col] for col in range(3)]
                for row in range(3)]

    turned = product(product(r, i), [list(column) for column in zip(*r)])
    stored = robot.links()[3]["inertial"]["Override"]
    # (R·I)·Rᵀ summed left to right: the same bits as a plain matrix product.
    assert stored["inertia"] == [value for row in turned for value in row]
    assert stored["mass"] == 2.0


@pytest.mark.parametrize(
    "args, kind, note, message",
    [
        ((4, {"t": [0, 0, 0], "r": [0, 0, 0, 1]}, [0, 1]), ValueError, "axis", "expected a sequence of length 3 (got 2)"),
        ((4, {"t": [0, 0, 0], "r": [0, 0, 0, 1]}, {0, 1, 2}), TypeError, "axis",
         "'set' object is not an instance of 'Sequence'"),
        ((4, None, [0, 0, 1]), ValueError, None, "origin: invalid type: null, expected struct Pose"),
        # axis is converted before origin
        ((4, None, [0, 1]), ValueError, "axis", "expected a sequence of length 3 (got 2)"),
        ((9, {"t": [0, 0, 0], "r": [0, 0, 0, 1]}, [0, 0, 1]), errors.UnknownId, None, "no joint j9 in the document"),
        ((4, {"t": [0, 0, 1], "r": [0, 0, 0, 1]}, [0, 0, 0]), errors.InvalidDocument, None, "joint j4 has a zero axis"),
    ],
)
def test_move_joint_frame_refusals(robot, args, kind, note, message):
    error = unchanged_by(robot, lambda: robot.move_joint_frame(*args))
    assert type(error) is kind
    assert str(error) == message
    assert getattr(error, "__notes__", None) == ([f"while processing '{note}'"] if note else None)


# ---- materials


def test_link_material_set_and_cleared(robot):
    robot.set_link_material(3, "steel")
    assert robot.links()[3]["material"] == "steel"
    robot.set_link_material(3, None)
    assert robot.links()[3]["material"] is None
    error = unchanged_by(robot, lambda: robot.set_link_material(3, "gold"))
    assert type(error) is errors.InvalidDocument
    assert str(error) == 'link l3 uses unknown material "gold"'
    error = unchanged_by(robot, lambda: robot.set_link_material(3, 5))
    assert type(error) is TypeError
    assert error.__notes__ == ["while processing 'material'"]


def test_upsert_material_adds_and_replaces(robot):
    robot.upsert_material("gold", {"density": 19300, "color": (1, 0.84, 0, 1)})
    robot.upsert_material("steel", [7900.5, [0.5, 0.5, 0.5, 1]])
    materials = robot.materials()
    assert materials["gold"] == {"density": 19300.0, "color": [1.0, 0.8399999737739563, 0.0, 1.0]}
    assert materials["steel"] == {"density": 7900.5, "color": [0.5, 0.5, 0.5, 1.0]}
    robot.set_link_material(3, "gold")
    assert robot.links()[3]["material"] == "gold"


@pytest.mark.parametrize(
    "name, material, kind, message",
    [
        ("gold", {"density": 1, "color": [1, 1, 1, 1], "name": "gold"}, ValueError,
         "material: unknown field `name`, expected `density` or `color`"),
        ("gold", {}, ValueError, "material: missing field `density`"),
        ("gold", {"density": 1}, ValueError, "material: missing field `color`"),
        ("gold", {"density": True, "color": [1, 1, 1, 1]}, ValueError,
         "material: invalid type: boolean `true`, expected f64"),
        ("gold", [1, [1, 1, 1, 1], 3], ValueError, "material: invalid length 3, expected fewer elements in array"),
        ("gold", {"density": math.inf, "color": [1, 1, 1, 1]}, ValueError, "inf is not a finite number"),
        ("bad name", {"density": 1, "color": [1, 1, 1, 1]}, errors.InvalidDocument,
         'material name "bad name" is not a valid identifier (letter or _ first, then letters, digits, _ . -)'),
    ],
)
def test_upsert_material_refusals(robot, name, material, kind, message):
    error = unchanged_by(robot, lambda: robot.upsert_material(name, material))
    assert type(error) is kind
    assert str(error) == message
    assert not hasattr(error, "__notes__")


def test_remove_material(robot):
    robot.set_link_material(6, "PLA")
    robot.set_link_material(3, "PLA")
    error = unchanged_by(robot, lambda: robot.remove_material("PLA"))
    assert type(error) is errors.MaterialInUse
    assert str(error) == 'material "PLA" is used by link l3'
    robot.remove_material("ABS")
    assert "ABS" not in robot.materials()
    error = unchanged_by(robot, lambda: robot.remove_material("ABS"))
    assert type(error) is errors.UnknownMaterial
    assert str(error) == 'no material "ABS" in the document'


# ---- set_inertial


@pytest.mark.parametrize(
    "spec, stored",
    [
        ({"Computed": {}}, {"Computed": {"density_override": None}}),
        ({"Computed": {"density_override": 500}}, {"Computed": {"density_override": 500.0}}),
        ({"Hybrid": {"mass": 2}}, {"Hybrid": {"mass": 2.0}}),
        (
            {"Override": {"mass": 1, "com": [0, 0, 0.5], "inertia": (1, 0, 0, 0, 2, 0, 0, 0, 3)}},
            {"Override": {"com": [0.0, 0.0, 0.5], "inertia": [1.0, 0, 0, 0, 2.0, 0, 0, 0, 3.0], "mass": 1.0}},
        ),
    ],
)
def test_set_inertial(robot, spec, stored):
    robot.set_inertial(3, spec)
    assert robot.links()[3]["inertial"] == stored


@pytest.mark.parametrize(
    "link, spec, kind, message",
    [
        (3, "Computed", ValueError, "inertial: invalid type: unit variant, expected struct variant"),
        (3, {"Computed": None}, ValueError, "inertial: invalid type: null, expected struct variant"),
        (3, {"Computed": {}, "Hybrid": {"mass": 1}}, ValueError,
         "inertial: invalid value: map, expected map with a single key"),
        (3, {"Override": [1, [0, 0, 0], [0] * 9]}, ValueError,
         "inertial: invalid type: sequence, expected struct variant"),
        (3, {"Override": {"mass": 1, "com": [0, 0, 0], "inertia": [0] * 10}}, ValueError,
         "inertial: invalid length 10, expected fewer elements in array"),
        (3, {"Override": {"mass": 1, "com": [0, 0, 0], "inertia": [0] * 8}}, ValueError,
         "inertial: invalid length 8, expected a sequence of 9 f64values"),
        (3, {"Massive": {}}, ValueError, "inertial: unknown variant `Massive`, expected one of `Computed`, "
                                         "`Override`, `Hybrid`"),
        (3, {1: 2}, TypeError, "dict key 1 is not a str"),
        (3, object(), TypeError, "cannot use object as a document value (expected None, bool, int, float, str, "
                                 "dict, or a sequence)"),
        (9, {"Hybrid": {"mass": 1}}, errors.UnknownId, "no link l9 in the document"),
    ],
)
def test_set_inertial_refusals(robot, link, spec, kind, message):
    error = unchanged_by(robot, lambda: robot.set_inertial(link, spec))
    assert type(error) is kind
    assert str(error) == message
    assert not hasattr(error, "__notes__")


# ---- set_collision


@pytest.mark.parametrize(
    "policy, stored",
    [
        ("ConvexHull", "ConvexHull"),
        ("None", "None"),
        ({"ConvexDecomposition": {"max_hulls": 4}}, {"ConvexDecomposition": {"max_hulls": 4}}),
        (
            {"Primitives": ({"Sphere": {"pose": {"t": [0, 0, 0], "r": [0, 0, 0, 1]}, "radius": 0.1}},)},
            {"Primitives": [{"Sphere": {"pose": {"r": [0.0, 0.0, 0.0, 1.0], "t": [0.0, 0.0, 0.0]}, "radius": 0.1}}]},
        ),
        (
            {"Meshes": [{"id": 20, "mesh": 1, "pose": ((0, 0, 0), (0, 0, 0, 1))}]},
            {"Meshes": [{"color": None, "id": 20, "mesh": 1,
                         "pose": {"r": [0.0, 0.0, 0.0, 1.0], "t": [0.0, 0.0, 0.0]}}]},
        ),
    ],
)
def test_set_collision(robot, policy, stored):
    robot.set_collision(3, policy)
    assert robot.links()[3]["collision"] == stored
    assert robot.next_id == 8


@pytest.mark.parametrize(
    "policy, kind, message",
    [
        ([], ValueError, "collision: invalid type: sequence, expected string or map"),
        ({"None": None, "ConvexHull": None}, ValueError, "collision: invalid value: map, expected map with a single key"),
        ({"Primitives": [{"Box": (1, 2)}]}, ValueError, "collision: invalid type: sequence, expected struct variant"),
        ({"Meshes": [{"id": 20, "mesh": 7, "pose": ((0, 0, 0), (0, 0, 0, 1))}]}, errors.InvalidDocument,
         "geom g20 of link l3 refers to missing mesh m7"),
        ({"Meshes": [{"id": 5, "mesh": 1, "pose": ((0, 0, 0), (0, 0, 0, 1))}]}, errors.InvalidDocument,
         "link l3 has two geoms with id g5"),
    ],
)
def test_set_collision_refusals(robot, policy, kind, message):
    error = unchanged_by(robot, lambda: robot.set_collision(3, policy))
    assert type(error) is kind
    assert str(error) == message


def test_a_dict_changed_while_it_is_read_is_refused(robot):
    policy = {"Primitives": []}

    class Sneaky:
        def __iter__(self):
            policy["extra"] = 1
            return iter([])

    policy["Primitives"] = Sneaky()
    error = unchanged_by(robot, lambda: robot.set_collision(3, policy))
    assert type(error) is RuntimeError
    assert str(error) == "dictionary changed size during iteration"
