#!/usr/bin/env python3
"""Ctrl-C, SIGTERM and SIGHUP at a real terminal.

- Ctrl-C at the prompt drops the line being typed and shows a fresh prompt;
  the program goes on, and Ctrl-D still ends it.
- Ctrl-C during a command stops it as Esc does (its request is aborted), with
  or without an Esc watcher, and cuts a pause short; the program goes on. A
  multipart completion that gets no answer is given up after a short grace.
- SIGTERM during a command and SIGHUP at the prompt end the program the
  normal way: "Ended" printed, the last region saved, the usual exit status.
- Without a terminal (lines from a pipe) Ctrl-C shows a fresh prompt and
  SIGTERM ends the program the same normal way; a batch that SIGTERM stops
  in a command ends with the status of a failed batch.

Requests go to a local server that accepts connections and never answers,
so that a command stays busy until it is stopped. Exits 77 (skipped) when
tmux is not installed.
"""
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

from slow_s3_server import SlowS3Server
from test_time import scaled, step
from tmux_pane import SKIPPED, WAIT_SECONDS, Pane, last_line, tmux_missing


class SilentServer:
    """Accepts connections on loopback and never answers them."""

    def __init__(self):
        self.socket = socket.socket()
        self.socket.bind(("127.0.0.1", 0))
        self.socket.listen(16)
        self.port = self.socket.getsockname()[1]
        self.connections = []
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                connection, _ = self.socket.accept()
            except OSError:
                return
            self.connections.append(connection)

    def wait_for_request(self, seen):
        """Waits until more than `seen` connections came in."""
        deadline = time.monotonic() + scaled(WAIT_SECONDS)
        while time.monotonic() < deadline:
            if len(self.connections) > seen:
                return
            time.sleep(0.05)
        raise AssertionError("the command never reached the server")

    def close(self):
        self.socket.close()
        for connection in self.connections:
            connection.close()


def stored_last_region(home):
    for folder, _, names in os.walk(home):
        for name in names:
            with open(os.path.join(folder, name), "rb") as stored:
                match = re.search(rb"lastregion\s+(\S+)", stored.read())
            if match:
                return match.group(1).decode()
    return None


def ctrl_c_at_the_prompt(binary, home, work):
    pane = Pane("prompt", binary, home, work)
    try:
        pane.wait_for_prompt()
        pane.keys("pwd -typed-then-dropped", enter=False)
        pane.wait_for(lambda s: last_line(s) == "/>pwd -typed-then-dropped", "the typed line")
        pane.key("C-c")
        pane.wait_for(lambda s: "/>pwd -typed-then-dropped^C\n/>" in s, "a fresh prompt")
        pane.keys("pwd")
        pane.wait_for(lambda s: "/>pwd\n" + work in s, "the next line run")
        pane.wait_for_prompt()
        pane.key("C-d")
        status = pane.exit_status()
        screen = pane.text()
        assert "Invalid option" not in screen, f"the dropped line ran:\n{screen}"
        assert "    Ended : " in screen, f"no end line:\n{screen}"
        assert status == 0, f"exit status {status}"
        with open(os.path.join(home, "history"), encoding="utf-8") as history:
            assert "typed-then-dropped" not in history.read(), "the dropped line is in the history"
    finally:
        pane.close()


def ctrl_c_and_sigterm_during_commands(binary, home, work):
    server = SilentServer()
    setup = (f"setopt -endpoint:127.0.0.1:{server.port} -protocol:http -proxyserver:direct"
             " -region:eu-west-2")
    pane = Pane("command", binary, home, work, [setup])
    try:
        pane.wait_for_prompt()
        # mkbkt starts no Esc watcher; getbktinfo does.
        for number, command in enumerate(["mkbkt corv-hang", "getbktinfo corv-hang -acl -cors"]):
            pane.keys(command)
            server.wait_for_request(number)
            pane.key("C-c")
            screen = pane.wait_for_prompt()
            assert screen.count("corv-hang: com_err:42 - request aborted") == number + 1, screen
        assert "corv-hang : cors" not in pane.text(), "getbktinfo went on after Ctrl-C"
        pane.keys("pause 600")
        pane.wait_for(lambda s: "Pausing 600 seconds ..." in s, "the pause")
        pane.key("C-c")
        pane.wait_for_prompt()
        pane.keys("mkbkt corv-hang")
        server.wait_for_request(2)
        os.kill(pane.pid(), signal.SIGTERM)
        status = pane.exit_status()
        screen = pane.text()
        assert re.search(r"request aborted\n+    Ended : ", screen), f"no normal end:\n{screen}"
        assert status == 1, f"exit status {status}: the aborted command failed"
        assert stored_last_region(home) == "eu-west-2", "the last region was not saved"
    finally:
        pane.close()
        server.close()


def sighup_at_the_prompt(binary, home, work):
    pane = Pane("hangup", binary, home, work, ["setopt -endpoint:s3.eu-west-3.amazonaws.com"])
    try:
        pane.wait_for_prompt()
        os.kill(pane.pid(), signal.SIGHUP)
        status = pane.exit_status()
        assert "    Ended : " in pane.text(), f"no end line:\n{pane.text()}"
        assert status == 0, f"exit status {status}"
        assert stored_last_region(home) == "eu-west-3", "the last region was not saved"
    finally:
        pane.close()


