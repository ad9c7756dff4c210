"""Query methods: the record maps as dicts, lookups by name, tree queries, copy."""


import document_text as doc
import kalder
import pytest
from conftest import IDENTITY, f32, raised
from kalder import Robot

COMPUTED = {"Computed": {"density_override": None}}


def keys_in_byte_order(value):
    """True when every dict at any depth lists its str keys in ascending byte order."""
    if isinstance(value, dict):
        keys = [key for key in value if isinstance(key, str)]
        ordered = keys == sorted(keys, key=lambda key: key.encode())
        return ordered and all(keys_in_byte_order(item) for item in value.values())
    if isinstance(value, list):
        return all(keys_in_byte_order(item) for item in value)
    return True


# ---- a new document


def test_new_document_queries():
    robot = Robot("arm")
    assert robot.links() == {
        0: {"collision": "SameAsVisual", "inertial": COMPUTED, "material": None, "name": "base_link", "visuals": []}
    }
    assert robot.joints() == {}
    assert robot.frames() == {}
    assert robot.assets() == {}
    assert robot.subtree(0) == [0]
    assert robot.parent_joint(0) is None
    assert robot.child_joints(0) == []


def test_materials_of_a_new_document_are_widened_32_bit_colours():
    materials = Robot("arm").materials()
    assert list(materials) == ["ABS", "PLA", "aluminium", "nylon", "rubber", "steel"]
    assert materials["aluminium"] == {"color": [0.7699999809265137, f32(0.78), f32(0.8), 1.0], "density": 2700.0}
    assert all(list(material) == ["color", "density"] for material in materials.values())


# ---- the record maps


def test_records_in_the_document_shape_with_ids_as_ints():
    robot = doc.arm()
    assert robot.links() == {
        0: {"collision": "SameAsVisual", "inertial": COMPUTED, "material": None, "name": "base_link", "visuals": []},
        2: {
            "collision": "SameAsVisual",
            "inertial": COMPUTED,
            "material": "steel",
            "name": "upper",
            "visuals": [{"color": [1.0, 0.0, 0.0, f32(0.77)], "id": 5, "mesh": 1, "pose": IDENTITY}],
        },
        3: {
            "collision": {"ConvexDecomposition": {"max_hulls": 8}},
            "inertial": {"Hybrid": {"mass": 0.5}},
            "material": None,
            "name": "tool",
            "visuals": [],
        },
        10: {
            "collision": {"Primitives": [{"Box": {"pose": IDENTITY, "size": [0.1, 0.2, 0.3]}}]},
            "inertial": {"Override": {"com": [0.0, 0.0, 0.1], "inertia": [1.0, 0, 0, 0, 1.0, 0, 0, 0, 1.0], "mass": 2.0}},
            "material": None,
            "name": "lower",
            "visuals": [],
        },
    }
    dynamics = {"armature": 0.0, "damping": 0.0, "friction": 0.0}
    assert robot.joints()[4] == {
        "axis": [0.0, 0.0, 1.0],
        "child": 2,
        "dynamics": dynamics,
        "kind": "Revolute",
        "limits": {"effort": 10.0, "lower": -1.5, "upper": 1.5, "velocity": 2.0},
        "name": "shoulder",
        "origin": {"r": [0.0, 0.0, 0.0, 1.0], "t": [0.0, 0.0, 0.5]},
        "parent": 0,
    }
    assert robot.joints()[7]["limits"] is None
    assert robot.frames() == {8: {"name": "tcp", "parent": 3, "pose": {"r": [0.0, 0.0, 0.0, 1.0], "t": [0.0, 0.0, 0.05]}}}
    assert robot.assets() == {
        1: {"content_hash": 7, "fix_up": [0.0, 0.0, 0.0, 1.0], "path": "/meshes/upper.stl", "scale": 0.001}
    }


@pytest.mark.parametrize("query", ["links", "joints", "frames", "assets", "materials"])
def test_dict_keys_in_byte_order_and_maps_in_numeric_id_order(query):
    result = getattr(doc.arm(), query)()
    assert keys_in_byte_order(result)
    if query != "materials":
        assert list(result) == sorted(result)  # l2 before l10


def test_numbers_of_the_full_unsigned_ranges_and_types():
    robot = doc.arm(assets={1: doc.asset("/m.stl", content_hash=2**64 - 1)})
    asset = robot.assets()[1]
    assert asset["content_hash"] == 2**64 - 1
    link = robot.links()[2]
    assert type(link["visuals"][0]["id"]) is int
    assert all(type(c) is float for c in link["visuals"][0]["color"])


