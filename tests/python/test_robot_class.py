"""The Robot class: construction, representation, properties and the call frame."""

import weakref

import pytest
from conftest import raised
from kalder import Robot


def test_new_robot():
    robot = Robot("arm")
    assert repr(robot) == "Robot('arm': 1 links, 0 joints)"
    assert robot.name == "arm"
    assert robot.root == 0
    assert robot.next_id == 1


@pytest.mark.parametrize(
    "name, text",
    [
        ("", "Robot('': 1 links, 0 joints)"),
        ("it's", "Robot('it's': 1 links, 0 joints)"),
        ('a"b\\c\n', "Robot('a\"b\\c\n': 1 links, 0 joints)"),
        ("bras \u00e0 \u6a5f\u68b0 \U0001f916", "Robot('bras \u00e0 \u6a5f\u68b0 \U0001f916': 1 links, 0 joints)"),
    ],
)
def test_representation_shows_the_name_unescaped(name, text):
    robot = Robot(name)
    assert repr(robot) == text
    assert robot.name == name


def test_name_by_keyword_and_str_subclass():
    class Name(str):
        pass

    assert Robot(name="kw").name == "kw"
    robot = Robot(Name("sub"))
    assert robot.name == "sub"
    assert type(robot.name) is str


@pytest.mark.parametrize(
    "args, kwargs, message",
    [
        ((), {}, "Robot.__new__() missing 1 required positional argument: 'name'"),
        (("a", "b"), {}, "Robot.__new__() takes 1 positional arguments but 2 were given"),
        ((), {"nm": "a"}, "Robot.__new__() got an unexpected keyword argument 'nm'"),
        (("a",), {"name": "b"}, "Robot.__new__() got multiple values for argument 'name'"),
        # Too many positionals is reported before any keyword is looked at.
        (("a", "b"), {"nm": "c"}, "Robot.__new__() takes 1 positional arguments but 2 were given"),
    ],
)
def test_argument_matching_messages(args, kwargs, message):
    error = raised(lambda: Robot(*args, **kwargs))
    assert type(error) is TypeError
    assert str(error) == message
    assert not hasattr(error, "__notes__")


@pytest.mark.parametrize(
    "value, message",
    [
        (1, "'int' object is not an instance of 'str'"),
        (b"arm", "'bytes' object is not an instance of 'str'"),
        (None, "'None' is not an instance of 'str'"),
    ],
)
def test_name_that_is_not_a_str(value, message):
    error = raised(lambda: Robot(value))
    assert type(error) is TypeError
    assert str(error) == message
    assert error.__notes__ == ["while processing 'name'"]


def test_name_without_utf8_form():
    error = raised(lambda: Robot("\udc80"))
    assert isinstance(error, UnicodeEncodeError)
    assert error.__notes__ == ["while processing 'name'"]


def test_setting_the_name_changes_nothing_else():
    robot = Robot("arm")
    robot.name = ""
    assert robot.name == ""
    robot.name = "leg"
    assert repr(robot) == "Robot('leg': 1 links, 0 joints)"
    assert (robot.root, robot.next_id) == (0, 1)


def test_setting_a_name_that_is_not_a_str():
    robot = Robot("arm")
    error = raised(lambda: setattr(robot, "name", 5))
    assert type(error) is TypeError
    assert str(error) == "'int' object is not an instance of 'str'"
    assert error.__notes__ == ["while processing 'name'"]
    assert robot.name == "arm"


def test_deleting_the_name_is_refused():
    robot = Robot("arm")
    error = raised(lambda: delattr(robot, "name"))
    assert type(error) is AttributeError
    assert str(error) == "property has no deleter"
    assert robot.name == "arm"


@pytest.mark.parametrize("attribute", ["root", "next_id"])
def test_read_only_properties(attribute):
    robot = Robot("arm")
    with pytest.raises(AttributeError):
        setattr(robot, attribute, 3)
    with pytest.raises(AttributeError):
        delattr(robot, attribute)
    assert getattr(robot, attribute) == {"root": 0, "next_id": 1}[attribute]


def test_property_docstrings():
    assert Robot.root.__doc__ == "The root link's id."
    assert Robot.next_id.__doc__ == "The value the next allocated id will have (`Robot::next_id`)."
    assert Robot.name.__doc__ is None


def test_robots_are_independent():
    first, second = Robot("a"), Robot("b")
    first.name = "c"
    assert second.name == "b"


def test_class_cannot_be_derived_from():
    with pytest.raises(TypeError):

        class Derived(Robot):
            pass


def test_instances_have_no_dict_and_no_weak_references():
    robot = Robot("arm")
    with pytest.raises(AttributeError):
        robot.colour = "red"
    assert not hasattr(robot, "__dict__")
    with pytest.raises(TypeError):
        weakref.ref(robot)


# ---- the method table

