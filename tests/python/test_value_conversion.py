"""Python values read as document values: which objects become which nodes,
what the conversion refuses, and how it treats iterators and changing dicts.
A pose argument (`origin_for_world`'s `world`) and a collision policy
(`set_collision`) carry the values in; both name their label in reader errors."""

import operator
import sys

import pytest
from conftest import raised, unchanged_by
from kalder import Robot

IDENTITY_R = [0.0, 0.0, 0.0, 1.0]


@pytest.fixture
def robot():
    r = Robot("r")
    r.add_link("a", 0, {
        "name": "ja",
        "kind": "Fixed",
        "origin": {"t": [0, 0, 0], "r": [0, 0, 0, 1]},
        "axis": [0, 0, 1],
        "dynamics": {"damping": 0, "friction": 0, "armature": 0},
    })
    return r




def world_origin(robot, world):
    """The joint origin for link 1 at `world`: the pose read back as a dict."""
    return robot.origin_for_world(1, world)


def gen(*items):
    yield from items


class Iterable:
    def __init__(self, *items):
        self.items = items

    def __iter__(self):
        return iter(self.items)


@pytest.mark.parametrize(
    "t",
    [[0, 0, 1], (0, 0, 1), gen(0, 0, 1), Iterable(0.0, 0.0, 1.0), b"\x00\x00\x01"],
)
def test_every_iterable_is_an_array(robot, t):
    assert world_origin(robot, {"t": t, "r": IDENTITY_R}) == {"r": IDENTITY_R, "t": [0.0, 0.0, 1.0]}


def test_a_pair_of_arrays_reads_as_a_pose(robot):
    assert world_origin(robot, ((0, 0, 1), gen(0, 0, 0, 1))) == {"r": IDENTITY_R, "t": [0.0, 0.0, 1.0]}


@pytest.mark.parametrize(
    "t, kind, message",
    [
        ([True, 0, 0], ValueError, "world: invalid type: boolean `true`, expected f64"),
        ("abc", ValueError, 'world: invalid type: string "abc", expected a sequence of 3 f64 values'),
        ([None, 0, 0], ValueError, "world: invalid type: null, expected f64"),
        ([1, 2, 3, 4], ValueError, "world: invalid length 4, expected fewer elements in array"),
        ([2**64, 0, 0], OverflowError, "Python int too large to convert to C long"),
        ([-(2**63) - 1, 0, 0], OverflowError, "Python int too large to convert to C long"),
        ([float("-inf"), 0, 0], ValueError, "-inf is not a finite number"),
        (["\udc80", 0, 0], UnicodeEncodeError, None),
        ([1j, 0, 0], TypeError,
         "cannot use complex as a document value (expected None, bool, int, float, str, dict, or a sequence)"),
    ],
)
def test_conversion_and_reader_refusals(robot, t, kind, message):
    error = raised(lambda: world_origin(robot, {"t": t, "r": IDENTITY_R}))
    assert type(error) is kind
    if message is not None:
        assert str(error) == message
    assert not hasattr(error, "__notes__")


def test_the_full_unsigned_and_signed_ranges_are_numbers(robot):
    origin = world_origin(robot, {"t": [2**64 - 1, -(2**63), 0], "r": IDENTITY_R})
    assert origin["t"] == [float(2**64 - 1), float(-(2**63)), 0.0]


def test_subclasses_convert_as_their_base_types(robot):
    class Int(int):
        pass

    class Float(float):
        pass

    class Key(str):
        pass

    class Dict(dict):
        pass

    world = Dict({Key("t"): [Int(1), Float(2.5), 0], "r": IDENTITY_R})
    assert world_origin(robot, world) == {"r": IDENTITY_R, "t": [1.0, 2.5, 0.0]}


def test_a_key_that_is_not_a_str_names_its_str_form(robot):
    for key, shown in [(1, "1"), (None, "None"), (b"t", "b't'"), ("\udc80", "\ufffd\ufffd\ufffd")]:
        error = raised(lambda: world_origin(robot, {key: 0}))
        assert type(error) is TypeError
        assert str(error) == f"dict key {shown} is not a str"


