"""Times the Python API on a 1,000-link chain.

Run after installing the package:  python3 bench/bench_python.py
Prints each operation's time and from_json against json.loads of the same
text, measured in the same run (a ratio, not an absolute figure).
"""

import json
import tempfile
import time
from pathlib import Path

import kalder
from joints import revolute_joint
from timing import best_of

LINKS = 1000


def main() -> None:
    robot = kalder.Robot("chain")
    start = time.perf_counter()
    parent = robot.root
    for i in range(LINKS):
        parent = robot.add_link(f"link{i}", parent, revolute_joint(f"j{i}", [0.0, 0.0, 1.0]))
    build = time.perf_counter() - start

    q = {jid: 0.1 for jid in robot.joints()}
    text = robot.to_json()
    work = Path(tempfile.mkdtemp(prefix="kalder-bench-"))
    path = work / "chain.kalder"
    robot.save(path)
    last = robot.link(f"link{LINKS - 1}")

    rows = [
        (f"add_link x{LINKS} (chain build)", build),
        ("fk", best_of(lambda: robot.fk(q))),
        ("to_json", best_of(robot.to_json)),
        ("from_json", best_of(lambda: kalder.Robot.from_json(text))),
        ("json.loads (same text)", best_of(lambda: json.loads(text))),
        ("save", best_of(lambda: robot.save(path))),
        ("load", best_of(lambda: kalder.Robot.load(path))),
        ("one edit (rename_link)", best_of(lambda: robot.rename_link(last, "renamed"))),
    ]
    print(f"{LINKS}-link chain, JSON text {len(text) / 1e6:.2f} MB")
    for name, seconds in rows:
        print(f"  {name:<32} {seconds * 1e3:9.2f} ms")
    ratio = rows[3][1] / rows[4][1]
    print(f"from_json / json.loads: {ratio:.2f} (from_json also validates and builds the document)")


if __name__ == "__main__":
    main()
