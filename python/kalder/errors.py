"""The exceptions that kalder raises for refused requests.

The extension looks each class up here by name when it raises it and calls
it with one message string. Every class in ``__all__`` derives from
``KalderError``, so ``except kalder.KalderError`` catches them all; refused
edits raise an ``EditError`` subclass named after the reason. A failure to
write an export file is an ``OSError`` instead: ``ExportWriteError``.
"""

__all__ = [
    "KalderError",
    "FileError",
    "ValidationError",
    "ExportError",
    "InertialError",
    "UrdfImportError",
    "EditError",
    "InvalidDocument",
    "UnknownId",
    "UnknownMaterial",
    "WouldCreateCycle",
    "CannotRemoveRoot",
    "CannotReparentRoot",
    "MaterialInUse",
    "MovableJointOnRootPath",
    "IdsExhausted",
]


class KalderError(Exception):
    """Base class of every error kalder raises for a refused request."""

    def __init__(self, message: str) -> None:
        super().__init__(message)


class FileError(KalderError):
    """A .kalder file could not be loaded or saved."""


class ValidationError(KalderError):
    """The document breaks an invariant (one message per line)."""


class ExportError(KalderError):
    """The document cannot be exported (one reason per line)."""


class InertialError(KalderError):
    """A link's mass properties cannot be computed or are unsound."""


class UrdfImportError(KalderError):
    """A URDF file could not be imported."""


class EditError(KalderError):
    """An edit was refused; the document is unchanged."""


class InvalidDocument(EditError):
    """The edit would leave the document breaking an invariant."""


class UnknownId(EditError):
    """An id names nothing of its kind in the document."""


class UnknownMaterial(EditError):
    """A material name names no material of the document."""


class WouldCreateCycle(EditError):
    """The new parent lies inside the subtree being moved."""


class CannotRemoveRoot(EditError):
    """The root link cannot be removed."""


class CannotReparentRoot(EditError):
    """The root link cannot be reparented."""


class MaterialInUse(EditError):
    """The material is still used by a link."""


class MovableJointOnRootPath(EditError):
    """Changing the root would reverse a movable joint."""


class IdsExhausted(EditError):
    """The document's id counter has no id left to give a new record."""


class ExportWriteError(OSError):
    """An export file or directory could not be written. ``errno`` is the
    operating system's error number (None for a failure it did not report)
    and ``filename`` the path that failed; the text is the message alone."""

    def __str__(self) -> str:
        # OSError's own text would become "[Errno n] None: 'filename'".
        return str(self.args[0]) if self.args else ""
