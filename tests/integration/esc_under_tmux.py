#!/usr/bin/env python3
"""Esc during the commands over many objects, at a real terminal.

Each command works on six objects (or six files, or six parts, or three
files to complete) against a scripted server that holds its replies to the
requests of the objects until the test lets them go, so that no row depends
on how fast the machine is. The first of those requests is answered at once
when fewer than two can be in flight (one worker); Esc is pressed once the
server has seen the second of them and every request the workers can have
in flight at once (one, or three with three workers). Requests that Esc cuts
short need no reply: the held ones are let go when the row ends. Requests
that Esc lets finish within a grace time (graced) are let go as soon as the
program has taken the Esc; then, for every row:
- the server sees no request after Esc (but the check of a multipart upload
  whose completion Esc let finish): only those already started ran;
- every started object is reported, as done or, where Esc cuts its request
  short, as aborted (a listing leaves such an entry out); no other object is
  named, but a file whose multipart upload was left unfinished, with its
  line;
- the command ends with its cancel line (internal error 18), or for put
  with its counts of completed and failed files or parts.
The commands over a listing run with one and with three workers
(qmaxthreads), put with one and three threads (-t); the completions of put
with two and three threads, as one thread never has the parts of a second
file in while a completion runs. Exits 77 (skipped) when tmux is not
installed.
"""
import concurrent.futures
import dataclasses
import os
import re
import shutil
import sys
import tempfile
import time
import traceback
import typing

from slow_s3_server import SlowS3Server
from test_time import scaled
from tmux_pane import SKIPPED, WAIT_SECONDS, Pane, tmux_missing

COUNT = 6
KEYS = [f"e5/o{i}" for i in range(1, COUNT + 1)]
PART = 5242880
PARTS = 3  # of each of the two files put in parts
COMPLETED = 3  # files of one part each whose uploads are completed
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
    workers (None: with one worker only). `workers`: the worker counts the
    row runs with. `ready(server)` waits for what must have happened before
    Esc, besides the slow requests. `follows` matches the requests that may
    come after Esc: those a graced request takes to finish. `left` gives the
    line of an object none of whose slow requests started although its
    earlier work ended, and its local file, which must still be there (None:
    such an object is never named). `absent` matches what must not be shown
    at all. `server` gives the server's settings beyond the slow requests.
    `count`: the objects of the command. In a line, "{folder}" stands for
    the folder of the files the row's worker count puts."""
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
    workers: tuple = (1, 3)
    ready: typing.Optional[typing.Callable] = None
    follows: typing.Optional[str] = None
    left: typing.Optional[typing.Callable] = None
    absent: typing.Optional[str] = None
    server: dict = dataclasses.field(default_factory=dict)
    count: int = COUNT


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


def completed_number(request):
    return int(re.search(r"/b/up/c(\d)\.bin", request).group(1))


def completed_folder(work, workers):
    """Each worker count puts its own files: -move deletes those completed."""
    return os.path.join(work, f"c{workers}")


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
        # Every file's one part is in before Esc; the main thread completes the
        # uploads one after the other. The first completion is done, Esc comes
        # during the second, which finishes within its grace, with the check
        # of the object its reply names no ETag for (Ceph RGW); the third is
        # not sent: that upload stays unfinished, and with -move the file stays.
        Row("put completions",
            lambda w: f"put c{w}/c*.bin b/up/ -mul -t:{w} -move", r"^POST .*\?uploadId=",
            completed_number,
            lambda i: f"Finished: {{folder}}/c{i}.bin (All Parts)", None,
            lambda i, text: f"b/up/c{i}.bin" in text,
            lambda started, cut: [f"Compl. Files: {started} of {COMPLETED}"],
            graced=True, sequential=True, workers=(2, 3),
            ready=lambda server: server.wait_for_closed(r"^PUT .*partNumber=", COMPLETED,
                                                        scaled(WAIT_SECONDS)),
            follows=r"^HEAD /b/up/c\d\.bin$",
            left=lambda i: (f"Upload of b/up/c{i}.bin not finalized: the put was stopped first. "
                            "Its parts stay on S3 as an unfinished upload, which a later put of "
                            "the file can continue.", f"c{i}.bin"),
            absent=r"Err: [1-9]|Error |WARNING|The upload was completed",
            server={"completion_etag": False, "closing": r"^PUT .*partNumber="},
            count=COMPLETED),
    ]


