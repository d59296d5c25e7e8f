#!/usr/bin/env python3
"""A relay between the program and the test S3 server that writes down every
request, can break one of them, can answer as a bucket whose ACLs are
disabled and can write the names of reply headers in lower case.

Each request the program sends goes to the server on a connection of its
own, which the server closes after its reply, and the reply goes back whole;
so the program never reuses a connection and never sends a request again by
itself. Every request is logged, before anything is done with it, as one
line of tab-separated fields: the rule applied to it ("-" for none), then
"METHOD TARGET" with the target's path percent-decoded (a key as it is
typed, however the program encodes it), then one "name: value" field for
each header, the name in lower case (a tab in a value becomes a blank).

At most one request gets the rule: the N-th (default 1st) whose "METHOD
TARGET", as logged, the regular expression matches (re.search) and, with
--header, that carries that header. The rules:
  made        the request reaches the server; its reply is withheld: the
              relay creates HELD_FILE, waits until RELEASE_FILE exists, then
              closes the connection without a byte of the reply;
  unmade      the request never reaches the server; HELD_FILE, the wait and
              the close as above;
  fail:STATUS the request never reaches the server; the program gets at once
              an S3 error reply with that status and an XML Error body;
  after       the request reaches the server; before its reply goes back, the
              relay runs the program RUN_FILE (another client changing the
              object, say) and waits for it to end.

With --honour-copy-condition the relay honours x-amz-copy-source-if-match
as AWS does (the test server ignores it): before a copy that carries it goes
on, the relay reads the source's ETag from the server (a HEAD signed with the
owner's keys, CORVANTIS_TEST_S3_KEY and CORVANTIS_TEST_S3_SECRET), and a copy
whose condition names another ETag never reaches the server: it gets at once
"412 PreconditionFailed" and is logged with the rule field "precondition".

With --refuse-header NAME (again for more names) the relay answers as a
gateway that refuses a header it does not take, whatever the rule: a
request carrying one of them never reaches the server and gets at once
"501 NotImplemented", or with --refusal 400 "400 InvalidArgument" naming
the header (its ArgumentName); it is logged with the rule field
"header-refused" and counts for no rule.

With --acl-disabled the relay answers as a bucket whose ACLs are disabled
(S3's "bucket owner enforced", the AWS default), whatever the rule: a
request carrying an x-amz-acl header with a value other than
bucket-owner-full-control, or any x-amz-grant-* header, and every PUT of an
ACL (the "acl" sub-resource in its query) never reaches the server and gets
at once "400 AccessControlListNotSupported" as such a bucket answers it; it
is logged with the rule field "refused" and counts for no rule. A GET of an
ACL passes, and the server answers it (for a private object: its owner's
full control, as such a bucket does).

With --lower-case-names every reply goes back with the name of each header
written in lower case ("etag:", "last-modified:", "x-amz-meta-color:"), its
value untouched, as Envoy writes HTTP/1.1 replies by default and servers
built on hyper do; header names are case-insensitive (RFC 9110, 5.1).

Usage:
  fault_relay.py --server HOST:PORT --port-file FILE --log FILE
                 [--rule RULE --match REGEX [--nth N] [--header NAME]
                  [--held FILE --release FILE] [--run RUN_FILE]] [--acl-disabled]
                 [--honour-copy-condition] [--lower-case-names]
                 [--refuse-header NAME... [--refusal 501|400]]
The relay's port is written to the port file once it listens; it serves until
it is killed.
"""
import argparse
import os
import re
import socket
import subprocess
import sys
import threading
import time
import urllib.parse

from relay_io import ask_server, read_body, read_head

# The error code S3 gives with each status the rule may answer, and the
# reason phrase.
ERROR_CODES = {
    400: ("BadRequest", "Bad Request"),
    403: ("AccessDenied", "Forbidden"),
    404: ("NoSuchKey", "Not Found"),
    412: ("PreconditionFailed", "Precondition Failed"),
    500: ("InternalError", "Internal Server Error"),
    501: ("NotImplemented", "Not Implemented"),
    503: ("SlowDown", "Slow Down"),
}
# What AWS answers a copy whose x-amz-copy-source-if-match does not hold.
PRECONDITION_FAILED = (412, "PreconditionFailed",
                       "At least one of the pre-conditions you specified did not hold")
