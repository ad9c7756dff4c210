"""rpy_to_quat and quat_to_rpy: the document's roll-pitch-yaw convention."""

import math
import random

import pytest
from kalder import quat_to_rpy, rpy_to_quat


def matrix_of_rpy(roll, pitch, yaw):
    """Rz(yaw)·Ry(pitch)·Rx(roll), built independently of the module."""
    cr, sr = math.cos(roll), math.sin(roll)
    cp, sp = math.cos(pitch), math.sin(pitch)
    cy, sy = math.cos(yaw), math.sin(yaw)
    rx = [[1, 0, 0], [0, cr, -sr], [0, sr, cr]]
    ry = [[cp, 0, sp], [0, 1, 0], [-sp, 0, cp]]
    rz = [[cy, -sy, 0], [sy, cy, 0], [0, 0, 1]]
    mul = lambda a, b: [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    return mul(mul(rz, ry), rx)


def matrix_of_quat(q):
    x, y, z, w = q
    return [
        [1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)],
        [2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)],
        [2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)],
    ]


def assert_matrices_close(a, b, tolerance=1e-12):
    for row_a, row_b in zip(a, b):
        assert row_a == pytest.approx(row_b, abs=tolerance)


_rng = random.Random(7)
ANGLES = [(0.0, 0.0, 0.0), (0.3, 0.0, 0.0), (0.0, -1.2, 0.0), (0.0, 0.0, 2.5)] + [
    (_rng.uniform(-math.pi, math.pi), _rng.uniform(-1.5, 1.5), _rng.uniform(-math.pi, math.pi)) for _ in range(8)
]


@pytest.mark.parametrize("rpy", ANGLES)
def test_rpy_to_quat_is_rz_ry_rx(rpy):
    q = rpy_to_quat(list(rpy))
    assert type(q) is list and len(q) == 4 and all(type(c) is float for c in q)
    assert math.fsum(c * c for c in q) == pytest.approx(1.0)
    assert_matrices_close(matrix_of_quat(q), matrix_of_rpy(*rpy))


@pytest.mark.parametrize("rpy", ANGLES)
def test_quat_to_rpy_inverts_rpy_to_quat(rpy):
    assert quat_to_rpy(rpy_to_quat(rpy)) == pytest.approx(list(rpy), abs=1e-12)


def test_known_values():
    assert rpy_to_quat([0, 0, 0]) == [0.0, 0.0, 0.0, 1.0]
    assert rpy_to_quat((0, 0, math.pi / 2)) == pytest.approx([0, 0, math.sin(math.pi / 4), math.cos(math.pi / 4)])
    assert quat_to_rpy([0, 0, 0, 2]) == [0.0, 0.0, 0.0]


def test_quat_to_rpy_normalises_its_input():
    q = rpy_to_quat([0.4, -0.7, 1.9])
    assert quat_to_rpy([c * 3.5 for c in q]) == pytest.approx([0.4, -0.7, 1.9], abs=1e-12)


@pytest.mark.parametrize("pitch", [math.pi / 2, -math.pi / 2])
def test_gimbal_lock_folds_roll_into_yaw(pitch):
    rpy = quat_to_rpy(rpy_to_quat([0.3, pitch, 0.5]))
    assert rpy[0] == 0.0
    # asin near ±1 turns the last bits of the quaternion into ~1e-8 of pitch.
    assert rpy[1] == pytest.approx(pitch, abs=1e-7)
    assert_matrices_close(matrix_of_rpy(*rpy), matrix_of_rpy(0.3, pitch, 0.5), tolerance=1e-7)


def test_zero_components_take_part_in_the_products():
    # A closed-form product would keep the sign of a negative zero angle; the
    # Hamilton products add it to positive zeros.
    for rpy in ([-0.0, 0.0, 0.0], [0.0, 0.0, -0.0], [-0.0, -0.0, -0.0]):
        assert [math.copysign(1.0, c) for c in rpy_to_quat(rpy)] == [1.0, 1.0, 1.0, 1.0]
    assert all(math.isnan(c) for c in rpy_to_quat([0, math.inf, 0]))
    assert all(math.isnan(c) for c in rpy_to_quat([0, 0, -math.inf]))


