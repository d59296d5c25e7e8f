#!/usr/bin/env python3
"""Esc during the commands over many objects, at a real terminal.

Each command works on six objects (or six files, or six parts) against a
scripted server whose replies to the requests of the objects take seconds.
Esc is pressed once the server has seen the second of them and every request
the workers can have in flight at once (one, or three with three workers);
then, for every row:
- the server sees no request after Esc: only those already started ran;
- every started object is reported, as done or, where Esc cuts its request
  short, as aborted (a listing leaves such an entry out); no other object is
  named;
- the command ends with its cancel line (internal error 18), or for put
  with its counts of completed and failed files or parts.
The commands over a listing run with one and with three workers
(qmaxthreads), put with one and three threads (-t). Exits 77 (skipped) when
tmux is not installed.
"""
import concurrent.futures
import dataclasses
import os
import re
import shutil
import sys
import tempfile
import traceback
import typing

from slow_s3_server import SlowS3Server
from test_time import scaled
from tmux_pane import SKIPPED, WAIT_SECONDS, Pane, tmux_missing

DELAY = 2  # seconds each slow reply takes
COUNT = 6
KEYS = [f"e5/o{i}" for i in range(1, COUNT + 1)]
PART = 5242880
PARTS = 3  # of each of the two files put in parts
LISTED = re.compile(r"^o(\d) 10B ", re.MULTILINE)


@dataclasses.dataclass
class Row:
    """One command. `slow` matches the requests of its objects and `number`
    gives the object's number from such a request. `done` is the line of an
    object whose request ended; Esc cuts the requests in flight short unless
    they have a grace (`graced`), and `cut` is the line of such an object
    (None: it is not reported). `named` finds any mention of an object.
    `ending` gives the closing lines from the numbers of started and of cut
    objects. `sequential`: the objects go one after the other whatever the
    workers (None: with one worker only)."""
    name: str
    command: typing.Callable
    slow: str
    number: typing.Callable
    done: typing.Callable
    cut: typing.Optional[typing.Callable]
    named: typing.Callable
    ending: typing.Callable
    graced: bool = False
    sequential: typing.Optional[bool] = False


def key_number(request):
    return int(re.search(r"/b/e5/o(\d)", request).group(1))


def key_named(number, text):
    return f"b/e5/o{number}" in text


def file_number(request):
    return int(re.search(r"/b/up/f(\d)\.txt", request).group(1))


def part_number(request):
    """Parts count on from the first file's into the second's."""
    found = re.search(r"/b/up/big(\d)\.bin\?partNumber=(\d)", request)
    return (int(found.group(1)) - 1) * PARTS + int(found.group(2))


def part_text(number):
    return f"big{(number - 1) // PARTS + 1}.bin (Part {(number - 1) % PARTS + 1} of {PARTS})"


def part_named(number, text):
    # A file none of whose parts started is not named at all.
    if (number - 1) % PARTS == 0:
        return f"big{(number - 1) // PARTS + 1}.bin" in text
    return part_text(number) in text


def aborted(name):
    return f"{name}: com_err:42 - request aborted"


def canceled(text, summary):
    return lambda started, cut: [f"b/e5/*: file_err:18 - {text}", summary.format(started)]


def not_tried(text):
    return lambda started, cut: [f"b/e5/*: file_err:18 - {text} - {COUNT - started} of {COUNT} "
                                 "selected objects were not tried."]


def rows(work):
    return [
        Row("del", lambda w: "del b/e5/* -noconfirm", r"^DELETE ", key_number,
            lambda i: f"Deleted b/e5/o{i} ({i} of {COUNT})", None, key_named,
            canceled("Delete operation canceled.", "Done. Deleted {} objects."), graced=True),
        Row("setacl", lambda w: "setacl b/e5/* -cacl:public-read", r"^PUT .*\?acl$", key_number,
            lambda i: f"Setting b/e5/o{i} ({i} of {COUNT})", lambda i: aborted(f"b/e5/o{i}"),
            key_named, not_tried("Set ACL operation canceled."), sequential=True),
        Row("setmeta", lambda w: "setmeta b/e5/* -meta:x-amz-meta-colour:red", r"^PUT /b/e5/",
            key_number, lambda i: f"Setting b/e5/o{i} ({i} of {COUNT})",
            lambda i: aborted(f"b/e5/o{i}"), key_named,
            not_tried("Set metadata operation canceled."), sequential=True),
        Row("restore", lambda w: "restore b/e5/* -days:1 -noconfirm", r"^POST .*\?restore$",
            key_number,
            lambda i: f"Restore request accepted. Restore started for b/e5/o{i} ({i} of {COUNT})",
            None, key_named,
            canceled("Restore operation canceled.", "Done. Restored {} objects."), graced=True),
        # A listed object's line starts with its name; one cut short is left out.
        Row("ls -showmeta", lambda w: "ls b/e5/* -showmeta", r"^HEAD ", key_number,
            lambda i: f"o{i} 10B 2024-01-01 00:00:00 owner STANDARD", None,
            lambda i, text: str(i) in LISTED.findall(text) or key_named(i, text),
            lambda started, cut: ["b/e5/: file_err:18 - List operation canceled."],
            sequential=None),
        Row("put files", lambda w: f"put f*.txt b/up/ -t:{w}", r"^PUT /b/up/f", file_number,
            lambda i: f"Finished: {work}/f{i}.txt", lambda i: aborted(f"{work}/f{i}.txt"),
            lambda i, text: f"f{i}.txt" in text,
            lambda started, cut: [f"Compl. Files: {started - cut} of {COUNT}"]),
        # Only the first file's parts are ever counted in.
        Row("put parts", lambda w: f"put big*.bin b/up/ -mul -t:{w}", r"partNumber=",
            part_number, lambda i: f"Finished: {work}/{part_text(i)}",
            lambda i: aborted(f"{work}/{part_text(i)}"), part_named,
            lambda started, cut: [f"Compl. Parts: {started - cut} of {PARTS}",
                                  "Compl. Files: 0 of 2"]),
    ]


