"""validate and check.

Every road into a document (construction, from_json, load, the edits)
validates, so through the public API both methods only ever see valid
documents; the issues themselves and their order are tested with the
document model's validation.
"""

import document_text as doc
import pytest
from conftest import raised
from kalder import Robot


def loaded(tmp_path):
    path = tmp_path / "arm.kalder"
    doc.robot(links={0: doc.link("base_link"), 2: doc.link("a")}, joints={3: doc.joint("j", 0, 2)}, next_id=4).save(path)
    return Robot.load(path)[0]


@pytest.mark.parametrize(
    "make",
    [lambda tmp: Robot("r"), lambda tmp: Robot(""), lambda tmp: doc.arm(), loaded],
    ids=["new", "empty name", "from_json", "load"],
)
def test_documents_that_reach_python_are_valid(make, tmp_path):
    robot = make(tmp_path)
    assert robot.validate() == []
    assert type(robot.validate()) is list
    assert robot.check() is None


@pytest.mark.parametrize("method", ["validate", "check"])
def test_no_arguments(method):
    error = raised(lambda: getattr(Robot("r"), method)(1))
    assert type(error) is TypeError