# What a gateway answers a request carrying a header it does not take, by
# the status asked for.
HEADER_REFUSALS = {
    501: (501, "NotImplemented",
          "A header you provided implies functionality that is not implemented"),
    400: (400, "InvalidArgument", "Unsupported header"),
}
# What a bucket whose ACLs are disabled answers a request that sets an ACL.
ACL_REFUSAL = (400, "AccessControlListNotSupported", "The bucket does not allow ACLs")


def headers_of(lines):
    pairs = []
    for line in lines[1:]:
        name, _, value = line.partition(":")
        pairs.append([name.strip(), value.strip()])
    return pairs


def header_value(pairs, name):
    for key, value in pairs:
        if key.lower() == name:
            return value
    return ""


def decoded(target):
    path, mark, query = target.partition("?")
    return urllib.parse.unquote(path) + mark + query


def sets_acl(method, target, pairs):
    """True when a bucket whose ACLs are disabled refuses the request: it
    names an ACL other than the bucket owner's full control, grants, or puts
    an ACL document."""
    for name, value in pairs:
        name = name.lower()
        if name == "x-amz-acl" and value != "bucket-owner-full-control":
            return True
        if name.startswith("x-amz-grant-"):
            return True
    query = target.partition("?")[2]
    names = [field.partition("=")[0] for field in query.split("&")]
    return method == "PUT" and "acl" in names


def source_etag(server, source):
    """The ETag (without quotes) of a copy's source ("/bucket/key", as the
    x-amz-copy-source header names it) on the server, "" when it has none."""
    head = subprocess.run(
        ["curl", "-sS", "-I", "--aws-sigv4", "aws:amz:us-east-1:s3", "--user",
         os.environ["CORVANTIS_TEST_S3_KEY"] + ":" + os.environ["CORVANTIS_TEST_S3_SECRET"],
         "-H", "x-amz-content-sha256: UNSIGNED-PAYLOAD",
         # Only what the path needs encoded: curl signs the path as it is,
         # and the server reads "%2f" as "/".
         "http://" + server + urllib.parse.quote(urllib.parse.unquote(source), safe="/-_.~")],
        capture_output=True, text=True, check=False).stdout
    for line in head.splitlines():
        name, _, value = line.partition(":")
        if name.strip().lower() == "etag":
            return value.strip().strip('"')
    raise RuntimeError("no ETag read of the copy's source " + source + ": " + head)


def condition_fails(server, pairs):
    """True when the request is a copy whose condition names another ETag
    than its source has now."""
    condition = header_value(pairs, "x-amz-copy-source-if-match")
    source = header_value(pairs, "x-amz-copy-source")
    if not condition or not source:
        return False
    return condition.strip('"') != source_etag(server, source)


def refused_header(settings, pairs):
    """The first header of the request that the relay refuses, or None."""
    refused = [name.lower() for name in settings.refuse_header or []]
    for name, _ in pairs:
        if name.lower() in refused:
            return name.lower()
    return None


def error_reply(status, code=None, message="The relay failed this request.", argument=None):
    default_code, reason = ERROR_CODES.get(status, ("InternalError", "Error"))
    code = code or default_code
    named = "<ArgumentName>" + argument + "</ArgumentName>" if argument else ""
    body = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>" + code +
            "</Code><Message>" + message + "</Message>" + named + "</Error>").encode()
    return (("HTTP/1.1 %d %s\r\nContent-Type: application/xml\r\nContent-Length: %d\r\n"
             "Connection: close\r\n\r\n") % (status, reason, len(body))).encode() + body


def with_lower_case_names(reply):
    """The reply with each header name of its header block in lower case."""
    head, end, body = reply.partition(b"\r\n\r\n")
    if not end:
        return reply
    status, *lines = head.split(b"\r\n")
    named = []
    for line in lines:
        name, colon, value = line.partition(b":")
        named.append(name.lower() + colon + value)
    return b"\r\n".join([status] + named) + end + body