def make_files(work):
    for i in range(1, COUNT + 1):
        with open(os.path.join(work, f"f{i}.txt"), "w", encoding="ascii") as written:
            written.write(f"file {i}\n" * (i + 1))
    for number in (1, 2):
        with open(os.path.join(work, f"big{number}.bin"), "wb") as written:
            written.write(os.urandom(PARTS * PART))


def run_row(binary, work, row, workers):
    """Returns a list of faults (empty when the row holds)."""
    server = SlowS3Server("b", KEYS, row.slow, DELAY)
    home = tempfile.mkdtemp(prefix="corv-esc-home-")
    os.chmod(home, 0o700)
    setup = ["saveauth AKIDESC SECRETESC",
             f"setopt -endpoint:127.0.0.1:{server.port} -protocol:http -proxyserver:direct "
             f"-usepathstyle:on -region:us-east-1 -retry:0 -qmaxthreads:{workers}"]
    pane = Pane("esc", binary, home, work, setup)
    command = row.command(workers)
    # A listing's pass runs on the command's thread with one worker.
    sequential = workers == 1 if row.sequential is None else row.sequential
    in_flight = 1 if sequential else workers
    try:
        pane.wait_for_prompt()
        pane.keys(command)
        started = server.wait_for_slow(max(2, in_flight), scaled(WAIT_SECONDS))
        requests_at_esc = list(server.requests)
        pane.key("Escape")
        pane.wait_for_prompt()
        text = pane.history().split(command, 1)[1]
        faults = []
        later = server.requests[len(requests_at_esc):]
        if later:
            faults.append(f"requests after Esc: {later}")
        numbers = [row.number(request) for request in started]
        # Those in flight at Esc are the last ones started.
        cut = [] if row.graced else numbers[-in_flight:]
        lines = text.splitlines()
        for number in numbers:
            if number in cut and row.cut is None:
                if row.named(number, text):
                    faults.append(f"object {number}, cut short, is reported")
                continue
            expected = row.cut(number) if number in cut else row.done(number)
            if not any(line.startswith(expected) for line in lines):
                faults.append(f"no line {expected!r}")
        for number in range(1, COUNT + 1):
            if number not in numbers and row.named(number, text):
                faults.append(f"object {number} was never started but is named")
        ending = row.ending(len(numbers), len(cut))
        for line in ending:
            if not any(seen.startswith(line) for seen in lines):
                faults.append(f"no line {line!r}")
        if row.cut is None and "com_err" in text:
            faults.append("an aborted request is shown")
        if "file_err:18" in ending[0] and text.count("file_err:18") != 1:
            faults.append("not one cancel line")
        if faults:
            faults.append(f"requests at Esc: {requests_at_esc}\noutput:{text}")
        return faults
    finally:
        pane.close()
        server.close()
        shutil.rmtree(home, ignore_errors=True)


def main():
    binary = os.path.abspath(sys.argv[1])
    if tmux_missing():
        print("tmux is not installed")
        return SKIPPED
    work = tempfile.mkdtemp(prefix="corv-esc-work-")
    try:
        make_files(work)
        table = [(row, workers) for row in rows(work) for workers in (1, 3)]
        # The rows wait for their servers most of the time: a few at once.
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            outcomes = list(pool.map(lambda case: run_case(binary, work, *case), table))
        return 1 if any(outcomes) else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


def run_case(binary, work, row, workers):
    name = f"{row.name} with {workers} worker{'s' if workers > 1 else ''}"
    try:
        faults = run_row(binary, work, row, workers)
    except AssertionError:
        faults = [traceback.format_exc()]
    print(("FAIL " if faults else "ok   ") + name + "".join("\n  " + f for f in faults),
          flush=True)
    return bool(faults)


if __name__ == "__main__":
    sys.exit(main())