def test_results_are_fresh_objects():
    robot = doc.arm()
    links = robot.links()
    links[2]["name"] = "changed"
    links[2]["visuals"].clear()
    del links[0]
    assert robot.links()[2]["name"] == "upper"
    assert len(robot.links()[2]["visuals"]) == 1
    assert 0 in robot.links()


# ---- lookups by name


@pytest.mark.parametrize(
    "method, name, expected",
    [
        ("link", "base_link", 0),
        ("link", "lower", 10),
        ("link", "", None),
        ("link", "shoulder", None),  # a joint's name
        ("link", "Lower", None),  # byte for byte
        ("joint", "elbow", 6),
        ("joint", "upper", None),
        ("joint", "", None),
    ],
)
def test_lookup_by_name(method, name, expected):
    assert getattr(doc.arm(), method)(name) == expected


def test_lookup_by_name_takes_a_str_subclass_and_keyword():
    class Name(str):
        pass

    robot = doc.arm()
    assert robot.link(Name("tool")) == 3
    assert robot.joint(name="wrist") == 7


def test_lookup_in_a_document_without_joints():
    assert Robot("r").joint("anything") is None


# ---- tree queries


@pytest.mark.parametrize(
    "method, link, expected",
    [
        ("parent_joint", 0, None),
        ("parent_joint", 2, 4),
        ("parent_joint", 3, 7),
        ("child_joints", 0, [4]),
        ("child_joints", 3, []),
        ("subtree", 0, [0, 2, 10, 3]),
        ("subtree", 10, [10, 3]),
        ("subtree", 3, [3]),
    ],
)
def test_tree_queries(method, link, expected):
    assert getattr(doc.arm(), method)(link) == expected


def test_subtree_children_in_joint_id_order_and_depth_first():
    # a hangs from the root by joint 5, b by joint 3, c from a: b comes first.
    robot = doc.robot(
        links={0: doc.link("base_link"), 1: doc.link("a"), 2: doc.link("b"), 4: doc.link("c")},
        joints={5: doc.joint("ja", 0, 1), 3: doc.joint("jb", 0, 2), 6: doc.joint("jc", 1, 4)},
        next_id=7,
    )
    assert robot.subtree(0) == [0, 2, 1, 4]
    assert robot.child_joints(0) == [3, 5]


@pytest.mark.parametrize("method", ["parent_joint", "child_joints", "subtree"])
@pytest.mark.parametrize(
    "link, message",
    [
        (99, "no link l99 in the document"),
        (4, "no link l4 in the document"),  # a joint's id: ids share one counter
        (2**32 - 1, "no link l4294967295 in the document"),
    ],
)
def test_tree_query_of_an_unknown_link(method, link, message):
    error = raised(lambda: getattr(doc.arm(), method)(link))
    assert type(error) is kalder.UnknownId
    assert str(error) == message


@pytest.mark.parametrize(
    "call, kind, message, note",
    [
        (lambda r: r.subtree(-1), OverflowError, "out of range integral type conversion attempted", "link"),
        (lambda r: r.parent_joint(2**32), OverflowError, "out of range integral type conversion attempted", "link"),
        (lambda r: r.child_joints(2**63 - 1), OverflowError, "out of range integral type conversion attempted", "link"),
        (lambda r: r.child_joints(-(2**63)), OverflowError, "out of range integral type conversion attempted", "link"),
        (lambda r: r.child_joints(2**70), OverflowError, "Python int too large to convert to C long", "link"),
        (lambda r: r.subtree("0"), TypeError, "'str' object cannot be interpreted as an integer", "link"),
        (lambda r: r.subtree(1.0), TypeError, "'float' object cannot be interpreted as an integer", "link"),
        (lambda r: r.link(0), TypeError, "'int' object is not an instance of 'str'", "name"),
        (lambda r: r.joint(None), TypeError, "'None' is not an instance of 'str'", "name"),
    ],
)
def test_argument_conversion_failures_carry_the_note(call, kind, message, note):
    error = raised(lambda: call(doc.arm()))
    assert type(error) is kind
    assert str(error) == message
    assert error.__notes__ == [f"while processing '{note}'"]


def test_ids_take_index_and_bool():
    class Index:
        def __index__(self):
            return 10

    robot = doc.arm()
    assert robot.subtree(Index()) == [10, 3]
    assert robot.subtree(False) == [0, 2, 10, 3]


# ---- copy