class Relay:
    def __init__(self, settings):
        self.settings = settings
        self.pattern = re.compile(settings.match) if settings.match else None
        self.seen = 0
        self.applied = False
        self.lock = threading.Lock()

    def rule_for(self, method, target, pairs):
        """The rule when this request is the one it is for, else None; the
        count of matching requests is shared by all connections."""
        if self.pattern is None or not self.pattern.search(method + " " + decoded(target)):
            return None
        header = self.settings.header
        if header and not any(key.lower() == header.lower() for key, _ in pairs):
            return None
        with self.lock:
            if self.applied:
                return None
            self.seen += 1
            if self.seen < self.settings.nth:
                return None
            self.applied = True
            return self.settings.rule

    def log(self, method, target, pairs, rule):
        fields = [rule or "-", method + " " + decoded(target)]
        fields += [name.lower() + ": " + value.replace("\t", " ") for name, value in pairs]
        with self.lock, open(self.settings.log, "a", encoding="utf-8", errors="replace") as out:
            out.write("\t".join(fields) + "\n")

    def answer(self, client, reply):
        if self.settings.lower_case_names:
            reply = with_lower_case_names(reply)
        client.sendall(reply)

    def hold(self):
        open(self.settings.held, "w").close()
        while not os.path.exists(self.settings.release):
            time.sleep(0.05)

    def serve(self, client):
        with client:
            head, rest = read_head(client)
            if head is None:
                return
            lines = head.split("\r\n")
            method, target = (lines[0].split(" ") + ["", ""])[:2]
            pairs = headers_of(lines)
            header = refused_header(self.settings, pairs)
            if header:
                rule = "header-refused"
            elif self.settings.acl_disabled and sets_acl(method, target, pairs):
                rule = "refused"
            elif self.settings.honour_copy_condition and condition_fails(self.settings.server,
                                                                         pairs):
                rule = "precondition"
            else:
                rule = self.rule_for(method, target, pairs)
            self.log(method, target, pairs, rule)
            if header_value(pairs, "expect").lower() == "100-continue":
                client.sendall(b"HTTP/1.1 100 Continue\r\n\r\n")
            body = read_body(client, int(header_value(pairs, "content-length") or 0), rest)
            if rule is None:
                self.answer(client, ask_server(self.settings.server, lines, body))
            elif rule == "header-refused":
                self.answer(client, error_reply(*HEADER_REFUSALS[self.settings.refusal],
                                                argument=header))
            elif rule == "refused":
                self.answer(client, error_reply(*ACL_REFUSAL))
            elif rule == "precondition":
                self.answer(client, error_reply(*PRECONDITION_FAILED))
            elif rule.startswith("fail:"):
                self.answer(client, error_reply(int(rule[len("fail:"):])))
            elif rule == "after":
                reply = ask_server(self.settings.server, lines, body)
                subprocess.run([self.settings.run], check=False)
                self.answer(client, reply)
            else:
                if rule == "made":
                    ask_server(self.settings.server, lines, body)
                self.hold()


def settings_from(argv):
    parser = argparse.ArgumentParser(description="A relay that logs requests and breaks one.")
    parser.add_argument("--server", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--rule")
    parser.add_argument("--match")
    parser.add_argument("--nth", type=int, default=1)
    parser.add_argument("--header")
    parser.add_argument("--held")
    parser.add_argument("--release")
    parser.add_argument("--run")
    parser.add_argument("--acl-disabled", action="store_true")
    parser.add_argument("--honour-copy-condition", action="store_true")
    parser.add_argument("--lower-case-names", action="store_true")
    parser.add_argument("--refuse-header", action="append")
    parser.add_argument("--refusal", type=int, choices=sorted(HEADER_REFUSALS), default=501)
    settings = parser.parse_args(argv)
    if settings.rule is None:
        return settings
    if not settings.match:
        parser.error("a rule needs --match")
    if settings.rule in ("made", "unmade"):
        if not settings.held or not settings.release:
            parser.error(settings.rule + " needs --held and --release")
    elif settings.rule == "after":
        if not settings.run:
            parser.error("after needs --run")
    elif not re.fullmatch(r"fail:[1-5][0-9][0-9]", settings.rule):
        parser.error("unknown rule: " + settings.rule)
    if settings.nth < 1:
        parser.error("--nth counts from 1")
    return settings


def main():
    settings = settings_from(sys.argv[1:])
    relay = Relay(settings)
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    with open(settings.port_file + ".part", "w") as out:
        out.write(str(listener.getsockname()[1]))
    os.rename(settings.port_file + ".part", settings.port_file)
    while True:
        client, _ = listener.accept()
        threading.Thread(target=relay.serve, args=(client,), daemon=True).start()


if __name__ == "__main__":
    main()
