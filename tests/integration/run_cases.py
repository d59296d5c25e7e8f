#!/usr/bin/env python3
"""Runs the command-line cases of one suite, or one case file, against the
real corvantis binary.

A case file (NAME.case) holds one or more runs of the program that share a
temporary CORVANTIS_HOME and a temporary working folder:

    # comment lines start with '#'
    === run                      (optional before the first run)
    args: -exit "h ls"           arguments, split like a POSIX shell
    env: NAME=value              extra environment (repeatable)
    --- create FILE              a file to create in the working folder first
    ...content...
    --- stdin
    ...what is typed...
    --- stdin-file FILE          standard input is that file of the working folder,
                                 byte for byte (made by a setup script: bytes a
                                 case file cannot hold, a NUL for example)
    --- stdout                   exact expected standard output
    --- stdout-contains          each line must appear somewhere in stdout
    --- stdout-block             the lines must appear together, in order, in stdout
    --- stdout-lacks             no line may appear in stdout
    --- output-lacks             no line may appear in stdout or stderr
    --- stderr                   exact expected standard error
    --- stderr-contains          each line must appear somewhere in stderr
    --- stderr-count N           each line must appear exactly N times in stderr
    --- exit                     expected exit code (default 0)
    --- file FILE                exact expected content of a file afterwards
    --- home-lacks               no line may appear in any file under CORVANTIS_HOME
    --- home-unchanged           every file under CORVANTIS_HOME is byte-identical
                                 to what it was before this run (none added or gone)
    --- empty FOLDER             the folder holds nothing at all afterwards
    --- no-files FOLDER          no file anywhere below the folder (folders may stay)
    --- setup                    a bash script run in the working folder before
    ...                          the program; it must succeed
    --- check                    a bash script run after the program; it must
    ...                          succeed (its output is shown when it fails);
    ...                          in both, a line "! COMMAND" fails the script
    ...                          when COMMAND succeeds

Setup and check scripts of suites on the S3 server have `s3` (s3cmd as the
server's owner) and `s3api` (curl signing for the owner: s3api METHOD PATH
[curl arguments]) at hand.

Expected texts may use placeholders: {{TIME}} a local date and time,
{{ANY}} any text within one line, {{HOME}} and {{WORK}} the two folders
and {{TEMP}} a third, empty one (for TMPDIR, for example),
{{BANNER}} the start banner, {{START}} every line that a first start prints
before its first command (the empty line before the banner to the last
region), and
{{ENV:NAME}} the value of an environment variable of the test run (the S3
server's address, for example). Placeholders
{{HOME}}, {{WORK}}, {{TEMP}} and {{ENV:NAME}} also work in args, env, created
files and folder arguments.

A case file of an S3 suite can run a second time with the program behind a
relay (lower_case_names_rgw.sh): CORVANTIS_TEST_S3_ENDPOINT then names the
relay, and the setup and check scripts reach the server itself at
CORVANTIS_TEST_S3_SERVER_ENDPOINT. With CORVANTIS_TEST_REPLY_NAMES=lower the
relay writes every reply header name in lower case, and the program prints a
reply's names (getmeta, ls -showmeta) as they came: wherever an expected text
names a header the server writes with capitals as the program prints a
reply's header ("Content-Type:" at the start of a line or after a blank), the
name is expected in lower case. The same runs through a real front end
(front_end_rgw.sh); with CORVANTIS_TEST_REPLY_NAMES=capitalised (Caddy, which
writes every name as Go does) the names getmeta prints under its METADATA
title are expected capitalised ("X-Amz-Meta-Color:").
"""
import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

from test_time import scaled, step

BANNER = """-------------------------------------------------------------------------------
   Corvantis - command-line client for Amazon S3 and S3-compatible storage
   Home Page: https://corvantis.example.org
-------------------------------------------------------------------------------
              ::  Type 'h', 'help', 'htmlhelp' or 'pdfhelp' for help.
              ::  Type 'h <command>' for help on a specific command, e.g. h put
              ::  Type 'q', 'quit' or 'exit' to exit.
              ::  Type 'checkupdates' to check for program updates.
-------------------------------------------------------------------------------
"""

