"""The text signature and help text of every callable the module offers, as
the interpreter's help and signature introspection show them."""

import kalder._kalder as native
import pytest

# (callable, text signature, help text): None where there is no help text,
# ... where it is worded freely but present.
HELP_TEXTS = [
    # ---- files and text
    ("Robot.load", "(path)",
     "Reads a `.kalder` file: mesh paths resolved against it, the document\n"
     "validated, every mesh file checked against its recorded hash. Returns\n"
     "the robot and the warnings (a changed or missing mesh), as strings.\n"
     "Raises `kalder.FileError`."),
    ("Robot.save", "($self, path)",
     "Writes the `.kalder` file, mesh paths rebased relative to it, assets\n"
     "no geom references dropped. Raises `kalder.FileError`."),
    ("Robot.to_json", "($self)",
     "The document as the `.kalder` JSON text (`schema_version` envelope\n"
     "included), paths as held in memory \u2014 absolute. For diffing."),
    ("Robot.from_json", "(text)",
     "The inverse of `to_json`: parses, validates, resolves no paths.\n"
     "Malformed JSON is `ValueError`; a document that breaks an invariant\n"
     "is `kalder.ValidationError`."),
    # ---- queries
    ("Robot.copy", "($self)", "An independent copy of the document."),
    ("Robot.links", "($self)", "`{link id: link}`, each link in the schema's shape."),
    ("Robot.joints", "($self)", "`{joint id: joint}`, `parent` / `child` as link ids."),
    ("Robot.frames", "($self)", "`{frame id: frame}`."),
    ("Robot.assets", "($self)", "`{mesh id: asset}`, `path` absolute."),
    ("Robot.materials", "($self)", '`{name: {"density": kg/m\u00b3, "color": [r, g, b, a]}}`.'),
    ("Robot.link", "($self, name)", "The id of the link called `name`, or `None`."),
    ("Robot.joint", "($self, name)", "The id of the joint called `name`, or `None`."),
    ("Robot.parent_joint", "($self, link)", "The joint whose child is `link`; `None` for the root."),
    ("Robot.child_joints", "($self, link)", "Joints whose parent is `link`, in id order."),
    ("Robot.subtree", "($self, link)", "`link` and every descendant, depth-first, parents before children."),
    # ---- edits
    ("Robot.add_link", "($self, name, parent, joint, *, mesh=None, scale=1.0, fix_up=None, material=None)",
     "`AddLink`: a new link under `parent` with `joint` as its parent joint\n"
     "(a joint dict; `parent` / `child` in it are ignored). With `mesh`,\n"
     "the file is registered first and one geom at identity is the link's\n"
     "visual. Returns the new link's id; `parent_joint` gives the joint's."),
    ("Robot.add_geom", "($self, link, mesh, *, pose=None, color=None)",
     "`AddGeom`: a visual of asset `mesh` on `link`, at `pose` (identity\nby default). Returns the geom's id."),
    ("Robot.remove_link", "($self, link)", "`RemoveLink`: the link, its parent joint and its whole subtree."),
    ("Robot.remove_geom", "($self, link, geom)", None),
    ("Robot.reparent", "($self, link, new_parent, *, keep_world_pose=False)",
     "`Reparent`: hangs `link` (with its subtree) under `new_parent`. With\n"
     "`keep_world_pose` the joint origin is rewritten so nothing moves at\n"
     "`q = 0`; without it the origin is kept and the part jumps."),
    ("Robot.set_root", "($self, link)", "`SetRoot`: reverses the fixed joints on the path; refuses a movable\none."),
    ("Robot.rename_link", "($self, link, name)", None),
    ("Robot.rename_joint", "($self, joint, name)", None),
    ("Robot.set_joint", "($self, joint, value)",
     "`SetJoint`: replaces everything about the joint except its\n"
     "endpoints \u2014 `parent` / `child` in the dict are ignored."),
    ("Robot.move_joint_frame", "($self, joint, origin, axis)",
     "`MoveJointFrame`: the pivot moves, nothing in the world does."),
    ("Robot.set_geom_pose", "($self, link, geom, pose)", "`SetGeomPose`: the geom in the link frame."),
    ("Robot.set_inertial", "($self, link, spec)",
     "`SetInertial`: an `InertialSpec` in the schema's shape \u2014\n"
     '`{"Computed": {"density_override": None}}`, `{"Override": {...}}`,\n'
     '`{"Hybrid": {"mass": \u2026}}`.'),
    ("Robot.set_collision", "($self, link, policy)",
     "`SetCollision`: a `CollisionPolicy` in the schema's shape \u2014\n"
     '`"None"`, `"SameAsVisual"`, `"ConvexHull"`, `{"Primitives": [\u2026]}`,\n'
     '`{"Meshes": [\u2026]}`.'),
    ("Robot.set_link_material", "($self, link, material)", None),
    ("Robot.upsert_material", "($self, name, material)",
     '`UpsertMaterial`: adds or replaces `{"density": \u2026, "color": [\u2026]}`.'),
    ("Robot.remove_material", "($self, name)", "`RemoveMaterial`: refused while a link uses it."),
    ("Robot.add_asset", "($self, path, *, scale=1.0, fix_up=None)", ...),
    ("Robot.set_asset", "($self, mesh, asset)", ...),
    # ---- validation
    ("Robot.validate", "($self)",
     "Every invariant the document breaks, as messages (`validation_errors`).\n"
     "Empty for any document the edit methods, `load` or `from_json` let\n"
     "through \u2014 they validate \u2014 so this is for a document assembled some\n"
     "other way."),
    ("Robot.check", "($self)",
     "`validate()`, raising `kalder.ValidationError` (every message, one\n"
     "per line) when the list is not empty."),
    # ---- kinematics
    ("Robot.fk", "($self, q)",
     "Forward kinematics: the world pose of every link for the joint values\n"
     "`q` (`{joint id: radians or meters}`, missing joints at zero), as\n"
     "`{link id: pose}`."),
    ("Robot.origin_for_world", "($self, link, world)",
     "The joint origin that puts `link` at `world` in the zero\n"
     "configuration \u2014 what to `set_joint` so a part lands where wanted.\n"
     "`None` for the root."),
    # ---- mass properties
    ("Robot.inertial", "($self, link)",
     "The link's inertial under its spec \u2014 `(mass, com, inertia)`, the\n"
     "tensor about the CoM in link axes as three rows \u2014 with every\n"
     "referenced mesh read from disk (`MeshStore`). Raises\n"
     "`kalder.InertialError`."),
    # ---- export
    ("Robot.export",
     '($self, dir, *, format="both", mesh_paths="relative", floating_base=False, fk_samples=False)',
     "Writes the export directory (ADR-0008): `<name>.xml` and/or\n"
     "`<name>.urdf` beside `meshes/` in meters; with `fk_samples`,\n"
     "`<name>.fk.json` too. `format` is `\"mjcf\"`, `\"urdf\"` or `\"both\"`;\n"
     "`mesh_paths` (URDF only) `\"relative\"`, `\"absolute\"` or\n"
     "`\"package://<name>\"`. Returns every path written. Raises\n"
     "`kalder.ExportError` listing every reason the document cannot be\n"
     "exported, exactly as `kalder --export` prints them."),
    ("Robot.fk_samples_json", "($self)",
     "The `<name>.fk.json` text `export(fk_samples=True)` writes: five\n"
     "joint configurations and the FK at each, by name."),
    # ---- import
    ("Robot.load_urdf", "(path, packages=None)",
     "Imports a URDF (docs/02-data-model.md \u00a7URDF import): mesh paths\n"
     "resolved against the file and `packages` (`{name: directory}` for\n"
     "`package://name/\u2026`). Returns the document and the warnings \u2014 what\n"
     "the URDF held that the document does not. Raises\n"
     "`kalder.UrdfImportError`."),
    # ---- module functions
    ("rpy_to_quat", "(rpy)",
     "`(roll, pitch, yaw)` in radians \u2192 the quaternion `[x, y, z, w]` of\n"
     "`Pose::from_xyz_rpy` (URDF's `Rz\u00b7Ry\u00b7Rx`), so Python never re-derives\nthe convention."),
    ("quat_to_rpy", "(quat)",
     "The inverse, `Pose::to_xyz_rpy`: pitch in `[-\u03c0/2, \u03c0/2]`, roll folded\n"
     "into yaw at gimbal lock."),
]


def callable_named(name):
    owner, _, attribute = name.rpartition(".")
    return getattr(getattr(native, owner) if owner else native, attribute)


@pytest.mark.parametrize("name, signature, doc", HELP_TEXTS, ids=[row[0] for row in HELP_TEXTS])
def test_text_signature_and_help_text(name, signature, doc):
    function = callable_named(name)
    assert function.__text_signature__ == signature
    if doc is ...:
        assert function.__doc__
    else:
        assert function.__doc__ == doc

