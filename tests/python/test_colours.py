"""Colours are held in 32-bit floats: a value beyond their range would become
an infinity that no file, JSON text or query can carry, so every way into the
document refuses it."""

import json
import math

import document_text as doc
import pytest
from conftest import raised, unchanged_by, write_mesh

from kalder import Robot, errors

LARGEST_FLOAT = 3.4028234663852886e38
BEYOND = [1e300, -1e39, math.inf, -math.inf, math.nan]


@pytest.fixture
def arm(tmp_path):
    robot = Robot("arm")
    robot.add_asset(write_mesh(tmp_path / "part.stl"))
    return robot


@pytest.mark.parametrize("value", BEYOND)
@pytest.mark.parametrize(
    "edit, value_dict, message",
    [
        (lambda r, c: r.add_geom(0, 1, color=c), False, "color of geom g2 of link l0 is not a finite number"),
        (lambda r, c: r.upsert_material("x", {"density": 1000.0, "color": c}), True,
         'color of material "x" is not a finite number'),
        (lambda r, c: r.upsert_material("steel", {"density": 1000.0, "color": c}), True,
         'color of material "steel" is not a finite number'),
        (lambda r, c: r.set_collision(0, {"Meshes": [{"id": 7, "mesh": 1, "pose": doc.IDENTITY, "color": c}]}), True,
         "color of geom g7 of link l0 is not a finite number"),
    ],
)
def test_an_edit_with_a_colour_beyond_the_float_range_is_refused(arm, edit, value_dict, message, value):
    error = unchanged_by(arm, lambda: edit(arm, [0.5, value, 0.5, 1.0]))
    if value_dict and not math.isfinite(value):
        # A value dict refuses a non-finite Python float before the edit is built.
        assert type(error) is ValueError
        assert str(error) == f"{value!r} is not a finite number".replace("nan", "NaN")
    else:
        assert type(error) is errors.InvalidDocument
        assert str(error) == message
    assert arm.validate() == []


def spoiled_document(where):
    geom = doc.geom(2, 1, color=[1, 0, 0, 1])
    text = doc.envelope(links={0: doc.link("base_link", visuals=[geom])}, assets={1: doc.asset("/m.stl")}, next_id=3)
    if where == "material":
        text["robot"]["materials"]["PLA"]["color"][1] = 1e300
    else:
        text["robot"]["links"]["l0"]["visuals"][0]["color"][3] = -1e39
    return json.dumps(text)


MESSAGES = {
    "material": 'color of material "PLA" is not a finite number',
    "geom": "color of geom g2 of link l0 is not a finite number",
}


@pytest.mark.parametrize("where", MESSAGES)
def test_from_json_and_load_refuse_a_colour_beyond_the_float_range(tmp_path, where):
    text = spoiled_document(where)
    error = raised(lambda: Robot.from_json(text))
    assert type(error) is errors.ValidationError
    assert str(error) == MESSAGES[where]

    path = tmp_path / "spoiled.kalder"
    path.write_text(text)
    error = raised(lambda: Robot.load(path))
    assert type(error) is errors.FileError
    assert str(error) == f"{path}: {MESSAGES[where]}"


def test_the_largest_float_colour_survives_text_and_file(arm, tmp_path):
    arm.upsert_material("bright", {"density": 1.0, "color": [LARGEST_FLOAT, -LARGEST_FLOAT, 0.0, 1.0]})
    arm.add_geom(0, 1, color=[LARGEST_FLOAT, 0, 0, 1])
    assert arm.materials()["bright"]["color"] == [LARGEST_FLOAT, -LARGEST_FLOAT, 0.0, 1.0]
    again = Robot.from_json(arm.to_json())
    assert again.materials() == arm.materials()
    arm.save(tmp_path / "arm.kalder")
    loaded, warnings = Robot.load(tmp_path / "arm.kalder")
    assert warnings == []
    assert loaded.materials() == arm.materials()
    assert loaded.links() == arm.links()