START = """
{{BANNER}}

  Started : {{TIME}}

S3 authorization not set. Save/set S3 authorization using command saveauth.

Communication protocol: https
Endpoint: s3.amazonaws.com
Last S3 region used: us-east-1"""

SECTION = re.compile(r"^--- (\S+)(?: (.*))?$")

SCRIPT_PRELUDE = """set -euo pipefail
if [ -n "${CORVANTIS_TEST_S3_ENDPOINT:-}" ]; then
  work="$PWD"
  CORVANTIS_TEST_S3_ENDPOINT="${CORVANTIS_TEST_S3_SERVER_ENDPOINT:-$CORVANTIS_TEST_S3_ENDPOINT}"
  source "$CASES_HELPERS/s3cmd_config.sh"
fi
"""

# The reply headers the test server names with capital letters, as the
# program prints a reply's header: at the start of a line or after a blank or
# a ";" (getmeta, ls -showmeta), the name followed by ":". (A typed name it
# repeats in quotes is not a reply's.)
CAPITALISED_REPLY_NAMES = re.compile(
    r"(?<![^\s;])(Accept-Ranges|Cache-Control|Content-Disposition|Content-Encoding|Content-Language"
    r"|Content-Length|Content-Type|Date|ETag|Expires|Last-Modified)(?=:)")


def capitalised(name):
    """A header name as Go writes it: each word capitalised, the rest in
    lower case ("Etag", "X-Amz-Meta-Color")."""
    return "-".join(word[:1].upper() + word[1:].lower() for word in name.split("-"))


def with_capitalised_metadata(text):
    """The names of the headers that getmeta prints under its METADATA title
    (up to an empty line or the next title) as Go writes them."""
    lines = text.split("\n")
    in_metadata = False
    for index, line in enumerate(lines):
        if line.startswith("### "):
            in_metadata = line == "### METADATA ###"
        elif not line:
            in_metadata = False
        elif in_metadata and ":" in line:
            name, rest = line.split(":", 1)
            lines[index] = capitalised(name) + ":" + rest
    return "\n".join(lines)


def as_printed(text):
    """The expected text as the program prints it: with the reply's header
    names in lower case, or capitalised, when the replies come so."""
    names = os.environ.get("CORVANTIS_TEST_REPLY_NAMES")
    if names == "capitalised":
        return with_capitalised_metadata(text)
    if names != "lower":
        return text
    return CAPITALISED_REPLY_NAMES.sub(lambda m: m.group(1).lower(), text)


class Run:
    def __init__(self):
        self.args = []
        self.env = {}
        self.creates = []
        self.sections = []  # (kind, argument, text)


def parse_case(path):
    runs = [Run()]
    current = None
    with open(path, encoding="utf-8") as handle:
        lines = handle.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    for line in lines:
        if line == "=== run":
            if runs[-1].args or runs[-1].sections or runs[-1].creates:
                runs.append(Run())
            current = None
            continue
        match = SECTION.match(line)
        if match:
            current = [match.group(1), match.group(2) or "", []]
            if current[0] == "create":
                runs[-1].creates.append(current)
            else:
                runs[-1].sections.append(current)
            continue
        if current is not None:
            current[2].append(line)
            continue
        if line.startswith("#") or not line.strip():
            continue
        if line.startswith("args:"):
            runs[-1].args = shlex.split(line[5:])
        elif line.startswith("env:"):
            name, _, value = line[4:].strip().partition("=")
            runs[-1].env[name] = value
        else:
            raise ValueError(f"{path}: cannot read line {line!r}")
    return runs


def substitute(text, folders):
    for name in ("HOME", "WORK", "TEMP"):
        text = text.replace("{{" + name + "}}", folders[name])
    return re.sub(r"\{\{ENV:(\w+)\}\}", lambda m: os.environ.get(m.group(1), ""), text)


def expected_regex(text, folders):
    text = as_printed(substitute(text, folders)).replace("{{START}}", START)
    text = text.replace("{{BANNER}}", BANNER.rstrip("\n"))
    parts = re.split(r"(\{\{TIME\}\}|\{\{ANY\}\})", text)
    out = []
    for part in parts:
        if part == "{{TIME}}":
            out.append(r"\d{4}-\d\d-\d\d[ T]\d\d:\d\d:\d\d")
        elif part == "{{ANY}}":
            out.append(r"[^\n]*")
        else:
            out.append(re.escape(part))
    return re.compile("".join(out), re.S)