# (name, kind, takes arguments) in table order.
METHOD_TABLE = [
    ("load", "static", True),
    ("save", "instance", True),
    ("to_json", "instance", False),
    ("from_json", "static", True),
    ("copy", "instance", False),
    ("links", "instance", False),
    ("joints", "instance", False),
    ("frames", "instance", False),
    ("assets", "instance", False),
    ("materials", "instance", False),
    ("link", "instance", True),
    ("joint", "instance", True),
    ("parent_joint", "instance", True),
    ("child_joints", "instance", True),
    ("subtree", "instance", True),
    ("add_asset", "instance", True),
    ("set_asset", "instance", True),
    ("add_link", "instance", True),
    ("remove_link", "instance", True),
    ("rename_link", "instance", True),
    ("rename_joint", "instance", True),
    ("add_geom", "instance", True),
    ("remove_geom", "instance", True),
    ("set_geom_pose", "instance", True),
    ("set_joint", "instance", True),
    ("move_joint_frame", "instance", True),
    ("reparent", "instance", True),
    ("set_root", "instance", True),
    ("set_link_material", "instance", True),
    ("upsert_material", "instance", True),
    ("remove_material", "instance", True),
    ("set_inertial", "instance", True),
    ("set_collision", "instance", True),
    ("validate", "instance", False),
    ("check", "instance", False),
    ("fk", "instance", True),
    ("origin_for_world", "instance", True),
    ("inertial", "instance", True),
    ("export", "instance", True),
    ("fk_samples_json", "instance", False),
    ("load_urdf", "static", True),
]


def test_method_table_order_and_kinds():
    members = [name for name in vars(Robot) if not name.startswith("__")]
    methods = [name for name in members if name not in ("name", "root", "next_id")]
    assert methods == [name for name, _, _ in METHOD_TABLE]
    for name, kind, _ in METHOD_TABLE:
        assert isinstance(vars(Robot)[name], staticmethod) == (kind == "static"), name


@pytest.mark.parametrize("name", [name for name, _, takes in METHOD_TABLE if not takes])
def test_methods_without_arguments_refuse_any(name):
    method = getattr(Robot("arm"), name)
    for call in (lambda: method(1), lambda: method(x=1)):
        error = raised(call)
        assert type(error) is TypeError
        assert f"Robot.{name}() takes no" in str(error)


# ---- the call frame


@pytest.mark.parametrize(
    "call, message",
    [
        # Three or more names: ", " between them and ", and " before the last.
        (lambda r: r.set_geom_pose(),
         "Robot.set_geom_pose() missing 3 required positional arguments: 'link', 'geom', and 'pose'"),
        (lambda r: r.set_geom_pose(geom=1),
         "Robot.set_geom_pose() missing 2 required positional arguments: 'link' and 'pose'"),
        # Keyword-only parameters are never filled by position.
        (lambda r: r.add_asset("a.stl", 2.0), "Robot.add_asset() takes 1 positional arguments but 2 were given"),
        (lambda r: r.add_asset(scale=2.0), "Robot.add_asset() missing 1 required positional argument: 'path'"),
        # Static methods are named by the class too.
        (lambda r: Robot.load(), "Robot.load() missing 1 required positional argument: 'path'"),
        (lambda r: Robot.from_json("{}", "x"), "Robot.from_json() takes 1 positional arguments but 2 were given"),
        # The first keyword at fault is the one reported.
        (lambda r: r.link(1, name=2, nm=3), "Robot.link() got multiple values for argument 'name'"),
        (lambda r: r.link(nm=3, name=2), "Robot.link() got an unexpected keyword argument 'nm'"),
    ],
)
def test_argument_matching_of_methods(call, message):
    robot = Robot("arm")
    error = raised(lambda: call(robot))
    assert type(error) is TypeError
    assert str(error) == message
    assert not hasattr(error, "__notes__")


class DuringEdit:
    """An id whose conversion runs `action` while rename_link holds the robot."""

    def __init__(self, action):
        self.action, self.outcome = action, None

    def __index__(self):
        try:
            self.outcome = ("returned", self.action())
        except BaseException as error:  # noqa: BLE001 - the outcome is what is checked
            self.outcome = ("raised", error)
        return 0


@pytest.mark.parametrize(
    "action, kind, message",
    [
        (lambda r: repr(r), RuntimeError, "Already mutably borrowed"),
        (lambda r: r.name, RuntimeError, "Already mutably borrowed"),
        (lambda r: r.root, RuntimeError, "Already mutably borrowed"),
        (lambda r: setattr(r, "name", "x"), RuntimeError, "Already borrowed"),
        # The setter converts its value before it borrows.
        (lambda r: setattr(r, "name", 5), TypeError, "'int' object is not an instance of 'str'"),
    ],
)
def test_accessors_inside_an_edit(action, kind, message):
    robot = Robot("arm")
    argument = DuringEdit(lambda: action(robot))
    robot.rename_link(argument, "base")
    how, error = argument.outcome
    assert how == "raised"
    assert type(error) is kind
    assert str(error) == message
    assert (robot.name, repr(robot)) == ("arm", "Robot('arm': 1 links, 0 joints)")


def test_accessors_inside_a_query_share_the_borrow():
    robot = Robot("arm")
    argument = DuringEdit(lambda: (repr(robot), robot.name, robot.next_id))
    assert robot.subtree(argument) == [0]
    assert argument.outcome == ("returned", ("Robot('arm': 1 links, 0 joints)", "arm", 1))


def test_an_exhausted_id_counter_is_an_ordinary_exception_without_a_diagnostic_line(capfd):
    text = Robot("arm").to_json().replace('"next_id": 1\n', '"next_id": 4294967295\n')
    robot = Robot.from_json(text)
    capfd.readouterr()
    caught = None
    try:
        robot.add_geom(0, 0)
    except Exception as error:  # a PanicException would pass through this
        caught = error
    assert type(caught).__name__ == "IdsExhausted"
    assert capfd.readouterr().err == ""
