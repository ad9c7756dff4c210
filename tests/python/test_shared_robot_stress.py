"""One Robot shared by several threads that query, weigh, export and edit it
at once.

Every argument below hands control back to the interpreter while the call
converts it (an id's __index__, a number's __float__, a path's __fspath__,
a generator of components), so the other threads run while a call holds the document. Each
call must then either finish or be refused by the borrow flag alone, and at
the end the document must be valid and hold exactly what the finished edits
made of it.
"""

import random
import threading
import time

from conftest import joint, write_mesh

from kalder import Robot

THREADS = 6
CALLS_PER_THREAD = 150
# An edit refused because another call holds the document; a query refused
# because an edit holds it.
EDIT_REFUSAL = "Already borrowed"
QUERY_REFUSAL = "Already mutably borrowed"


def let_others_run():
    time.sleep(0)


class SlowId:
    def __init__(self, value):
        self.value = value

    def __index__(self):
        let_others_run()
        return self.value


class SlowFloat:
    def __init__(self, value):
        self.value = value

    def __float__(self):
        let_others_run()
        return float(self.value)


class SlowPath:
    def __init__(self, path):
        self.path = path

    def __fspath__(self):
        let_others_run()
        return str(self.path)


def slowly(values):
    for value in values:
        let_others_run()
        yield value


def slow_pose(x):
    return {"t": slowly([x, 0.0, 0.0]), "r": slowly([0.0, 0.0, 0.0, 1.0])}


class Worker:
    """The calls of one thread. Its edits touch only its own link, joint,
    geoms and material, so no edit is refused for what another thread did."""

    def __init__(self, robot, number, mesh_path, mesh, folder):
        self.robot, self.number, self.mesh, self.folder = robot, number, mesh, folder
        self.link = robot.add_link(
            f"t{number}", 0, joint(f"tj{number}", "Revolute"), mesh=mesh_path, material="steel"
        )
        self.joint = robot.parent_joint(self.link)
        self.name = f"t{number}"
        self.pose_x = 0.0
        self.upper = 1.0
        self.density = None
        [self.first_geom] = [geom["id"] for geom in robot.links()[self.link]["visuals"]]
        self.geoms = {self.first_geom}
        self.children = set()
        self.outcomes = {"done": 0, "refused": 0}
        self.faults = []

    # ---- queries (shared borrow)
    def query_subtree(self, i):
        assert self.link in self.robot.subtree(SlowId(self.link))

    def query_parent_joint(self, i):
        assert self.robot.parent_joint(SlowId(self.link)) == self.joint

    def query_fk(self, i):
        assert self.link in self.robot.fk({SlowId(self.joint): SlowFloat(0.25)})

    def query_origin_for_world(self, i):
        self.robot.origin_for_world(SlowId(self.link), slow_pose(1.0))

    def query_inertial(self, i):
        mass = self.robot.inertial(SlowId(self.link))[0]
        assert mass > 0

    def query_export(self, i):
        assert self.robot.export(SlowPath(self.folder / str(i)), fk_samples=True)

    def query_whole_document(self, i):
        choice = i % 4
        if choice == 0:
            assert 0 in self.robot.links()
        elif choice == 1:
            assert self.robot.validate() == []
        elif choice == 2:
            assert self.robot.copy().validate() == []
        else:
            assert '"schema_version": 1' in self.robot.to_json()

    # ---- edits (exclusive borrow) of this thread's own records
    def edit_rename(self, i):
        name = f"t{self.number}_{i}"
        self.robot.rename_link(SlowId(self.link), name)
        self.name = name

    def edit_geom_pose(self, i):
        self.robot.set_geom_pose(self.link, SlowId(self.first_geom), slow_pose(float(i)))
        self.pose_x = float(i)

    def edit_joint(self, i):
        upper = 1.0 + i
        value = joint(f"tj{self.number}", "Revolute")
        value["limits"] = {"lower": -1.0, "upper": upper, "effort": 10.0, "velocity": 1.0}
        value["axis"] = slowly([0.0, 0.0, 1.0])
        self.robot.set_joint(SlowId(self.joint), value)
        self.upper = upper

    def edit_material(self, i):
        density = 1000.0 + i
        self.robot.upsert_material(f"m{self.number}", {"density": density, "color": slowly([1, 0, 0, 1])})
        self.density = density

    def edit_children(self, i):
        if self.children and i % 2:
            child = max(self.children)
            self.robot.remove_link(SlowId(child))
            self.children.discard(child)
        else:
            name = f"c{self.number}_{i}"
            child = self.robot.add_link(name, SlowId(self.link), joint(f"cj{self.number}_{i}"), material="steel")
            self.children.add(child)

    def edit_geoms(self, i):
        if len(self.geoms) > 1 and i % 2:
            geom = max(self.geoms)  # never the first one
            self.robot.remove_geom(self.link, SlowId(geom))
            self.geoms.discard(geom)
        else:
            self.geoms.add(self.robot.add_geom(SlowId(self.link), self.mesh, pose=slow_pose(0.5)))

    def calls(self):
        """Every query and edit above whose method the class has."""
        names = [name for name in sorted(dir(self)) if name.startswith(("query_", "edit_"))]
        missing = {"query_inertial": "inertial", "query_export": "export"}
        return [getattr(self, name) for name in names if hasattr(Robot, missing.get(name, "copy"))]

    def run(self, start):
        calls = self.calls()
        order = random.Random(self.number)
        start.wait()
        for i in range(CALLS_PER_THREAD):
            call = order.choice(calls)
            try:
                call(i)
                self.outcomes["done"] += 1
            except RuntimeError as error:
                expected = EDIT_REFUSAL if call.__name__.startswith("edit_") else QUERY_REFUSAL
                if str(error) == expected:
                    self.outcomes["refused"] += 1
                else:
                    self.faults.append(f"{call.__name__}: RuntimeError {error}")
            except BaseException as error:  # noqa: B036 - a PanicException must be seen too
                self.faults.append(f"{call.__name__}: {type(error).__name__} {error}")


