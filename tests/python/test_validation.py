"""validate and check.

Every road into a document (construction, from_json, load, the edits)
validates, so through the public API both methods only ever see valid
documents; the issues themselves and their order are tested with the
document model's validation.
"""

import document_text as doc
import pytest
from kalder import Robot


def raised(call):
    with pytest.raises(BaseException) as info:
        call()
    return info.value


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


@pytest.mark.parametrize(
    "method, doc_text",
    [
        (
            "validate",
            "Every invariant the document breaks, as messages (`validation_errors`).\n"
            "Empty for any document the edit methods, `load` or `from_json` let\n"
            "through \u2014 they validate \u2014 so this is for a document assembled some\n"
            "other way.",
        ),
        (
            "check",
            "`validate()`, raising `kalder.ValidationError` (every message, one\n"
            "per line) when the list is not empty.",
        ),
    ],
)
def test_signatures_and_docstrings(method, doc_text):
    function = getattr(Robot, method)
    assert function.__text_signature__ == "($self)"
    assert function.__doc__ == doc_text
