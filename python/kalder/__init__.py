"""kalder: a robot description document with validated, all-or-nothing edits."""

from kalder import errors
from kalder._kalder import Robot, __version__, quat_to_rpy, rpy_to_quat
from kalder.errors import *  # noqa: F401,F403 - the error classes, listed in errors.__all__

__all__ = ["__version__", "Robot", "rpy_to_quat", "quat_to_rpy", *errors.__all__]