def test_non_finite_inputs_are_not_refused():
    roll, pitch, yaw = quat_to_rpy([0, 0, 0, 0])
    assert roll == 0.0 and math.isnan(pitch) and math.isnan(yaw)
    assert all(math.isnan(c) for c in rpy_to_quat([math.inf, 0, 0]))


class Number:
    def __init__(self, value):
        self.value = value

    def __float__(self):
        return self.value


@pytest.mark.parametrize("rpy", [(0, 0, 1), [0.0, 0.0, 1.0], [False, 0, Number(1.0)]])
def test_sequences_of_numbers_are_accepted(rpy):
    assert rpy_to_quat(rpy) == pytest.approx(rpy_to_quat([0, 0, 1]))


def test_range_is_a_sequence():
    assert rpy_to_quat(range(3)) == rpy_to_quat([0, 1, 2])


@pytest.mark.parametrize(
    "function, value, error_type, message, parameter",
    [
        (rpy_to_quat, 5, TypeError, "'int' object is not an instance of 'Sequence'", "rpy"),
        (rpy_to_quat, None, TypeError, "'None' is not an instance of 'Sequence'", "rpy"),
        (rpy_to_quat, {0, 1, 2}, TypeError, "'set' object is not an instance of 'Sequence'", "rpy"),
        (rpy_to_quat, (x for x in [0, 1, 2]), TypeError, "'generator' object is not an instance of 'Sequence'", "rpy"),
        (rpy_to_quat, [0, 0], ValueError, "expected a sequence of length 3 (got 2)", "rpy"),
        (rpy_to_quat, [0, 0, 0, 0], ValueError, "expected a sequence of length 3 (got 4)", "rpy"),
        (rpy_to_quat, [0, "a", 0], TypeError, "must be real number, not str", "rpy"),
        (quat_to_rpy, [0, 0, 0], ValueError, "expected a sequence of length 4 (got 3)", "quat"),
        (quat_to_rpy, "abcd", TypeError, "must be real number, not str", "quat"),
        (quat_to_rpy, [0, 0, 0, None], TypeError, "must be real number, not NoneType", "quat"),
    ],
)
def test_conversion_errors(function, value, error_type, message, parameter):
    with pytest.raises(error_type) as info:
        function(value)
    assert type(info.value) is error_type
    assert str(info.value) == message
    assert info.value.__notes__ == [f"while processing '{parameter}'"]


def test_an_item_error_of_python_code_passes_through():
    class Broken:
        def __float__(self):
            raise ZeroDivisionError("boom")

    with pytest.raises(ZeroDivisionError, match="boom") as info:
        rpy_to_quat([0, Broken(), 0])
    assert info.value.__notes__ == ["while processing 'rpy'"]


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda: rpy_to_quat(), "rpy_to_quat() missing 1 required positional argument: 'rpy'"),
        (lambda: quat_to_rpy([0, 0, 0, 1], 2), "quat_to_rpy() takes 1 positional arguments but 2 were given"),
        (lambda: rpy_to_quat(angles=[0, 0, 0]), "rpy_to_quat() got an unexpected keyword argument 'angles'"),
        (lambda: rpy_to_quat([0, 0, 0], rpy=[0, 0, 0]), "rpy_to_quat() got multiple values for argument 'rpy'"),
    ],
)
def test_argument_matching_messages(call, message):
    with pytest.raises(TypeError) as info:
        call()
    assert str(info.value) == message


def test_arguments_by_keyword():
    assert rpy_to_quat(rpy=[0, 0, 0]) == [0.0, 0.0, 0.0, 1.0]
    assert quat_to_rpy(quat=[0, 0, 0, 1]) == [0.0, 0.0, 0.0]
