#!/usr/bin/env python3
"""The confirmation of del at a real terminal, on the test S3 server.

- The question shows on the terminal before the program waits for its key
  (it has no line end of its own).
- Only a lower-case "y" goes on: "Y" and "x" ask again, "n" and Esc cancel
  with nothing deleted, "y" deletes.
- With the output sent to a file (-tofile) the question still shows on the
  terminal, and the file holds it too.

Objects are made and checked with s3cmd. Needs the CORVANTIS_TEST_S3_*
variables; exits 77 (skipped) when tmux is not installed.
"""
import os
import shutil
import subprocess
import sys
import tempfile

from tmux_pane import SKIPPED, Pane, last_line, tmux_missing

BUCKET = "corv-ob-tty"
QUESTION = "Confirm deletion of 3 objects? [y/n] "


class S3cmd:
    def __init__(self, work):
        self.config = os.path.join(work, "s3cfg")
        with open(self.config, "w", encoding="ascii") as config:
            config.write("[default]\n"
                         f"access_key = {os.environ['CORVANTIS_TEST_S3_KEY']}\n"
                         f"secret_key = {os.environ['CORVANTIS_TEST_S3_SECRET']}\n"
                         f"host_base = {os.environ['CORVANTIS_TEST_S3_ENDPOINT']}\n"
                         f"host_bucket = {os.environ['CORVANTIS_TEST_S3_ENDPOINT']}\n"
                         "use_https = False\n")
        self.env = {name: value for name, value in os.environ.items()
                    if name not in ("REQUESTS_CA_BUNDLE", "AWS_CA_BUNDLE", "CURL_CA_BUNDLE",
                                    "SSL_CERT_FILE")}

    def __call__(self, *args, check=True):
        return subprocess.run(["s3cmd", "-c", self.config, *args], capture_output=True, text=True,
                              env=self.env, check=check).stdout

    def keys(self):
        listed = self("ls", f"s3://{BUCKET}/")
        return sorted(line.split(f"s3://{BUCKET}/")[1] for line in listed.splitlines())


def answered(pane, command, keys, outcome):
    """Types the command, waits until the question shows, answers with the
    keys one by one (each after its question), and returns the screen part
    of this command once the prompt is back."""
    pane.keys(command)
    question = QUESTION.rstrip()
    for number, key in enumerate(keys, start=1):
        # The question stands on the last line, waiting for its key.
        pane.wait_for(lambda s: last_line(s) == question and
                      s.split(command)[-1].count(question) == number,
                      f"question {number} of {command!r}")
        if key == "Escape":
            pane.key("Escape")
        else:
            pane.keys(key, enter=False)
    screen = pane.wait_for_prompt()
    part = screen.split(command)[-1]
    assert outcome in part, f"{command!r} with {keys}: no {outcome!r}:\n{part}"
    return part


def confirmation_at_a_terminal(binary, home, work):
    s3 = S3cmd(work)
    s3("rb", "--recursive", "--force", f"s3://{BUCKET}", check=False)
    s3("mb", f"s3://{BUCKET}")
    data = os.path.join(work, "ten.txt")
    with open(data, "w", encoding="ascii") as written:
        written.write("0123456789")
    for key in ("f1.txt", "f2.txt", "f3.txt", "keep.log"):
        s3("put", data, f"s3://{BUCKET}/{key}")
    endpoint = os.environ["CORVANTIS_TEST_S3_ENDPOINT"]
    setup = [f"saveauth {os.environ['CORVANTIS_TEST_S3_KEY']} "
             f"{os.environ['CORVANTIS_TEST_S3_SECRET']}",
             f"setopt -endpoint:{endpoint} -protocol:http -usepathstyle:on -proxyserver:direct"]
    pane = Pane("confirm", binary, home, work, setup)
    try:
        pane.wait_for_prompt()
        part = answered(pane, f"del {BUCKET}/f*", ["Y", "x", "n"], "Delete operation canceled.")
        assert "Deleted" not in part and "No objects found." not in part, part
        answered(pane, f"del {BUCKET}/f?.txt", ["Escape"], "Delete operation canceled.")
        output = os.path.join(work, "out.txt")
        answered(pane, f"del {BUCKET}/f*.* -tofile:{output}", ["n"], "")
        with open(output, encoding="utf-8") as written:
            kept = written.read()
        assert QUESTION in kept and "Delete operation canceled." in kept, kept
        assert s3.keys() == ["f1.txt", "f2.txt", "f3.txt", "keep.log"], s3.keys()
        answered(pane, f"del {BUCKET}/f*.txt", ["y"], "Done. Deleted 3 objects.")
        assert s3.keys() == ["keep.log"], s3.keys()
        pane.key("C-d")
        pane.exit_status()
    finally:
        pane.close()
        s3("rb", "--recursive", "--force", f"s3://{BUCKET}", check=False)


def main():
    binary = os.path.abspath(sys.argv[1])
    if tmux_missing():
        print("tmux is not installed")
        return SKIPPED
    home = tempfile.mkdtemp(prefix="corv-tty-home-")
    work = tempfile.mkdtemp(prefix="corv-tty-work-")
    os.chmod(home, 0o700)
    try:
        confirmation_at_a_terminal(binary, home, work)
        print("ok   confirmation_at_a_terminal")
        return 0
    except AssertionError as failure:
        print(f"FAIL confirmation_at_a_terminal\n{failure}")
        return 1
    finally:
        shutil.rmtree(home, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
