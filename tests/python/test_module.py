"""The extension module's contents and the package's Python part."""

import importlib.metadata
import sys
import tomllib
from pathlib import Path

import kalder
import kalder._kalder as native
import kalder.errors as errors
import pytest

PYPROJECT = Path(__file__).resolve().parents[2] / "pyproject.toml"


@pytest.fixture(scope="module")
def declared_version():
    """The version as pyproject.toml declares it, the one place it is written."""
    return tomllib.loads(PYPROJECT.read_text(encoding="utf-8"))["project"]["version"]


def test_module_version_is_the_declared_one(declared_version):
    assert native.__version__ == declared_version
    assert kalder.__version__ is native.__version__


def test_installed_metadata_reports_the_module_version():
    try:
        distribution = importlib.metadata.distribution("kalder")
    except importlib.metadata.PackageNotFoundError:
        distribution = None
    installed = distribution and Path(distribution.locate_file("kalder/__init__.py")).resolve()
    if installed != Path(kalder.__file__).resolve():
        pytest.skip("the imported kalder is a developer build, not an installed distribution")
    assert distribution.version == native.__version__


def test_all_lists_the_four_names_in_the_order_added():
    assert native.__all__ == ["__version__", "Robot", "rpy_to_quat", "quat_to_rpy"]


def test_module_adds_nothing_else():
    public = sorted(name for name in vars(native) if not name.startswith("_"))
    assert public == ["Robot", "quat_to_rpy", "rpy_to_quat"]
    for absent in ("load", "from_json", "load_urdf", "PanicException", "FileError"):
        assert not hasattr(native, absent)


def test_module_docstring_begins_with_its_first_sentence():
    assert native.__doc__.startswith("The module.")


@pytest.mark.parametrize("function", [native.rpy_to_quat, native.quat_to_rpy])
def test_functions_are_bound_to_the_module(function):
    assert function.__module__ == "kalder._kalder"
    assert function.__self__ is native


def test_robot_class_identity():
    assert native.Robot.__module__ == "kalder._kalder"
    assert native.Robot.__qualname__ == "Robot"
    assert native.Robot.__text_signature__ == "(name)"
    assert native.Robot.__base__ is object


def test_package_reexports_the_native_objects():
    assert kalder.Robot is native.Robot
    assert kalder.rpy_to_quat is native.rpy_to_quat
    assert kalder.quat_to_rpy is native.quat_to_rpy
    for name in errors.__all__:
        assert getattr(kalder, name) is getattr(errors, name)
        assert name in kalder.__all__


# Every class raised by name, with its direct base.
ERROR_BASES = {
    "FileError": "KalderError",
    "ValidationError": "KalderError",
    "ExportError": "KalderError",
    "InertialError": "KalderError",
    "UrdfImportError": "KalderError",
    "EditError": "KalderError",
    "InvalidDocument": "EditError",
    "UnknownId": "EditError",
    "UnknownMaterial": "EditError",
    "WouldCreateCycle": "EditError",
    "CannotRemoveRoot": "EditError",
    "CannotReparentRoot": "EditError",
    "MaterialInUse": "EditError",
    "MovableJointOnRootPath": "EditError",
    "IdsExhausted": "EditError",
}


@pytest.mark.parametrize("name, base", ERROR_BASES.items())
def test_error_classes_take_one_message(name, base):
    cls = getattr(errors, name)
    assert cls.__bases__ == (getattr(errors, base),)
    assert issubclass(cls, errors.KalderError)
    error = cls("no link l7 in the document")
    assert str(error) == "no link l7 in the document"
    assert error.args == ("no link l7 in the document",)
    with pytest.raises(TypeError):
        cls()
    with pytest.raises(TypeError):
        cls("a", "b")


def test_common_base_is_an_exception():
    assert errors.KalderError.__bases__ == (Exception,)
    assert sorted(errors.__all__) == sorted([*ERROR_BASES, "KalderError"])


def panic_exception():
    found = [c for c in BaseException.__subclasses__() if c.__name__ == "PanicException"]
    assert len(found) == 1
    return found[0]


def test_panic_exception_derives_directly_from_base_exception():
    panic = panic_exception()
    assert panic.__bases__ == (BaseException,)
    assert not issubclass(panic, Exception)
    assert panic.__module__ == "kalder._kalder"
    assert str(panic("more than u32::MAX ids in one document")) == "more than u32::MAX ids in one document"


def test_panic_exception_is_created_once_per_process():
    import importlib.machinery
    import importlib.util

    spec = importlib.util.spec_from_file_location("kalder._kalder", native.__file__)
    second = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(second)
    assert second.Robot is native.Robot
    assert second.__all__ == native.__all__
    panic_exception()


# ---- classes raised by name: whatever kalder.errors gives in their place


class NeedsTwo(Exception):
    def __init__(self, message, extra):
        super().__init__(message, extra)


@pytest.mark.parametrize(
    "stand_in, kind, message",
    [
        (NeedsTwo, TypeError, "NeedsTwo.__init__() missing 1 required positional argument: 'extra'"),
        (lambda message: 42, TypeError, "exceptions must derive from BaseException"),
        (lambda message: KeyError, KeyError, ""),
        (lambda message: KeyError(message.upper()), KeyError, "'THE ROOT LINK CANNOT BE REMOVED'"),
    ],
)
def test_what_the_errors_module_gives_is_raised(monkeypatch, stand_in, kind, message):
    module = type(errors)("kalder.errors")
    module.CannotRemoveRoot = stand_in
    monkeypatch.setitem(sys.modules, "kalder.errors", module)
    robot = native.Robot("arm")
    with pytest.raises(BaseException) as info:
        robot.remove_link(0)
    assert type(info.value) is kind
    assert str(info.value) == message
    monkeypatch.undo()
    assert robot.links().keys() == {0} and robot.next_id == 1
