"""to_json and from_json: the document as JSON text in its envelope."""

import json

import document_text as doc
import kalder
import pytest
from conftest import raised
from kalder import Robot


def value_error(text):
    error = raised(lambda: Robot.from_json(text))
    assert type(error) is ValueError
    assert not hasattr(error, "__notes__")
    return str(error)


# ---- writing


def test_text_of_a_new_document():
    text = Robot("r").to_json()
    assert text.split("\n")[:4] == ["{", '  "schema_version": 1,', '  "robot": {', '    "name": "r",']
    assert text.endswith("\n}") and text[-1] == "}"


def test_text_keeps_colours_in_their_32_bit_shortest_form():
    text = Robot("r").to_json()
    assert "0.77," in text
    assert "0.7699999809265137" not in text


def test_text_keeps_paths_as_held_and_unused_assets():
    robot = doc.arm(assets={1: doc.asset("/meshes/upper.stl"), 9: doc.asset("relative/unused.stl")}, next_id=11)
    parsed = json.loads(robot.to_json())
    assert parsed["robot"]["assets"]["m9"]["path"] == "relative/unused.stl"
    assert parsed["robot"]["assets"]["m1"]["path"] == "/meshes/upper.stl"


def test_to_json_is_repeatable_and_changes_nothing():
    robot = doc.arm()
    first = robot.to_json()
    assert robot.to_json() == first
    assert robot.next_id == 11


# ---- reading


@pytest.mark.parametrize("robot", [Robot("r"), doc.arm()], ids=["new", "arm"])
def test_round_trip_is_byte_for_byte(robot):
    text = robot.to_json()
    again = Robot.from_json(text)
    assert again.to_json() == text
    assert again.next_id == robot.next_id
    assert again.links() == robot.links()


def test_relative_paths_stay_relative_and_no_mesh_file_is_read():
    robot = doc.robot(assets={3: doc.asset("no/such/file.stl", content_hash=1)}, next_id=4)
    assert robot.assets()[3]["path"] == "no/such/file.stl"


def test_members_in_any_order_and_the_array_form():
    text = Robot("r").to_json()
    parsed = json.loads(text)
    swapped = json.dumps({"robot": parsed["robot"], "schema_version": 1})
    as_array = json.dumps([1, parsed["robot"]])
    assert Robot.from_json(swapped).to_json() == text
    assert Robot.from_json(as_array).to_json() == text


def test_surrounding_whitespace_and_a_saved_files_final_newline():
    text = Robot("r").to_json()
    assert Robot.from_json(" \t\r\n" + text + "\n\n ").to_json() == text


@pytest.mark.parametrize(
    "text, message",
    [
        ("", "EOF while parsing a value at line 1 column 0"),
        ("   \n ", "EOF while parsing a value at line 2 column 1"),
        ("{}", "missing field `schema_version` at line 1 column 2"),
        ('{"schema_version": 1}', "missing field `robot` at line 1 column 21"),
        ('{"comment": {"x": 1}}', "unknown field `comment`, expected `schema_version` or `robot` at line 1 column 10"),
        ('{"schema_version": 1, "schema_version": 1}', "duplicate field `schema_version` at line 1 column 38"),
        ('{"schema_version": -1}', "invalid value: integer `-1`, expected u32 at line 1 column 21"),
        ("[]", "invalid length 0, expected struct Envelope with 2 elements at line 1 column 2"),
        ("[1]", "invalid length 1, expected struct Envelope with 2 elements at line 1 column 3"),
        ("5", "invalid type: integer `5`, expected struct Envelope at line 1 column 1"),
        ("{", "EOF while parsing an object at line 1 column 1"),
        # Columns count bytes: "é" is two.
        ('{"robot": {"name": "é", "x": 1}}', "unknown field `x`, expected one of `name`, `links`, `joints`, "
         "`frames`, `assets`, `root`, `materials`, `next_id` at line 1 column 28"),
    ],
)
def test_reader_errors_with_their_position(text, message):
    assert value_error(text) == message


def test_trailing_characters_after_the_envelope():
    text = Robot("r").to_json()
    lines = text.count("\n") + 1
    assert value_error(text + " x") == f"trailing characters at line {lines} column 3"
    assert value_error(text + "{}") == f"trailing characters at line {lines} column 2"


@pytest.mark.parametrize("version", [0, 2, 4294967295])
def test_other_schema_versions_are_refused_after_reading(version):
    text = Robot("r").to_json().replace('"schema_version": 1', f'"schema_version": {version}')
    assert value_error(text) == f"schema version {version} is not the 1 this build reads"


def test_a_malformed_robot_is_reported_before_a_wrong_version():
    text = '{"schema_version": 2, "robot": {"name": 5}}'
    assert value_error(text) == "invalid type: integer `5`, expected a string at line 1 column 41"


def test_a_document_that_breaks_invariants_reports_its_first_issue_only():
    # Link 5 hangs from nothing and frame 6 sits on a missing link.
    text = doc.text(
        links={0: doc.link("base_link"), 5: doc.link("loose")},
        frames={6: doc.frame("f", 9)},
        next_id=10,
    )
    error = raised(lambda: Robot.from_json(text))
    assert type(error) is kalder.ValidationError
    assert str(error) == "link l5 has no parent joint"


@pytest.mark.parametrize(
    "text, kind, message",
    [
        (b"{}", TypeError, "'bytes' object is not an instance of 'str'"),
        (None, TypeError, "'None' is not an instance of 'str'"),
        ("\udc80", UnicodeEncodeError, None),
    ],
)
def test_text_that_is_not_a_str(text, kind, message):
    error = raised(lambda: Robot.from_json(text))
    assert type(error) is kind
    if message is not None:
        assert str(error) == message
    assert error.__notes__ == ["while processing 'text'"]


def test_from_json_is_static_and_takes_text_by_keyword():
    text = Robot("r").to_json()
    assert Robot.from_json(text=text).to_json() == text
    assert Robot("other").from_json(text).name == "r"
