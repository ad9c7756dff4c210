"""fk and origin_for_world."""

import math

import document_text as doc
import kalder
import pytest
from conftest import raised
from kalder import Robot

LIMITS = {"lower": -10.0, "upper": 10.0, "effort": 1.0, "velocity": 1.0}
QUARTER_TURN_Z = [0.0, 0.0, math.sqrt(0.5), math.sqrt(0.5)]


def chain():
    """l0 -j1 revolute about z at (1, 0, 0)-> l2 -j3 prismatic along x at (0, 0, 1)-> l4."""
    return doc.robot(
        links={0: doc.link("base_link"), 2: doc.link("a"), 4: doc.link("b")},
        joints={
            1: doc.joint("turn", 0, 2, kind="Revolute", origin=doc.pose((1, 0, 0)), limits=LIMITS),
            3: doc.joint("slide", 2, 4, kind="Prismatic", origin=doc.pose((0, 0, 1)), axis=(1, 0, 0), limits=LIMITS),
        },
        next_id=5,
    )


def assert_pose(actual, t, r):
    assert list(actual) == ["r", "t"]
    assert actual["t"] == pytest.approx(t, abs=1e-12)
    assert actual["r"] == pytest.approx(r, abs=1e-12)


# ---- fk


def test_fk_of_a_new_document():
    assert Robot("r").fk({}) == {0: {"r": [0.0, 0.0, 0.0, 1.0], "t": [0.0, 0.0, 0.0]}}


def test_fk_moves_revolute_and_prismatic_joints_and_leaves_absent_ones_at_zero():
    poses = chain().fk({1: math.pi / 2, 3: 0.5})
    assert list(poses) == [0, 2, 4]
    assert_pose(poses[2], [1, 0, 0], QUARTER_TURN_Z)
    assert_pose(poses[4], [1, 0.5, 1], QUARTER_TURN_Z)  # the slide along x, turned onto y
    assert_pose(chain().fk({3: 0.5})[4], [1.5, 0, 1], [0, 0, 0, 1])


def test_fk_takes_any_number_and_dict_subclasses():
    class Angle:
        def __float__(self):
            return math.pi / 2

    class Values(dict):
        pass

    assert_pose(chain().fk(Values({1: Angle()}))[2], [1, 0, 0], QUARTER_TURN_Z)
    assert_pose(chain().fk({1: 0})[2], [1, 0, 0], [0, 0, 0, 1])
    assert_pose(chain().fk(q={True: math.pi / 2})[2], [1, 0, 0], QUARTER_TURN_Z)  # True is joint 1


def test_fk_writes_non_finite_components_as_none():
    poses = chain().fk({1: float("nan")})
    assert poses[0] == {"r": [0.0, 0.0, 0.0, 1.0], "t": [0.0, 0.0, 0.0]}
    assert poses[2]["r"] == [None, None, None, None]
    assert poses[2]["t"] == [1.0, 0.0, 0.0]


@pytest.mark.parametrize(
    "q, message",
    [
        ({2: 0.0}, "no joint j2 in the document"),  # a link's id
        ({7: 0.0, 5: 0.0}, "no joint j5 in the document"),  # the smallest unknown id
        ({1: 0.0, 4294967295: 0.0}, "no joint j4294967295 in the document"),
    ],
)
def test_fk_refuses_ids_that_name_no_joint(q, message):
    error = raised(lambda: chain().fk(q))
    assert type(error) is kalder.UnknownId
    assert str(error) == message


@pytest.mark.parametrize(
    "q, kind, message",
    [
        ([(1, 0.0)], TypeError, "'list' object is not an instance of 'dict'"),
        (None, TypeError, "'None' is not an instance of 'dict'"),
        ({"1": 0.0}, TypeError, "'str' object cannot be interpreted as an integer"),
        ({-1: 0.0}, OverflowError, "out of range integral type conversion attempted"),
        ({2**32: 0.0}, OverflowError, "out of range integral type conversion attempted"),
        ({1: "0.5"}, TypeError, "must be real number, not str"),
        ({1: None}, TypeError, "must be real number, not NoneType"),
    ],
)
def test_fk_conversion_failures_carry_the_note(q, kind, message):
    error = raised(lambda: chain().fk(q))
    assert type(error) is kind
    assert str(error) == message
    assert error.__notes__ == ["while processing 'q'"]


class Key:
    """A joint id whose conversion runs `action` first."""

    def __init__(self, number, action=None):
        self.number = number
        self.action = action

    def __hash__(self):
        return hash(self.number)

    def __eq__(self, other):
        return self is other

    def __index__(self):
        if self.action is not None:
            self.action()
        return self.number


