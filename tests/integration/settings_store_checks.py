#!/usr/bin/env python3
"""Runs the real program against settings stores that are large, shared by two
programs at once, read-only or private, and checks that nothing stored is
lost, rewritten for nothing, or reported as saved when it was not.

Usage: settings_store_checks.py PROGRAM
Where the checks run as root, the read-only cases run the program as the
user "nobody" (setpriv), since root may write anywhere.
"""
import os
import pwd
import shutil
import stat
import subprocess
import sys
import tempfile

from test_time import scaled, step

HEADER = "# Corvantis settings (type, name, value; edit with care)\n"
FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)


def run(program, home, *commands, user=None, timeout=120):
    timeout = scaled(timeout)
    env = {"PATH": "/usr/bin:/bin", "CORVANTIS_HOME": home, "NO_COLOR": "1", "TZ": "UTC"}
    argv = [program, "-exit", *commands]
    if user is not None:
        argv = ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}",
                "--clear-groups", "--"] + argv
    return subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=timeout, cwd="/")


def stored_values(home, key="setopt"):
    values = {}
    with open(os.path.join(home, key), encoding="utf-8") as handle:
        for line in handle:
            if line.startswith("#") or not line.strip():
                continue
            fields = line.rstrip("\n").split("\t")
            values[fields[1]] = fields[2] if len(fields) > 2 else ""
    return values


def file_states(home):
    """Name -> (inode, size, modification time) of every file in the folder."""
    states = {}
    for name in os.listdir(home):
        info = os.stat(os.path.join(home, name))
        states[name] = (info.st_ino, info.st_size, info.st_mtime_ns)
    return states


def twenty_thousand_values(program, root):
    """A store of 20 000 values is read, never rewritten by a start, and keeps
    every value when one option is saved."""
    home = os.path.join(root, "large")
    os.mkdir(home, 0o700)
    with open(os.path.join(home, "setopt"), "w", encoding="utf-8") as handle:
        handle.write(HEADER + "dword\tretry\t7\nsz\tlastregion\tus-east-1\n")
        for i in range(20000):
            handle.write(f"sz\tvalue{i}\ttext {i}\n")
    before = file_states(home)["setopt"]
    result = run(program, home, "showopt -retry")
    check(result.returncode == 0, f"large store: showopt failed: {result.stderr}")
    check(" Number of retries on network error (-retry) : 7" in result.stdout,
          "large store: the stored retry was not read")
    check(file_states(home)["setopt"] == before, "large store: a start rewrote the file")
    result = run(program, home, "setopt -retry:2")
    values = stored_values(home)
    check(result.returncode == 0 and values.get("retry") == "2",
          f"large store: setopt did not save: {result.stderr}")
    check(len([name for name in values if name.startswith("value")]) == 20000,
          "large store: values were lost by a save")


def concurrent_programs(program, root):
    """Two programs saving different options 100 times each, at the same time:
    both last values are stored."""
    home = os.path.join(root, "shared")
    os.mkdir(home, 0o700)
    for round_number in range(3):
        first = [f"setopt -retry:{i}" for i in range(1, 101)]
        second = [f"setopt -timeout:{i}" for i in range(1, 101)]
        env = {"PATH": "/usr/bin:/bin", "CORVANTIS_HOME": home, "NO_COLOR": "1"}
        procs = [subprocess.Popen([program, "-exit", *commands], env=env,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, text=True)
                 for commands in (first, second)]
        errors = [proc.communicate(timeout=scaled(300))[1] for proc in procs]
        check(all(proc.returncode == 0 for proc in procs),
              f"concurrent round {round_number}: a program failed: {errors}")
        values = stored_values(home)
        check(values.get("retry") == "100" and values.get("timeout") == "100",
              f"concurrent round {round_number}: lost a change: retry={values.get('retry')} "
              f"timeout={values.get('timeout')}")
        run(program, home, "setopt -reset")


def store_owned_by(home, user, folder_mode, file_mode):
    """Gives the folder and its files to the user (None: the one running) with
    the modes."""
    for path in [os.path.join(home, name) for name in os.listdir(home)] + [home]:
        if user is not None:
            os.chown(path, user.pw_uid, user.pw_gid)
        os.chmod(path, folder_mode if path == home else file_mode)