def make_files(work):
    for i in range(1, COUNT + 1):
        with open(os.path.join(work, f"f{i}.txt"), "w", encoding="ascii") as written:
            written.write(f"file {i}\n" * (i + 1))
    for number in (1, 2):
        with open(os.path.join(work, f"big{number}.bin"), "wb") as written:
            written.write(os.urandom(PARTS * PART))
    for workers in (2, 3):
        folder = completed_folder(work, workers)
        os.mkdir(folder)
        for number in range(1, COMPLETED + 1):
            with open(os.path.join(folder, f"c{number}.bin"), "w", encoding="ascii") as written:
                written.write(f"completed {number}\n" * number)


def threads_of(pid):
    try:
        return set(os.listdir(f"/proc/{pid}/task"))
    except OSError:
        return set()


def wait_for_esc_taken(pid, threads_before):
    """Waits until the program has taken the Esc: the key watcher's thread
    ends once it has raised the abort flag, and while the replies are held no
    other thread of the program ends."""
    deadline = time.monotonic() + scaled(WAIT_SECONDS)
    while threads_before <= threads_of(pid):
        if time.monotonic() > deadline:
            raise AssertionError("the program never took the Esc")
        time.sleep(0.01)


def run_row(binary, work, row, workers):
    """Returns a list of faults (empty when the row holds)."""
    # A listing's pass runs on the command's thread with one worker.
    sequential = workers == 1 if row.sequential is None else row.sequential
    in_flight = 1 if sequential else workers
    # With one request in flight at a time the first one ends before Esc.
    server = SlowS3Server("b", KEYS, row.slow, free=max(2, in_flight) - in_flight, **row.server)
    home = tempfile.mkdtemp(prefix="corv-esc-home-")
    os.chmod(home, 0o700)
    setup = ["saveauth AKIDESC SECRETESC",
             f"setopt -endpoint:127.0.0.1:{server.port} -protocol:http -proxyserver:direct "
             f"-usepathstyle:on -region:us-east-1 -retry:0 -qmaxthreads:{workers}"]
    pane = Pane("esc", binary, home, work, setup)
    command = row.command(workers)
    try:
        pane.wait_for_prompt()
        pane.keys(command)
        started = server.wait_for_slow(max(2, in_flight), scaled(WAIT_SECONDS))
        if row.ready:
            row.ready(server)
        requests_at_esc = list(server.requests)
        threads_before = threads_of(pane.pid())
        pane.key("Escape")
        if row.graced:
            wait_for_esc_taken(pane.pid(), threads_before)
            server.release()
        pane.wait_for_prompt()
        text = pane.history().split(command, 1)[1]
        faults = []
        later = [request for request in server.requests[len(requests_at_esc):]
                 if not (row.follows and re.search(row.follows, request))]
        if later:
            faults.append(f"requests after Esc: {later}")
        numbers = [row.number(request) for request in started]
        # Those in flight at Esc are the last ones started.
        cut = [] if row.graced else numbers[-in_flight:]
        lines = [line.rstrip() for line in text.splitlines()]
        folder = completed_folder(work, workers)
        for number in numbers:
            if number in cut and row.cut is None:
                if row.named(number, text):
                    faults.append(f"object {number}, cut short, is reported")
                continue
            expected = row.cut(number) if number in cut else row.done(number)
            expected = expected.replace("{folder}", folder)
            if not any(line.startswith(expected) for line in lines):
                faults.append(f"no line {expected!r}")
        for number in range(1, row.count + 1):
            if number in numbers:
                continue
            if row.left:
                faults.extend(left_faults(*row.left(number), lines, folder))
            elif row.named(number, text):
                faults.append(f"object {number} was never started but is named")
        if row.absent and re.search(row.absent, text):
            faults.append(f"shown: {re.search(row.absent, text).group(0)!r}")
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


def left_faults(line, name, lines, folder):
    """A file whose upload was left unfinished says so once, and -move kept it."""
    faults = []
    if lines.count(line) != 1:
        faults.append(f"not one line {line!r}")
    if not os.path.exists(os.path.join(folder, name)):
        faults.append(f"{name}, whose upload was not completed, was deleted")
    return faults


def main():
    binary = os.path.abspath(sys.argv[1])
    if tmux_missing():
        print("tmux is not installed")
        return SKIPPED
    work = tempfile.mkdtemp(prefix="corv-esc-work-")
    try:
        make_files(work)
        table = [(row, workers) for row in rows(work) for workers in row.workers]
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
