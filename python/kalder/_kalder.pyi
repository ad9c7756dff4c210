"""Types of the extension module kalder._kalder.

Values cross as plain Python data in the .kalder file's JSON shape, with every
id (link, joint, geom, mesh, frame) as a plain int.
"""

from collections.abc import Mapping, Sequence
from os import PathLike
from pathlib import Path
from typing import Any, Literal, Self, TypedDict, final

__all__ = ["__version__", "Robot", "rpy_to_quat", "quat_to_rpy"]

__version__: str

# A file-system path argument: a str or an os.PathLike whose path is a str.
_PathArg = str | PathLike[str]
# Arguments in the document's JSON shape: dicts with the keys shown, ids as ints.
_PoseArg = Mapping[str, Any]  # {"t": [x, y, z], "r": [x, y, z, w]}
_JointArg = Mapping[str, Any]  # name, kind, origin, axis, limits (optional), dynamics
_MeshAssetArg = Mapping[str, Any]  # path, content_hash (optional), scale, fix_up
_MaterialArg = Mapping[str, Any]  # {"density": kg/m³, "color": [r, g, b, a]}
# "Computed" / "Override" / "Hybrid", each a one-key dict with its fields.
_InertialArg = Mapping[str, Any]
# "None", "SameAsVisual", "ConvexHull", or a one-key dict such as {"Primitives": [...]}.
_CollisionArg = str | Mapping[str, Any]

# Values the queries return.
class _Pose(TypedDict):
    r: list[float]  # unit quaternion x, y, z, w
    t: list[float]  # meters

class _Geom(TypedDict):
    color: list[float] | None
    id: int
    mesh: int
    pose: _Pose

class _Link(TypedDict):
    collision: str | dict[str, Any]
    inertial: dict[str, Any]
    material: str | None
    name: str
    visuals: list[_Geom]

class _Limits(TypedDict):
    effort: float
    lower: float
    upper: float
    velocity: float

class _Dynamics(TypedDict):
    armature: float
    damping: float
    friction: float

class _Joint(TypedDict):
    axis: list[float]
    child: int
    dynamics: _Dynamics
    kind: Literal["Fixed", "Revolute", "Continuous", "Prismatic"]
    limits: _Limits | None
    name: str
    origin: _Pose
    parent: int

class _Frame(TypedDict):
    name: str
    parent: int
    pose: _Pose

class _MeshAsset(TypedDict):
    content_hash: int
    fix_up: list[float] | None
    path: str
    scale: float

class _Material(TypedDict):
    color: list[float]  # r, g, b, a
    density: float  # kg/m³

def rpy_to_quat(rpy: Sequence[float]) -> list[float]: ...
def quat_to_rpy(quat: Sequence[float]) -> list[float]: ...
@final
class Robot:
    def __new__(cls, name: str) -> Self: ...
    @staticmethod
    def load(path: _PathArg) -> tuple[Robot, list[str]]: ...
    def save(self, path: _PathArg) -> None: ...
    def to_json(self) -> str: ...
    @staticmethod
    def from_json(text: str) -> Robot: ...
    def copy(self) -> Robot: ...
    @property
    def name(self) -> str: ...
    @name.setter
    def name(self, value: str) -> None: ...
    @property
    def root(self) -> int: ...
    @property
    def next_id(self) -> int: ...
    def links(self) -> dict[int, _Link]: ...
    def joints(self) -> dict[int, _Joint]: ...
    def frames(self) -> dict[int, _Frame]: ...
    def assets(self) -> dict[int, _MeshAsset]: ...
    def materials(self) -> dict[str, _Material]: ...
    def link(self, name: str) -> int | None: ...
    def joint(self, name: str) -> int | None: ...
    def parent_joint(self, link: int) -> int | None: ...
    def child_joints(self, link: int) -> list[int]: ...
    def subtree(self, link: int) -> list[int]: ...
    def add_asset(
        self, path: _PathArg, *, scale: float = 1.0, fix_up: Sequence[float] | None = None
    ) -> int: ...
    def set_asset(self, mesh: int, asset: _MeshAssetArg) -> None: ...
    def add_link(
        self,
        name: str,
        parent: int,
        joint: _JointArg,
        *,
        mesh: _PathArg | None = None,
        scale: float = 1.0,
        fix_up: Sequence[float] | None = None,
        material: str | None = None,
    ) -> int: ...
    def remove_link(self, link: int) -> None: ...
    def rename_link(self, link: int, name: str) -> None: ...
    def rename_joint(self, joint: int, name: str) -> None: ...
    def add_geom(
        self,
        link: int,
        mesh: int,
        *,
        pose: _PoseArg | None = None,
        color: Sequence[float] | None = None,
    ) -> int: ...
    def remove_geom(self, link: int, geom: int) -> None: ...
    def set_geom_pose(self, link: int, geom: int, pose: _PoseArg) -> None: ...
    def set_joint(self, joint: int, value: _JointArg) -> None: ...
    def move_joint_frame(self, joint: int, origin: _PoseArg, axis: Sequence[float]) -> None: ...
    def reparent(self, link: int, new_parent: int, *, keep_world_pose: bool = False) -> None: ...
    def set_root(self, link: int) -> None: ...
    def set_link_material(self, link: int, material: str | None) -> None: ...
    def upsert_material(self, name: str, material: _MaterialArg) -> None: ...
    def remove_material(self, name: str) -> None: ...
    def set_inertial(self, link: int, spec: _InertialArg) -> None: ...
    def set_collision(self, link: int, policy: _CollisionArg) -> None: ...
    def validate(self) -> list[str]: ...
    def check(self) -> None: ...
    def fk(self, q: dict[int, float]) -> dict[int, _Pose]: ...
    def origin_for_world(self, link: int, world: _PoseArg) -> _Pose | None: ...
    def inertial(self, link: int) -> tuple[float, list[float], list[list[float]]]: ...
    def export(
        self,
        dir: _PathArg,
        *,
        format: Literal["mjcf", "urdf", "both"] = "both",
        mesh_paths: str = "relative",
        floating_base: bool = False,
        fk_samples: bool = False,
    ) -> list[Path]: ...
    def fk_samples_json(self) -> str: ...
    @staticmethod
    def load_urdf(
        path: _PathArg, packages: dict[str, _PathArg] | None = None
    ) -> tuple[Robot, list[str]]: ...
