#!/usr/bin/env python3
"""A redirect never takes a TLS request into the clear: an HTTPS endpoint
that answers 307 with an http:// address makes the request fail, and nothing
reaches the plain listener; a redirect to another https:// address is still
followed.

Usage: tls_redirect_checks.py PROGRAM
Needs the openssl command (for a throw-away certificate).
"""
import http.server
import os
import ssl
import subprocess
import sys
import tempfile
import threading

from test_time import scaled


class Recorder(http.server.BaseHTTPRequestHandler):
    """Answers every request as configured and records its request line."""

    def log_message(self, *args):
        pass

    def answer(self):
        self.server.requests.append(self.command + " " + self.path)
        length = int(self.headers.get("Content-Length") or 0)
        if length:
            self.rfile.read(length)
        location = self.server.location
        if location:
            self.send_response(307)
            self.send_header("Location", location + self.path)
            self.send_header("Content-Length", "0")
        else:
            body = (b'<?xml version="1.0" encoding="UTF-8"?><ListAllMyBucketsResult>'
                    b"<Owner><ID>o</ID><DisplayName>o</DisplayName></Owner><Buckets>"
                    b"<Bucket><Name>followed</Name><CreationDate>2026-01-02T03:04:05.000Z"
                    b"</CreationDate></Bucket></Buckets></ListAllMyBucketsResult>")
            self.send_response(200)
            self.send_header("Content-Type", "application/xml")
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if not location:
            self.wfile.write(body)

    do_GET = do_PUT = do_HEAD = do_DELETE = do_POST = answer


def start(location, context=None):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Recorder)
    server.requests = []
    server.location = location
    if context is not None:
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def tls_context(folder):
    key = os.path.join(folder, "key.pem")
    cert = os.path.join(folder, "cert.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                    "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.1"],
                   check=True, capture_output=True)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


def run(program, home, endpoint):
    env = {"PATH": "/usr/bin:/bin", "CORVANTIS_HOME": home, "NO_COLOR": "1"}
    commands = ["saveauth AKIAEXAMPLE SECRETEXAMPLE",
                f"setopt -endpoint:{endpoint} -protocol:https -disablecertvalidation:on "
                "-proxyserver:direct -retry:0",
                "ls"]
    return subprocess.run([program, "-exit", *commands], env=env, capture_output=True,
                          text=True, timeout=scaled(120), stdin=subprocess.DEVNULL)


def main():
    program = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        context = tls_context(folder)
        plain = start(None)
        secure_target = start(None, context)
        to_plain = start(f"http://127.0.0.1:{plain.server_port}", context)
        to_secure = start(f"https://127.0.0.1:{secure_target.server_port}", context)

        home = os.path.join(folder, "home")
        os.mkdir(home, 0o700)
        result = run(program, home, f"127.0.0.1:{to_plain.server_port}")
        if not to_plain.requests:
            failures.append("the HTTPS endpoint got no request:\n" + result.stdout)
        if plain.requests:
            failures.append("a request went on in the clear: " + ", ".join(plain.requests))
        if result.returncode != 1:
            failures.append(f"exit status {result.returncode} after a refused redirect")

        result = run(program, home, f"127.0.0.1:{to_secure.server_port}")
        if "followed" not in result.stdout or result.returncode != 0:
            failures.append("an https redirect was not followed:\n" + result.stdout)
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