def block_text(lines):
    return "\n".join(lines) + ("\n" if lines else "")


def home_files_text(home):
    chunks = []
    for root, _, files in os.walk(home):
        for name in files:
            with open(os.path.join(root, name), "rb") as handle:
                chunks.append(handle.read().decode("utf-8", "replace"))
    return "\n".join(chunks)


def folder_snapshot(folder):
    """Every file below the folder (relative name -> bytes)."""
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as handle:
                files[os.path.relpath(path, folder)] = handle.read()
    return files


NEGATED_LINE = re.compile(r"^(\s*)!\s+(.+)$")


def strict_negations(lines):
    """Makes each "! COMMAND" line fail the script when COMMAND succeeds.

    Under `set -e` bash ignores a failing "!" pipeline, so such a line
    would check nothing unless it happened to be the script's last."""
    strict = []
    for number, line in enumerate(lines, 1):
        match = NEGATED_LINE.match(line)
        if match:
            indent, command = match.groups()
            line = (f"{indent}if {command}; then echo 'line {number}: this should have "
                    f"failed: {command.replace(chr(39), chr(39) + chr(92) + chr(39) + chr(39))}'"
                    f" >&2; exit 1; fi")
        strict.append(line)
    return strict


def run_script(kind, lines, folders, label):
    """Runs a setup or check script; returns a failure text or None."""
    env = dict(os.environ)
    env["CASES_HELPERS"] = os.path.dirname(os.path.abspath(__file__))
    script = SCRIPT_PRELUDE + substitute(block_text(strict_negations(lines)), folders)
    proc = subprocess.run(["bash", "-c", script], capture_output=True, cwd=folders["WORK"],
                          env=env, timeout=scaled(300))
    if proc.returncode == 0:
        return None
    return (f"{label}: {kind} script failed ({proc.returncode})\n"
            f"{proc.stdout.decode('utf-8', 'replace')}{proc.stderr.decode('utf-8', 'replace')}")


