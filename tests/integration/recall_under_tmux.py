#!/usr/bin/env python3
"""Recalling a shortcut ("c3 +") leaves its line at the next prompt, editable,
and a typed line with a secret is kept nowhere.

The program runs at a real terminal inside a private tmux server: the line
is stored, recalled, extended by typing and run. Exits 77 (skipped) when tmux
is not installed.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIPPED = 77


class Pane:
    def __init__(self, socket, session):
        self.base = ["tmux", "-S", socket]
        self.session = session

    def run(self, *args):
        return subprocess.run(self.base + list(args), capture_output=True, text=True, check=False)

    def text(self):
        return self.run("capture-pane", "-p", "-t", self.session).stdout

    def keys(self, text, enter=True):
        self.run("send-keys", "-t", self.session, "-l", text)
        if enter:
            self.run("send-keys", "-t", self.session, "Enter")

    def wait_for(self, predicate, what):
        # Polls the screen; the limit only keeps a broken run from hanging.
        for _ in range(400):
            screen = self.text()
            if predicate(screen):
                return screen
            time.sleep(0.05)
        raise AssertionError(f"never saw {what}; screen:\n{self.text()}")


def last_line(screen):
    lines = [line for line in screen.splitlines() if line.strip()]
    return lines[-1].rstrip() if lines else ""


def main():
    binary = os.path.abspath(sys.argv[1])
    if shutil.which("tmux") is None:
        print("tmux is not installed")
        return SKIPPED
    home = tempfile.mkdtemp(prefix="corv-recall-home-")
    work = tempfile.mkdtemp(prefix="corv-recall-work-")
    sockets = tempfile.mkdtemp(prefix="corv-recall-tmux-")
    pane = Pane(os.path.join(sockets, "tmux.sock"), "recall")
    try:
        pane.run("new-session", "-d", "-s", "recall", "-x", "150", "-y", "40", "-c", work,
                 "env", f"CORVANTIS_HOME={home}", "NO_COLOR=1", "TERM=xterm", binary)
        pane.wait_for(lambda s: last_line(s) == "/>", "the prompt")
        pane.keys("c3 pwd")
        pane.wait_for(lambda s: "c3 : pwd" in s, "the stored shortcut")
        pane.wait_for(lambda s: last_line(s) == "/>", "the next prompt")
        pane.keys("c3 +")
        pane.wait_for(lambda s: last_line(s) == "/>pwd", "the recalled line at the prompt")
        # The recalled line is editable: typing goes on after it.
        pane.keys(" -x")
        screen = pane.wait_for(lambda s: "/>pwd -x\n" + work in s, "the edited line run")
        # A typed line with a secret is neither stored nor kept in the history.
        pane.keys("c2 saveauth AKIAEXAMPLEKEYID SECRETKEY0123456789")
        pane.wait_for(lambda s: "carries a secret" in s, "the refusal")
        pane.keys("q")
        for _ in range(400):  # the session ends with the program
            if pane.run("has-session", "-t", "recall").returncode != 0:
                break
            time.sleep(0.05)
        for folder, _, names in os.walk(home):
            for name in names:
                with open(os.path.join(folder, name), "rb") as stored:
                    if b"SECRETKEY0123456789" in stored.read():
                        raise AssertionError(f"the secret was written to {name}")
        print(screen)
        return 0
    except AssertionError as failure:
        print(failure)
        return 1
    finally:
        pane.run("kill-server")
        shutil.rmtree(home, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(sockets, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
