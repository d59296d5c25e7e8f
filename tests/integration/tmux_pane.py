"""The program at a real terminal: a pane of a private tmux server.

Shared by the tests that need a terminal (line editing, shortcut recall,
Ctrl-C and signals). A test skips (exit code 77) when tmux is missing.

The program runs under this file as a small recorder (see record_exit): tmux
does not always notice at once that a pane's process has ended, so the
recorder writes the program's process id and exit status to files.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from test_time import scaled

SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)

SKIPPED = 77

# How long a wait for the screen or the program may take before the run is
# taken as broken (times the time factor).
WAIT_SECONDS = 60


def tmux_missing():
    return shutil.which("tmux") is None


def last_line(screen):
    lines = [line for line in screen.splitlines() if line.strip()]
    return lines[-1].rstrip() if lines else ""


class Pane:
    """One program in a tmux pane that stays after the program ends, so that
    its last screen and exit status can be read."""

    def __init__(self, name, binary, home, work, args=()):
        self.sockets = tempfile.mkdtemp(prefix="corv-tmux-")
        self.base = ["tmux", "-S", os.path.join(self.sockets, "tmux.sock")]
        self.session = name
        self.status_file = os.path.join(self.sockets, "status")
        self.run("new-session", "-d", "-s", name, "-x", "150", "-y", "40", "-c", work,
                 "env", f"CORVANTIS_HOME={home}", "NO_COLOR=1", "TERM=xterm",
                 sys.executable, os.path.abspath(__file__), self.status_file, binary, *args,
                 ";", "set-option", "-t", name, "remain-on-exit", "on")

    def run(self, *args):
        return subprocess.run(self.base + list(args), capture_output=True, text=True, check=False)

    def close(self):
        self.run("kill-server")
        shutil.rmtree(self.sockets, ignore_errors=True)

    def text(self):
        return self.run("capture-pane", "-p", "-t", self.session).stdout

    def history(self):
        """The screen with the lines that scrolled off it above; a line that
        the pane's width wrapped comes whole."""
        return self.run("capture-pane", "-p", "-J", "-S", "-", "-t", self.session).stdout

    def keys(self, text, enter=True):
        self.run("send-keys", "-t", self.session, "-l", text)
        if enter:
            self.run("send-keys", "-t", self.session, "Enter")

    def key(self, name):
        """A named key, as tmux spells it: "C-c", "C-d", "Escape"."""
        self.run("send-keys", "-t", self.session, name)

    def value(self, name):
        return self.run("display-message", "-p", "-t", self.session, "#{" + name + "}").stdout.strip()

    def pid(self):
        """The program's process id."""
        deadline = time.monotonic() + scaled(WAIT_SECONDS)
        while time.monotonic() < deadline:
            try:
                with open(self.status_file + ".pid", encoding="ascii") as recorded:
                    return int(recorded.read())
            except (OSError, ValueError):
                time.sleep(0.05)
        raise AssertionError("the program never started")

    def wait_for(self, predicate, what):
        # Polls the screen; the limit only keeps a broken run from hanging.
        deadline = time.monotonic() + scaled(WAIT_SECONDS)
        while time.monotonic() < deadline:
            screen = self.text()
            if predicate(screen):
                return screen
            time.sleep(0.05)
        raise AssertionError(f"never saw {what}; screen:\n{self.text()}")

    def wait_for_prompt(self, prompt="/>"):
        return self.wait_for(lambda s: last_line(s) == prompt, f"the prompt {prompt!r}")

    def exit_status(self):
        """The program's exit status once it has ended."""
        deadline = time.monotonic() + scaled(WAIT_SECONDS)
        while time.monotonic() < deadline:
            try:
                with open(self.status_file, encoding="ascii") as recorded:
                    return int(recorded.read())
            except (OSError, ValueError):
                time.sleep(0.05)
        raise AssertionError(f"the program never ended; screen:\n{self.text()}")


def files_holding(home, text):
    """Names of the files under the folder that hold the bytes of text."""
    found = []
    for folder, _, names in os.walk(home):
        for name in names:
            with open(os.path.join(folder, name), "rb") as stored:
                if text.encode() in stored.read():
                    found.append(name)
    return found


def record_exit(status_file, command):
    """Runs the command with the default signal actions while ignoring the
    terminal's signals itself, so that Ctrl-C reaches only the program; writes
    the program's process id, then its exit status."""
    for number in SIGNALS:
        signal.signal(number, signal.SIG_IGN)

    def default_signals():
        for number in SIGNALS:
            signal.signal(number, signal.SIG_DFL)

    def write(path, value):
        with open(path + ".tmp", "w", encoding="ascii") as recorded:
            recorded.write(str(value))
        os.rename(path + ".tmp", path)

    program = subprocess.Popen(command, preexec_fn=default_signals)
    write(status_file + ".pid", program.pid)
    write(status_file, program.wait())


if __name__ == "__main__":
    record_exit(sys.argv[1], sys.argv[2:])
