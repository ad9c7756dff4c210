"""The Robot class: construction, representation, properties and the call frame."""

import weakref

import pytest
from kalder import Robot


def raised(call):
    with pytest.raises(BaseException) as info:
        call()
    return info.value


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
