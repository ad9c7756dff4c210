"""A Robot shared between threads: a call that fails gives the document back
before its exception is built (which runs Python code, so other threads run
meanwhile), and calls in other threads never see it held for nothing."""

import threading

import pytest
from kalder import Robot, errors


def run_beside(background, foreground, rounds):
    """Runs `background` in a loop on another thread while `foreground` runs
    `rounds` times here; returns the exceptions the background loop met."""
    stop = threading.Event()
    met = []

    def loop():
        while not stop.is_set():
            try:
                background()
            except Exception as error:  # noqa: BLE001 - every failure is the finding
                met.append(error)

    thread = threading.Thread(target=loop)
    thread.start()
    try:
        for _ in range(rounds):
            foreground()
    finally:
        stop.set()
        thread.join()
    return met


def refused(call, kind):
    def run():
        with pytest.raises(kind):
            call()
    return run


def test_refused_edits_leave_readers_in_other_threads_alone(switch_interval):
    switch_interval(1e-6)
    robot = Robot("arm")
    met = run_beside(robot.links, refused(lambda: robot.rename_link(0, "not valid"), errors.InvalidDocument), 3000)
    assert met == []
    assert robot.links()[0]["name"] == "base_link"


def test_failed_saves_leave_editors_in_other_threads_alone(switch_interval, tmp_path):
    switch_interval(1e-6)
    robot = Robot("arm")
    names = iter(range(10**9))
    # A str path: a path object's __fspath__ would run Python code while the
    # arguments are converted, when the document is held by design.
    met = run_beside(lambda: robot.rename_link(0, f"base_{next(names)}"),
                     refused(lambda: robot.save(str(tmp_path)), errors.FileError), 3000)
    assert met == []
