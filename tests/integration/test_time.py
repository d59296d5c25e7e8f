"""Deadlines and progress lines of the Python test scripts.

A deadline only keeps a broken run from hanging: every wait is for a
condition. CORVANTIS_TEST_TIME_FACTOR (a whole number, 1 by default; CTest
sets it from the build's setting) stretches the deadlines on a slow or busy
machine.
"""
import os
import sys
import time


def factor():
    text = os.environ.get("CORVANTIS_TEST_TIME_FACTOR", "1")
    return int(text) if text.isdigit() and int(text) > 0 else 1


def scaled(seconds):
    """The deadline of `seconds` on this machine."""
    return seconds * factor()


def step(text):
    """Prints the step the test is at, with the time: a run stopped by its
    time-out shows where it stood."""
    print(f"[{time.strftime('%H:%M:%S')}] {text}", flush=True)
    sys.stderr.flush()
