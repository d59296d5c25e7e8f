#!/usr/bin/env python3
"""Recalling a shortcut ("c3 +") leaves its line at the next prompt, editable,
and a typed line with a secret (saveauth keys, a proxy login) is kept nowhere
and never printed back. A history file that is a pipe neither blocks the
prompt nor is written to.

The program runs at a real terminal inside a private tmux server: the line
is stored, recalled, extended by typing and run. Exits 77 (skipped) when tmux
is not installed.
"""
import os
import shutil
import sys
import tempfile

from tmux_pane import SKIPPED, Pane, files_holding, last_line, tmux_missing


def check_pipe_history(binary):
    home = tempfile.mkdtemp(prefix="corv-recall-fifo-")
    work = tempfile.mkdtemp(prefix="corv-recall-work-")
    os.mkfifo(os.path.join(home, "history"))
    pane = Pane("recall-fifo", binary, home, work)
    try:
        pane.wait_for(lambda s: "WARNING: The history file " + home + "/history cannot be used"
                      " (not a regular file)." in s, "the warning")
        pane.wait_for_prompt()
        pane.keys("pwd")
        pane.wait_for(lambda s: "/>pwd\n" + work in s, "the command run")
        pane.wait_for_prompt()
        pane.keys("q")
        pane.exit_status()
    finally:
        pane.close()
        shutil.rmtree(home, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)


def main():
    binary = os.path.abspath(sys.argv[1])
    if tmux_missing():
        print("tmux is not installed")
        return SKIPPED
    home = tempfile.mkdtemp(prefix="corv-recall-home-")
    work = tempfile.mkdtemp(prefix="corv-recall-work-")
    pane = Pane("recall", binary, home, work)
    try:
        pane.wait_for_prompt()
        pane.keys("c3 pwd")
        pane.wait_for(lambda s: "c3 : pwd" in s, "the stored shortcut")
        pane.wait_for_prompt()
        pane.keys("c3 +")
        pane.wait_for(lambda s: last_line(s) == "/>pwd", "the recalled line at the prompt")
        # The recalled line is editable: typing goes on after it.
        pane.keys(" -x")
        screen = pane.wait_for(lambda s: "/>pwd -x\n" + work in s, "the edited line run")
        # A typed line with a secret is neither stored nor kept in the history.
        pane.keys("c2 saveauth AKIAEXAMPLEKEYID SECRETKEY0123456789")
        pane.wait_for(lambda s: "carries a secret" in s, "the refusal")
        pane.wait_for_prompt()
        pane.keys("setopt -proxyserver:http://bob:TypedPa55@10.0.0.9:8080")
        pane.wait_for(lambda s: "(-proxyserver) : http://***@10.0.0.9:8080" in s, "the masked proxy")
        pane.wait_for_prompt()
        pane.keys("c4 setopt -proxyserver:http://bob:TypedPa55@10.0.0.9:8080")
        pane.wait_for(lambda s: s.count("carries a secret") == 2, "the second refusal")
        pane.wait_for_prompt()
        pane.keys("q")
        pane.exit_status()
        # Only the two typed lines themselves show the password.
        if pane.text().count("TypedPa55") != 2:
            raise AssertionError(f"the proxy password was printed:\n{pane.text()}")
        for secret in ("SECRETKEY0123456789", "TypedPa55"):
            stored = files_holding(home, secret)
            if stored:
                raise AssertionError(f"the secret {secret} was written to {stored}")
        check_pipe_history(binary)
        print(screen)
        return 0
    except AssertionError as failure:
        print(failure)
        return 1
    finally:
        pane.close()
        shutil.rmtree(home, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