def test_copy_is_independent_and_keeps_next_id():
    robot = doc.arm()
    duplicate = robot.copy()
    assert type(duplicate) is Robot and duplicate is not robot
    assert duplicate.to_json() == robot.to_json()
    assert duplicate.next_id == robot.next_id == 11
    duplicate.name = "other"
    assert robot.name == "doc"
    assert duplicate.links() == robot.links()


# ---- the call frame around the queries


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda r: r.parent_joint(), "Robot.parent_joint() missing 1 required positional argument: 'link'"),
        (lambda r: r.link("a", "b"), "Robot.link() takes 1 positional arguments but 2 were given"),
        (lambda r: r.subtree(lnk=0), "Robot.subtree() got an unexpected keyword argument 'lnk'"),
        (lambda r: r.subtree(0, link=0), "Robot.subtree() got multiple values for argument 'link'"),
        (lambda r: r.origin_for_world(), "Robot.origin_for_world() missing 2 required positional arguments: 'link' and 'world'"),
        (lambda r: Robot.load(), "Robot.load() missing 1 required positional argument: 'path'"),
        (lambda r: Robot.from_json("{}", "x"), "Robot.from_json() takes 1 positional arguments but 2 were given"),
        (lambda r: r.fk({}, q={}), "Robot.fk() got multiple values for argument 'q'"),
    ],
)
def test_argument_matching_messages(call, message):
    error = raised(lambda: call(Robot("r")))
    assert type(error) is TypeError
    assert str(error) == message
    assert not hasattr(error, "__notes__")


@pytest.mark.parametrize("method", ["copy", "links", "joints", "frames", "assets", "materials", "to_json"])
def test_methods_without_arguments_refuse_one(method):
    error = raised(lambda: getattr(Robot("r"), method)(1))
    assert type(error) is TypeError


def test_an_edit_from_an_id_conversion_is_refused_while_the_query_holds_the_document():
    robot = doc.arm()

    class Renames:
        def __index__(self):
            robot.name = "changed"
            return 2

    error = raised(lambda: robot.parent_joint(Renames()))
    assert type(error) is RuntimeError
    assert str(error) == "Already borrowed"
    assert error.__notes__ == ["while processing 'link'"]
    assert robot.name == "doc"
    robot.name = "free again"  # the borrow was released
    assert robot.name == "free again"


def test_a_query_from_an_id_conversion_runs_inside_a_query():
    robot = doc.arm()
    seen = []

    class Reads:
        def __index__(self):
            seen.append(robot.subtree(10))
            return 3

    assert robot.parent_joint(Reads()) == 7
    assert seen == [[10, 3]]


QUERIES_DURING_AN_EDIT = [
    lambda r: r.links(),
    lambda r: r.joints(),
    lambda r: r.frames(),
    lambda r: r.assets(),
    lambda r: r.materials(),
    lambda r: r.link("tool"),
    lambda r: r.joint("wrist"),
    lambda r: r.parent_joint(3),
    lambda r: r.child_joints(0),
    lambda r: r.subtree(0),
    lambda r: r.copy(),
    lambda r: r.to_json(),
    lambda r: r.save("never-written.kalder"),
    lambda r: r.validate(),
    lambda r: r.check(),
    lambda r: r.fk({}),
    lambda r: r.origin_for_world(3, ((0, 0, 0), (0, 0, 0, 1))),
]


@pytest.mark.parametrize("query", QUERIES_DURING_AN_EDIT)
def test_a_query_from_an_edits_argument_conversion_is_refused(query, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    robot = doc.arm()
    before = robot.to_json()

    class Queries:
        def __index__(self):
            query(robot)
            return 3

    error = raised(lambda: robot.rename_link(Queries(), "renamed"))
    assert type(error) is RuntimeError
    assert str(error) == "Already mutably borrowed"
    assert error.__notes__ == ["while processing 'link'"]
    assert robot.to_json() == before
    assert list(tmp_path.iterdir()) == []
    query(robot)  # every borrow was released


def test_a_copy_edited_leaves_the_original_alone():
    robot = doc.arm()
    duplicate = robot.copy()
    new_link = duplicate.add_link("extra", 3, {"name": "j_extra", "kind": "Fixed", "origin": ((0, 0, 0), (0, 0, 0, 1)),
                                              "axis": [0, 0, 1], "limits": None,
                                              "dynamics": {"damping": 0, "friction": 0, "armature": 0}})
    assert new_link == 11
    assert robot.link("extra") is None and robot.next_id == 11
    assert duplicate.link("extra") == 11 and duplicate.next_id == 13
    assert robot.add_link("other", 0, duplicate.joints()[12] | {"name": "j_other"}) == 11  # the same ids again
