"""Helpers shared by the tests: catching an exception, checking that a refused
call changed nothing, poses and joint dicts for the edit methods, small mesh
files, the content hash, the 32-bit float of a colour component and a child
interpreter under a memory cap."""

import os
import struct
import subprocess
import sys
import textwrap

import pytest

# scripts/harden.sh runs the tests with AddressSanitizer preloaded, whose
# shadow memory takes terabytes of address space: a test that caps the
# process's address space cannot run there.
caps_address_space = pytest.mark.skipif(
    "libasan" in os.environ.get("LD_PRELOAD", ""), reason="AddressSanitizer needs more address space than the cap"
)


def in_child(code, timeout=20):
    """Runs `code` in a fresh interpreter with a memory cap, so that a read
    that never ends fails the test instead of hanging or filling memory."""
    prelude = "import resource; resource.setrlimit(resource.RLIMIT_AS, (2 << 30, 2 << 30))\n"
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path))
    done = subprocess.run([sys.executable, "-c", prelude + textwrap.dedent(code)], env=env, timeout=timeout,
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    return done.stdout

IDENTITY = {"t": [0.0, 0.0, 0.0], "r": [0.0, 0.0, 0.0, 1.0]}

# A tetrahedron as ASCII STL: small, but a real mesh file.
TETRA_STL = b"""solid tetra
facet normal 0 0 -1
 outer loop
  vertex 0 0 0
  vertex 0 1 0
  vertex 1 0 0
 endloop
endfacet
facet normal 0 -1 0
 outer loop
  vertex 0 0 0
  vertex 1 0 0
  vertex 0 0 1
 endloop
endfacet
facet normal -1 0 0
 outer loop
  vertex 0 0 0
  vertex 0 0 1
  vertex 0 1 0
 endloop
endfacet
facet normal 1 1 1
 outer loop
  vertex 1 0 0
  vertex 0 1 0
  vertex 0 0 1
 endloop
endfacet
endsolid tetra
"""

TETRA_OBJ = b"v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n"


def pose(t=(0.0, 0.0, 0.0), r=(0.0, 0.0, 0.0, 1.0)):
    """A pose dict of a translation and an [x, y, z, w] quaternion."""
    return {"t": list(t), "r": list(r)}


def joint(name="j", kind="Fixed", **fields):
    """A complete joint dict without endpoints; movable kinds get limits."""
    value = {
        "name": name,
        "kind": kind,
        "origin": {"t": [0, 0, 0], "r": [0, 0, 0, 1]},
        "axis": [0, 0, 1],
        "dynamics": {"damping": 0, "friction": 0, "armature": 0},
    }
    if kind in ("Revolute", "Prismatic"):
        value["limits"] = {"lower": -1, "upper": 1, "effort": 10, "velocity": 1}
    value.update(fields)
    return value


@pytest.fixture
def switch_interval():
    """Sets how often the interpreter switches threads, for this test only:
    `switch_interval(seconds)`; the interval before it is restored after."""
    before = sys.getswitchinterval()
    yield sys.setswitchinterval
    sys.setswitchinterval(before)


def raised(call):
    """The exception `call` raises, whatever its class."""
    with pytest.raises(BaseException) as info:
        call()
    return info.value


def unchanged_by(robot, call):
    """The exception of a call that must fail, after checking that the
    document and its id counter are exactly as they were before it."""
    text, counter = robot.to_json(), robot.next_id
    error = raised(call)
    assert robot.to_json() == text
    assert robot.next_id == counter
    return error


def fnv1a_64(data: bytes) -> int:
    """The content hash of a mesh file's bytes."""
    value = 0xCBF29CE484222325
    for byte in data:
        value = ((value ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return value


def write_mesh(path, data=TETRA_STL):
    path.write_bytes(data)
    return path


class CallsBack:
    """An int-like object whose __index__ runs `action` first."""

    def __init__(self, action, value=1):
        self.action, self.value = action, value

    def __index__(self):
        self.action()
        return self.value


def f32(value):
    """The 32-bit float nearest `value`, widened back exactly."""
    return struct.unpack("f", struct.pack("f", value))[0]