def test_a_generator_failing_midway_ends_the_conversion(robot):
    drawn = []

    def numbers():
        drawn.append(0)
        yield 0
        raise KeyError("midway")
        drawn.append(1)  # never reached

    error = raised(lambda: world_origin(robot, {"t": numbers(), "r": IDENTITY_R}))
    assert type(error) is KeyError
    assert drawn == [0]


class Counted:
    """An iterator that records the items drawn when its length hint is asked."""

    def __init__(self, count, hint=lambda self: 0):
        self.count, self.drawn, self.asked, self.hint = count, 0, [], hint

    def __iter__(self):
        return self

    def __next__(self):
        if self.drawn == self.count:
            raise StopIteration
        self.drawn += 1
        return 0

    def __length_hint__(self):
        self.asked.append(self.drawn)
        return self.hint(self)


def test_the_length_hint_is_asked_after_the_first_item_and_as_the_array_grows(robot):
    empty, one, many = Counted(0), Counted(1), Counted(40)
    for items in (empty, one, many):
        raised(lambda: world_origin(robot, {"t": items, "r": IDENTITY_R}))
    assert empty.asked == []
    assert one.asked == [1]
    assert many.asked[0] == 1
    assert 1 < len(many.asked) < 20
    assert many.asked == sorted(set(many.asked))


def test_a_failing_length_hint_goes_to_the_unraisable_hook(robot, monkeypatch):
    def refuse(self):
        raise ArithmeticError("no hint")

    reported = []
    monkeypatch.setattr(sys, "unraisablehook", reported.append)
    items = Counted(3, refuse)
    assert world_origin(robot, {"t": items, "r": IDENTITY_R})["t"] == [0.0, 0.0, 0.0]
    assert len(reported) == len(items.asked) >= 1
    assert type(reported[0].exc_value) is ArithmeticError
    assert reported[0].object is items


def test_the_length_hint_is_whatever_operator_holds_at_the_call(robot, monkeypatch):
    asked = []

    def spy(iterator, default):
        asked.append((type(iterator).__name__, default))
        return 0

    monkeypatch.setattr(operator, "length_hint", spy)
    assert world_origin(robot, {"t": gen(0, 0, 1), "r": IDENTITY_R})["t"] == [0.0, 0.0, 1.0]
    assert asked == [("generator", 0), ("list_iterator", 0)]  # the dict's order: "t", then "r"


def test_a_deep_nesting_raises_recursion_error(robot):
    nested = []
    for _ in range(100_000):
        nested = [nested]
    error = raised(lambda: world_origin(robot, nested))
    assert type(error) is RecursionError


def test_a_dict_whose_keys_change_while_it_is_read_is_refused(robot):
    policy = {}

    class Swap:
        def __iter__(self):
            del policy["Primitives"]
            policy["Meshes"] = []
            return iter([])

    policy["Primitives"] = Swap()
    error = unchanged_by(robot, lambda: robot.set_collision(1, policy))
    assert type(error) is RuntimeError
    assert str(error) == "dictionary keys changed during iteration"


def test_a_list_holding_primitive_dicts_converts_at_every_depth(robot):
    box = {"Box": {"pose": ((0, 0, 0), (0, 0, 0, 1)), "size": (1, 2, 3)}}
    robot.set_collision(1, {"Primitives": (box,)})
    assert robot.links()[1]["collision"] == {
        "Primitives": [{"Box": {"pose": {"r": IDENTITY_R, "t": [0.0, 0.0, 0.0]}, "size": [1.0, 2.0, 3.0]}}]
    }
    error = unchanged_by(robot, lambda: robot.set_collision(1, {"Primitives": [{"Box": ((0, 0, 0), (1, 1, 1))}]}))
    assert str(error) == "collision: invalid type: sequence, expected struct variant"