def test_threads_sharing_one_robot_get_a_result_or_a_borrow_refusal(tmp_path, switch_interval):
    switch_interval(1e-5)
    robot = Robot("shared")
    robot.set_link_material(0, "steel")  # every link can be weighed
    mesh_path = write_mesh(tmp_path / "part.stl")
    mesh = robot.add_asset(mesh_path)
    workers = [Worker(robot, number, mesh_path, mesh, tmp_path / f"export{number}") for number in range(THREADS)]
    start = threading.Barrier(THREADS)
    threads = [threading.Thread(target=worker.run, args=(start,)) for worker in workers]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()

    assert [fault for worker in workers for fault in worker.faults] == []
    done = sum(worker.outcomes["done"] for worker in workers)
    refused = sum(worker.outcomes["refused"] for worker in workers)
    assert done + refused == THREADS * CALLS_PER_THREAD
    assert done > 0 and refused > 0, "the threads never met at the document"

    # Valid, readable back, and free again for an edit.
    assert robot.validate() == []
    text = robot.to_json()
    assert Robot.from_json(text).to_json() == text
    robot.name = "after"

    links, joints, materials = robot.links(), robot.joints(), robot.materials()
    for worker in workers:
        link = links[worker.link]
        assert link["name"] == worker.name
        assert {geom["id"] for geom in link["visuals"]} == worker.geoms
        first = next(geom for geom in link["visuals"] if geom["id"] == worker.first_geom)
        assert first["pose"]["t"] == [worker.pose_x, 0.0, 0.0]
        assert joints[worker.joint]["limits"]["upper"] == worker.upper
        assert set(robot.child_joints(worker.link)) == {robot.parent_joint(child) for child in worker.children}
        if worker.density is not None:
            assert materials[f"m{worker.number}"]["density"] == worker.density