def check_run(binary, run, folders, label):
    failures = []
    for kind, _, lines in run.sections:
        if kind == "setup":
            failure = run_script(kind, lines, folders, label)
            if failure:
                return [failure]
    home_before = folder_snapshot(folders["HOME"])
    for kind, argument, lines in run.creates:
        target = os.path.join(folders["WORK"], substitute(argument, folders))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "w", encoding="utf-8") as handle:
            handle.write(substitute(block_text(lines), folders))
    env = {k: v for k, v in os.environ.items() if not k.startswith("CORVANTIS")}
    env.update({"CORVANTIS_HOME": folders["HOME"], "NO_COLOR": "1", "TZ": env.get("TZ", "UTC")})
    env.update({k: substitute(v, folders) for k, v in run.env.items()})
    stdin = b""
    for kind, argument, lines in run.sections:
        if kind == "stdin":
            stdin = block_text(lines).encode()
        elif kind == "stdin-file":
            with open(os.path.join(folders["WORK"], substitute(argument, folders)), "rb") as handle:
                stdin = handle.read()
    args = [substitute(a, folders) for a in run.args]
    proc = subprocess.run([binary] + args, input=stdin, capture_output=True,
                          cwd=folders["WORK"], env=env, timeout=scaled(300),
                          start_new_session=True)
    out = proc.stdout.decode("utf-8", "replace")
    err = proc.stderr.decode("utf-8", "replace")
    expected_exit = 0
    for kind, argument, lines in run.sections:
        text = block_text(lines)
        if kind == "stdout" and not expected_regex(text, folders).fullmatch(out):
            failures.append(f"{label}: stdout differs\n--- expected\n{text}--- got\n{out}")
        elif kind == "stderr" and not expected_regex(text, folders).fullmatch(err):
            failures.append(f"{label}: stderr differs\n--- expected\n{text}--- got\n{err}")
        elif kind == "stdout-block":
            if not expected_regex(text, folders).search(out):
                failures.append(f"{label}: stdout lacks the block\n--- expected\n{text}--- got\n{out}")
        elif kind == "stdout-contains":
            for line in lines:
                if not expected_regex(line, folders).search(out):
                    failures.append(f"{label}: stdout lacks {line!r}\n--- got\n{out}")
        elif kind == "stderr-contains":
            for line in lines:
                if not expected_regex(line, folders).search(err):
                    failures.append(f"{label}: stderr lacks {line!r}\n--- got\n{err}")
        elif kind == "stderr-count":
            for line in lines:
                found = len(expected_regex(line, folders).findall(err))
                if found != int(argument):
                    failures.append(f"{label}: stderr holds {line!r} {found} times, expected "
                                    f"{argument}\n--- got\n{err}")
        elif kind == "stdout-lacks":
            for line in lines:
                if as_printed(substitute(line, folders)) in out:
                    failures.append(f"{label}: stdout must not hold {line!r}\n--- got\n{out}")
        elif kind == "output-lacks":
            for line in lines:
                if as_printed(substitute(line, folders)) in out + err:
                    failures.append(f"{label}: the output must not hold {line!r}\n--- got\n{out}{err}")
        elif kind == "home-lacks":
            stored = home_files_text(folders["HOME"])
            for line in lines:
                if substitute(line, folders) in stored:
                    failures.append(f"{label}: a file under CORVANTIS_HOME holds {line!r}")
        elif kind == "home-unchanged":
            home_after = folder_snapshot(folders["HOME"])
            if home_after != home_before:
                changed = sorted(name for name in set(home_before) | set(home_after)
                                 if home_before.get(name) != home_after.get(name))
                failures.append(f"{label}: files under CORVANTIS_HOME changed: {changed}")
        elif kind == "empty":
            folder = substitute(argument, folders)
            if os.listdir(folder):
                failures.append(f"{label}: {argument} is not empty: {sorted(os.listdir(folder))}")
        elif kind == "no-files":
            left = sorted(folder_snapshot(substitute(argument, folders)))
            if left:
                failures.append(f"{label}: files left below {argument}: {left}")
        elif kind == "exit":
            expected_exit = int(text.strip())
        elif kind == "file":
            path = os.path.join(folders["WORK"], substitute(argument, folders))
            try:
                with open(path, encoding="utf-8") as handle:
                    got = handle.read()
            except OSError as error:
                got = f"<{error}>"
            if not expected_regex(text, folders).fullmatch(got):
                failures.append(f"{label}: file {argument} differs\n--- expected\n{text}--- got\n{got}")
    if proc.returncode != expected_exit:
        failures.append(f"{label}: exit code {proc.returncode}, expected {expected_exit}"
                        f"\n--- stdout\n{out}--- stderr\n{err}")
    for kind, _, lines in run.sections:
        if kind == "check":
            failure = run_script(kind, lines, folders, label)
            if failure:
                failures.append(failure)
    return failures


def run_case(binary, path):
    folders = {"HOME": tempfile.mkdtemp(prefix="corv-home-"),
               "WORK": tempfile.mkdtemp(prefix="corv-work-"),
               "TEMP": tempfile.mkdtemp(prefix="corv-temp-")}
    try:
        failures = []
        for index, run in enumerate(parse_case(path), start=1):
            label = f"{os.path.basename(path)} run {index}"
            step(label)
            failures += check_run(binary, run, folders, label)
        return failures
    finally:
        for folder in folders.values():
            shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("suite", help="a folder of .case files, or one case file")
    parser.add_argument("--only", help="run only cases whose name contains this text")
    options = parser.parse_args()
    if os.path.isfile(options.suite):
        folder, cases = os.path.split(options.suite)
        cases = [cases]
    else:
        folder = options.suite
        cases = sorted(f for f in os.listdir(folder) if f.endswith(".case"))
    if options.only:
        cases = [c for c in cases if options.only in c]
    passed = failed = 0
    for name in cases:
        failures = run_case(os.path.abspath(options.binary), os.path.join(folder, name))
        if failures:
            failed += 1
            print(f"FAIL {name}")
            for failure in failures:
                print(failure)
        else:
            passed += 1
            print(f"ok   {name}")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed or not cases else 0


if __name__ == "__main__":
    sys.exit(main())
