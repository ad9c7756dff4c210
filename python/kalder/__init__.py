"""kalder: a robot description document with validated edits."""

from kalder._kalder import __version__

__all__ = ["__version__"]
