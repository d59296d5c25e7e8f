#!/usr/bin/env python3
"""Watches the processes of a put with local encryption.

    encryption_watch.py sample -- PROGRAM ARGS...
        Runs the program and reads every process's argument list and
        environment until it ends. The password comes on standard input (so
        that it is in no argument list of ours). Fails when any other process
        showed it, or when no encryption program was ever seen running.

    encryption_watch.py kill-mid-encryption TEMP_FOLDER -- PROGRAM ARGS...
        Runs the program until its encryption program has written part of its
        output in TEMP_FOLDER, stops the encryption program there, kills the
        program with SIGKILL and fails unless the encryption program then
        ends too. Prints the pid of the encryption program.

Waits are for conditions, bounded only by a generous deadline against a hang.
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

from test_time import scaled

DEADLINE_SECONDS = scaled(240)


def processes():
    for name in os.listdir("/proc"):
        if name.isdigit():
            yield int(name)


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return b""


def parent_and_state(pid):
    """(parent pid, state letter), or None when the process is gone."""
    text = read(f"/proc/{pid}/stat").decode(errors="replace")
    end = text.rfind(")")
    if end < 0:
        return None
    fields = text[end + 2:].split()
    return int(fields[1]), fields[0]


def children(pid):
    found = []
    for other in processes():
        info = parent_and_state(other)
        if info and info[0] == pid:
            found.append(other)
    return found


def is_encryption_program(pid):
    argv = read(f"/proc/{pid}/cmdline").split(b"\0")
    return bool(argv) and os.path.basename(argv[0]) in (b"7z", b"7za", b"7zz", b"7zr")


class Program:
    """The program under watch, its output kept in a file (a pipe nobody
    reads while the watch runs could block it)."""

    def __init__(self, command):
        self.output = tempfile.TemporaryFile()
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=self.output,
                                        stderr=subprocess.STDOUT)
        self.pid = self.process.pid

    def poll(self):
        return self.process.poll()

    def text(self):
        self.output.seek(0)
        return self.output.read().decode(errors="replace")

    def kill(self):
        self.process.kill()
        self.process.wait()


def sample(command):
    password = sys.stdin.read().strip().encode()
    if not password:
        sys.exit("sample: no password on standard input")
    me = os.getpid()
    program = Program(command)
    seen_encrypting = 0
    while program.poll() is None:
        for pid in processes():
            if pid == me:
                continue
            for part in ("cmdline", "environ"):
                if password in read(f"/proc/{pid}/{part}"):
                    program.kill()
                    sys.exit(f"the password is in /proc/{pid}/{part}: "
                             f"{read(f'/proc/{pid}/cmdline')!r}")
            if is_encryption_program(pid):
                seen_encrypting += 1
    if program.poll() != 0:
        sys.exit(f"the program ended with {program.poll()}:\n{program.text()}")
    if seen_encrypting == 0:
        sys.exit("no encryption program was seen running")
    print(f"password never seen; the encryption program seen {seen_encrypting} times")


def partial_output_in(folder):
    for root, _, files in os.walk(folder):
        for name in files:
            if name.endswith(".enc") and os.path.getsize(os.path.join(root, name)) > 0:
                return True
    return False


def kill_mid_encryption(folder, command):
    program = Program(command)
    deadline = time.monotonic() + DEADLINE_SECONDS
    child = None
    while child is None:
        if program.poll() is not None or time.monotonic() > deadline:
            program.kill()
            sys.exit("the encryption never started:\n" + program.text())
        running = [pid for pid in children(program.pid) if is_encryption_program(pid)]
        if running and partial_output_in(folder):
            child = running[0]
        else:
            time.sleep(0.01)
    try:
        os.kill(child, signal.SIGSTOP)  # held mid-encryption
    except ProcessLookupError:
        program.kill()
        sys.exit("the encryption program ended before it could be held")
    program.kill()
    while True:
        info = parent_and_state(child)
        if info is None or info[1] in ("Z", "X"):
            break
        if time.monotonic() > deadline:
            os.kill(child, signal.SIGKILL)
            sys.exit(f"the encryption program {child} outlived the program")
        time.sleep(0.01)
    print(child)


def main():
    args = sys.argv[1:]
    if "--" not in args:
        sys.exit(__doc__)
    split = args.index("--")
    options, command = args[:split], args[split + 1:]
    if options == ["sample"]:
        sample(command)
    elif len(options) == 2 and options[0] == "kill-mid-encryption":
        kill_mid_encryption(options[1], command)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