def test_fk_refuses_a_dict_that_grows_while_it_is_read():
    q = {}
    q[Key(1, lambda: q.__setitem__(3, 0.0))] = 0.0
    error = raised(lambda: chain().fk(q))
    assert type(error) is RuntimeError
    assert str(error) == "dictionary changed size during iteration"
    assert not hasattr(error, "__notes__")  # the argument was fine when passed


def test_fk_refuses_a_dict_whose_keys_change_while_it_is_read():
    q = {1: 0.0}

    def swap():
        del q[1]
        q[3] = 0.0

    q[Key(3, swap)] = 0.0  # converted last: its swap leaves a key not yet seen
    error = raised(lambda: chain().fk(q))
    assert type(error) is RuntimeError
    assert str(error) == "dictionary keys changed during iteration"
    assert not hasattr(error, "__notes__")


def test_an_edit_from_fks_conversion_is_refused_and_a_query_runs():
    robot = chain()
    seen = []
    renames = Key(1, lambda: setattr(robot, "name", "changed"))
    error = raised(lambda: robot.fk({renames: 0.0}))
    assert type(error) is RuntimeError and str(error) == "Already borrowed"
    assert robot.name == "doc"
    reads = Key(1, lambda: seen.append(robot.parent_joint(4)))
    assert len(robot.fk({reads: 0.0})) == 3
    assert seen == [3]


# ---- origin_for_world


def test_origin_for_world_puts_the_link_where_wanted():
    # Under a parent turned a quarter about z at (1, 0, 0), world (1, 1, 0.5) unrotated.
    world = {"t": [1.0, 1.0, 0.5], "r": [0.0, 0.0, 0.0, 1.0]}
    turned = doc.pose((1, 0, 0), QUARTER_TURN_Z)
    parts = dict(
        links={0: doc.link("base_link"), 2: doc.link("a"), 4: doc.link("b")},
        joints={1: doc.joint("turn", 0, 2, origin=turned), 3: doc.joint("fixed", 2, 4)},
        next_id=5,
    )
    origin = doc.robot(**parts).origin_for_world(4, world)
    assert_pose(origin, [1, 0, 0.5], [0, 0, -math.sqrt(0.5), math.sqrt(0.5)])
    parts["joints"][3] = doc.joint("fixed", 2, 4, origin=origin)
    assert_pose(doc.robot(**parts).fk({})[4], world["t"], world["r"])


@pytest.mark.parametrize(
    "world",
    [
        {"t": [0, 0, 1], "r": [0, 0, 0, 1]},
        ((0, 0, 1), (0, 0, 0, 1)),
        [[0, 0, 1], (x for x in (0, 0, 0, 1))],
    ],
)
def test_origin_for_world_takes_pose_like_values(world):
    assert chain().origin_for_world(link=4, world=world) == {"r": [0.0, 0.0, 0.0, 1.0], "t": [-1.0, 0.0, 1.0]}


def test_origin_for_world_of_the_root_is_none_but_still_reads_world():
    assert chain().origin_for_world(0, ((0, 0, 0), (0, 0, 0, 1))) is None
    error = raised(lambda: chain().origin_for_world(0, "up"))
    assert type(error) is ValueError
    assert str(error) == 'world: invalid type: string "up", expected struct Pose'


def test_origin_for_world_checks_the_link_before_world():
    error = raised(lambda: chain().origin_for_world(1, object()))
    assert type(error) is kalder.UnknownId
    assert str(error) == "no link l1 in the document"


@pytest.mark.parametrize(
    "world, kind, message",
    [
        (None, ValueError, "world: invalid type: null, expected struct Pose"),
        ({"t": [0, 0, 0], "r": [0, 0, 0, 1], "x": 1}, ValueError, "world: unknown field `x`, expected `t` or `r`"),
        ({"t": [0, 0, 0]}, ValueError, "world: missing field `r`"),
        ({"t": [0, 0], "r": [0, 0, 1]}, ValueError, "world: invalid length 3, expected a sequence of 4 f64 values"),
        ({"t": [0, 0, float("nan")], "r": [0, 0, 0, 1]}, ValueError, "NaN is not a finite number"),
        (object(), TypeError, "cannot use object as a document value (expected None, bool, int, float, str, dict, "
         "or a sequence)"),
    ],
)
def test_origin_for_world_world_errors_have_no_note(world, kind, message):
    error = raised(lambda: chain().origin_for_world(2, world))
    assert type(error) is kind
    assert str(error) == message
    assert not hasattr(error, "__notes__")


def test_origin_for_world_link_conversion_carries_the_note():
    error = raised(lambda: chain().origin_for_world(-1, None))
    assert type(error) is OverflowError
    assert error.__notes__ == ["while processing 'link'"]
