"""The installed type stub names exactly what the extension module has, with
the same parameters, so that an editor's view of the module cannot drift from
the module itself."""

import ast
import inspect
import shutil
import subprocess
import sys
from pathlib import Path

import document_text
import kalder
import kalder._kalder as native
import pytest

PACKAGE = Path(kalder.__file__).parent
EXAMPLE = Path(__file__).resolve().parents[2] / "examples" / "arm.py"


@pytest.fixture(scope="module")
def stub():
    return ast.parse((PACKAGE / "_kalder.pyi").read_text(encoding="utf-8"))


def stub_robot(stub):
    (robot,) = [node for node in stub.body if isinstance(node, ast.ClassDef) and node.name == "Robot"]
    return robot


def decorator_names(function):
    return {ast.unparse(decorator) for decorator in function.decorator_list}


def stub_functions(body):
    return [node for node in body if isinstance(node, ast.FunctionDef)]


def stub_public_names(stub):
    names = set()
    for node in stub.body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            names.add(node.name)
        elif isinstance(node, ast.AnnAssign):
            names.add(node.target.id)
    return {name for name in names if not name.startswith("_") or name == "__version__"}


def stub_members(stub):
    """{name: kind} of the stub's Robot, kind "static", "method", "property"
    or "settable property"."""
    members = {}
    for function in stub_functions(stub_robot(stub).body):
        decorators = decorator_names(function)
        if function.name.startswith("__"):
            continue
        if f"{function.name}.setter" in decorators:
            members[function.name] = "settable property"
        elif "property" in decorators:
            members[function.name] = "property"
        elif "staticmethod" in decorators:
            members[function.name] = "static"
        else:
            members[function.name] = "method"
    return members


def runtime_members():
    robot = native.Robot("r")
    members = {}
    for name in dir(native.Robot):
        if name.startswith("_"):
            continue
        attribute = inspect.getattr_static(native.Robot, name)
        if isinstance(attribute, staticmethod):
            members[name] = "static"
        elif inspect.isgetsetdescriptor(attribute):
            try:
                setattr(robot, name, getattr(robot, name))
                members[name] = "settable property"
            except AttributeError:
                members[name] = "property"
        else:
            members[name] = "method"
    return members


def stub_parameters(function):
    """(name, kind, default) of each parameter, without self or cls."""
    arguments = function.args
    positional = arguments.posonlyargs + arguments.args
    defaults = [inspect.Parameter.empty] * (len(positional) - len(arguments.defaults))
    defaults += [ast.literal_eval(default) for default in arguments.defaults]
    parameters = [
        (argument.arg, inspect.Parameter.POSITIONAL_OR_KEYWORD, default)
        for argument, default in zip(positional, defaults)
    ]
    parameters += [
        (argument.arg, inspect.Parameter.KEYWORD_ONLY,
         inspect.Parameter.empty if default is None else ast.literal_eval(default))
        for argument, default in zip(arguments.kwonlyargs, arguments.kw_defaults)
    ]
    return [parameter for parameter in parameters if parameter[0] not in ("self", "cls")]


def runtime_parameters(callable_):
    return [
        (parameter.name, parameter.kind, parameter.default)
        for parameter in inspect.signature(callable_).parameters.values()
        if parameter.name != "self"
    ]


def test_the_stub_and_the_typed_marker_are_installed_with_the_package():
    assert (PACKAGE / "_kalder.pyi").is_file()
    assert (PACKAGE / "py.typed").is_file()


def test_stub_names_exactly_the_module_attributes(stub):
    assert stub_public_names(stub) == set(native.__all__)
    (all_assignment,) = [
        node for node in stub.body
        if isinstance(node, ast.Assign) and node.targets[0].id == "__all__"
    ]
    assert ast.literal_eval(all_assignment.value) == native.__all__


def test_stub_names_exactly_the_robot_members_and_their_kinds(stub):
    in_stub = stub_members(stub)
    in_module = runtime_members()
    assert in_stub.keys() - in_module.keys() == set(), "stubbed but not in the module"
    assert in_module.keys() - in_stub.keys() == set(), "in the module but not stubbed"
    assert {name: in_stub[name] for name in in_module} == in_module


def runtime_callables():
    """(module function or Robot member, the callable), for every one the module has."""
    yield pytest.param(("rpy_to_quat", None), native.rpy_to_quat, id="rpy_to_quat")
    yield pytest.param(("quat_to_rpy", None), native.quat_to_rpy, id="quat_to_rpy")
    yield pytest.param((None, "__new__"), native.Robot, id="Robot.__new__")
    for name, kind in runtime_members().items():
        if "property" not in kind:
            yield pytest.param((None, name), getattr(native.Robot, name), id=f"Robot.{name}")


@pytest.mark.parametrize("where, callable_", list(runtime_callables()))
def test_stub_parameters_match_the_text_signatures(stub, where, callable_):
    function_name, member = where
    if member is None:
        (function,) = [f for f in stub_functions(stub.body) if f.name == function_name]
    else:
        (function,) = [f for f in stub_functions(stub_robot(stub).body) if f.name == member]
    assert stub_parameters(function) == runtime_parameters(callable_)


def stub_typed_dict_keys(stub, name):
    (typed_dict,) = [node for node in stub.body if isinstance(node, ast.ClassDef) and node.name == name]
    return {node.target.id for node in typed_dict.body if isinstance(node, ast.AnnAssign)}


def test_query_results_have_the_keys_the_stub_declares(stub):
    arm = document_text.arm()
    upper = arm.links()[2]
    shoulder = arm.joints()[4]
    results = {
        "_Link": upper,
        "_Geom": upper["visuals"][0],
        "_Joint": shoulder,
        "_Limits": shoulder["limits"],
        "_Dynamics": shoulder["dynamics"],
        "_Pose": arm.fk({})[2],
        "_Frame": arm.frames()[8],
        "_MeshAsset": arm.assets()[1],
        "_Material": arm.materials()["steel"],
    }
    assert {name: stub_typed_dict_keys(stub, name) for name in results} == {
        name: set(value) for name, value in results.items()
    }


def test_the_package_and_the_example_type_check_strictly(tmp_path):
    # A type checker reads the package as installed: the stub, the Python
    # files and py.typed. The example calls most of the API as a user would.
    pytest.importorskip("mypy")
    copy = tmp_path / "kalder"
    copy.mkdir()
    for name in ("__init__.py", "errors.py", "_kalder.pyi", "py.typed"):
        shutil.copy(PACKAGE / name, copy / name)
    shutil.copy(EXAMPLE, tmp_path / "arm.py")
    checked = subprocess.run(
        [sys.executable, "-m", "mypy", "--strict", "--cache-dir", str(tmp_path / "cache"),
         "kalder", "arm.py"],
        cwd=tmp_path, capture_output=True, text=True,
    )
    assert checked.returncode == 0, checked.stdout + checked.stderr