def read_until(stream, ending):
    seen = b""
    while not seen.endswith(ending):
        byte = stream.read(1)
        if not byte:
            raise AssertionError(f"output ended before {ending!r}:\n{seen.decode()}")
        seen += byte
    return seen.decode()


def signals_without_a_terminal(binary, home, work):
    """Lines from a pipe: Ctrl-C shows a fresh prompt, SIGTERM ends normally."""
    env = dict(os.environ, CORVANTIS_HOME=home, NO_COLOR="1")
    program = subprocess.Popen([binary], cwd=work, env=env, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    # Only keeps a broken run from hanging: a killed program ends its output.
    limit = threading.Timer(scaled(120), program.kill)
    limit.start()
    try:
        read_until(program.stdout, b"\n/>")
        program.send_signal(signal.SIGINT)
        read_until(program.stdout, b"\n/>")
        program.stdin.write(b"pwd\n")
        program.stdin.flush()
        assert work in read_until(program.stdout, b"\n/>"), "the next line did not run"
        program.send_signal(signal.SIGTERM)
        rest, _ = program.communicate(timeout=scaled(WAIT_SECONDS))
        assert rest.decode().startswith("\n    Ended : "), f"no normal end: {rest!r}"
        assert program.returncode == 0, f"exit status {program.returncode}"
    finally:
        limit.cancel()
        if program.poll() is None:
            program.kill()
            program.wait()


def sigterm_during_a_queued_command(binary, home, work):
    """A batch (commands from the arguments) stopped by SIGTERM in a command
    that then fails ends with status 1, as any batch with a failed command."""
    server = SilentServer()
    env = dict(os.environ, CORVANTIS_HOME=home, NO_COLOR="1")
    setup = (f"setopt -endpoint:127.0.0.1:{server.port} -protocol:http -proxyserver:direct"
             " -region:eu-west-2")
    program = subprocess.Popen([binary, "-exit", setup, "mkbkt corv-hang"], cwd=work, env=env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
    limit = threading.Timer(scaled(120), program.kill)
    limit.start()
    try:
        server.wait_for_request(0)
        program.send_signal(signal.SIGTERM)
        output, _ = program.communicate(timeout=scaled(WAIT_SECONDS))
        assert b"request aborted" in output, output.decode()
        assert program.returncode == 1, f"exit status {program.returncode}"
    finally:
        limit.cancel()
        if program.poll() is None:
            program.kill()
            program.wait()
        server.close()


def ctrl_c_during_a_stalled_completion(binary, home, work):
    """Ctrl-C while a multipart completion gets no answer ends the put after a
    short grace, not after the request time-out."""
    # A multipart completion that is never answered (held until the server closes).
    server = SlowS3Server("b", [], r"^POST .*\?uploadId=")
    with open(os.path.join(work, "file.bin"), "wb") as data:
        data.write(b"x" * 1000)
    env = dict(os.environ, CORVANTIS_HOME=home, NO_COLOR="1")
    setup = (f"setopt -endpoint:127.0.0.1:{server.port} -protocol:http -proxyserver:direct "
             "-usepathstyle:on -timeout:600 -retry:0")
    program = subprocess.Popen(
        [binary, "-exit", "saveauth AKIDSTALL SECRETSTALL", setup, "put file.bin b/ -mul"],
        cwd=work, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
        stderr=subprocess.STDOUT, preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
    limit = threading.Timer(scaled(240), program.kill)
    limit.start()
    try:
        server.wait_for_slow(1, scaled(WAIT_SECONDS))
        program.send_signal(signal.SIGINT)
        try:
            # Far below the request time-out of 600 s.
            output, _ = program.communicate(timeout=scaled(WAIT_SECONDS))
        except subprocess.TimeoutExpired as waited:
            raise AssertionError("the put still waits for the completion after Ctrl-C") from waited
        text = output.decode()
        assert "Error finalizing upload for file : file.bin" in text, text
        assert program.returncode == 1, f"exit status {program.returncode}"
    finally:
        limit.cancel()
        if program.poll() is None:
            program.kill()
            program.wait()
        server.close()


def main():
    binary = os.path.abspath(sys.argv[1])
    if tmux_missing():
        print("tmux is not installed")
        return SKIPPED
    failed = 0
    for check in (ctrl_c_at_the_prompt, ctrl_c_and_sigterm_during_commands, sighup_at_the_prompt,
                  signals_without_a_terminal, sigterm_during_a_queued_command,
                  ctrl_c_during_a_stalled_completion):
        home = tempfile.mkdtemp(prefix="corv-signal-home-")
        work = tempfile.mkdtemp(prefix="corv-signal-work-")
        try:
            step(check.__name__)
            check(binary, home, work)
            print(f"ok   {check.__name__}")
        except AssertionError as failure:
            failed += 1
            print(f"FAIL {check.__name__}\n{failure}")
        finally:
            shutil.rmtree(home, ignore_errors=True)
            shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