def read_only_store(program, root, user):
    """A store that can be read but not written is read; every save fails with
    its reason and status 1; nothing is changed."""
    home = os.path.join(root, "readonly")
    os.mkdir(home, 0o700)
    with open(os.path.join(home, "setopt"), "w", encoding="utf-8") as handle:
        handle.write(HEADER + "dword\tretry\t7\n")
    with open(os.path.join(home, "mem"), "w", encoding="utf-8") as handle:
        handle.write(HEADER + "sz\tc1\tpwd\n")
    with open(os.path.join(home, "auth"), "w", encoding="utf-8") as handle:
        handle.write(HEADER + "sz\twork_AKI\t1\nsz\twork_SAK\t1\n")
    store_owned_by(home, user, 0o500, 0o400)
    before = file_states(home)
    result = run(program, home, "showopt -retry", "c1", user=user)
    check(result.returncode == 0, f"read-only store: reading failed: {result.stderr}")
    check(" Number of retries on network error (-retry) : 7" in result.stdout,
          f"read-only store: the stored retry was not read: {result.stdout}")
    check("\npwd\n/\n" in result.stdout, f"read-only store: the shortcut did not run: {result.stdout}")
    for command, line in (("setopt -retry:4", None),
                          ("c2 pwd", None),
                          ("saveauth AKIAEXAMPLE SECRETEXAMPLE work", "Error saving S3 authorization."),
                          ("rmauth work", "Failed removing S3 authorization named work.")):
        result = run(program, home, command, user=user)
        check(result.returncode == 1, f"read-only store: '{command}' ended with "
              f"{result.returncode}")
        check("ERROR: The settings could not be saved (" in result.stderr,
              f"read-only store: '{command}' did not say why: {result.stderr!r}")
        if line is not None:
            check(line in result.stdout, f"read-only store: '{command}' lacks {line!r}")
    check(file_states(home) == before, "read-only store: a file was changed")
    check(stat.S_IMODE(os.stat(home).st_mode) == 0o500, "read-only store: the folder mode changed")


def folder_modes(program, root, user):
    """An existing folder keeps its mode (0500 stays 0500, 0755 stays 0755 and
    is pointed out once); a missing one is made 0700."""
    home = os.path.join(root, "mode0500")
    os.mkdir(home, 0o700)
    with open(os.path.join(home, "setopt"), "w", encoding="utf-8") as handle:
        handle.write(HEADER + "dword\tretry\t7\n")
    store_owned_by(home, user, 0o500, 0o600)
    result = run(program, home, "showopt -retry", "setopt -retry:3", user=user)
    check(stat.S_IMODE(os.stat(home).st_mode) == 0o500,
          f"0500 folder: its mode became {oct(stat.S_IMODE(os.stat(home).st_mode))}")
    check(result.returncode == 1 and "ERROR: The settings could not be saved (" in result.stderr,
          f"0500 folder: the save did not fail visibly: {result.returncode} {result.stderr!r}")

    home = os.path.join(root, "mode0755")
    os.mkdir(home)
    os.chmod(home, 0o755)
    result = run(program, home, "setopt -retry:5", "setopt -timeout:9", "showopt")
    check(stat.S_IMODE(os.stat(home).st_mode) == 0o755, "0755 folder: its mode was changed")
    warning = (f"WARNING: Other users can access the settings folder {home} (mode 755). "
               "\"chmod 700\" makes it private.\n")
    check(result.stderr == warning, f"0755 folder: expected one warning, got {result.stderr!r}")

    home = os.path.join(root, "made", "here")
    run(program, home, "setopt -retry:5")
    check(stat.S_IMODE(os.stat(home).st_mode) == 0o700, "a new settings folder is not 0700")


def no_writes_without_changes(program, root):
    """Once the store exists, a start and exit (and loading credentials and
    options that are already stored) write nothing."""
    home = os.path.join(root, "quiet")
    result = run(program, home, "setopt -retry:5", "saveauth AKIAEXAMPLE SECRETEXAMPLE work",
                 "c1 pwd")
    check(result.returncode == 0, f"quiet store: setting up failed: {result.stderr}")
    before = file_states(home)
    for commands in ((), ("showopt", "cshow", "showauth <all>"), ("setopt -retry:5",)):
        run(program, home, *commands)
        after = file_states(home)
        changed = sorted(name for name in set(before) | set(after)
                         if before.get(name) != after.get(name))
        check(not changed, f"quiet store: {commands or 'a start and exit'} changed {changed}")


def main():
    program = os.path.abspath(sys.argv[1])
    root = tempfile.mkdtemp(prefix="corv-store-")
    # Reachable for the other user of the read-only cases.
    os.chmod(root, 0o755)
    user = pwd.getpwnam("nobody") if os.geteuid() == 0 else None
    try:
        step("twenty thousand values")
        twenty_thousand_values(program, root)
        step("concurrent programs")
        concurrent_programs(program, root)
        if user is None or shutil.which("setpriv"):
            step("a read-only store")
            read_only_store(program, root, user)
            step("folder modes")
            folder_modes(program, root, user)
        else:
            print("skipped the read-only cases: setpriv is missing")
        step("no writes without changes")
        no_writes_without_changes(program, root)
    finally:
        for folder, _, _ in os.walk(root):
            os.chmod(folder, 0o700)
        shutil.rmtree(root, ignore_errors=True)
    for failure in FAILURES:
        print("FAIL", failure)
    print("all checks passed" if not FAILURES else f"{len(FAILURES)} checks failed")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
