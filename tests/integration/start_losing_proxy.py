#!/usr/bin/env python3
"""A proxy between the program and the test S3 server that fails the first
multipart start it sees whenever HELD_FILE does not exist, in one of three
ways (MODE):
  made     the start reaches the server (which makes its upload), the reply is
           lost: the client's connection closes without a byte of it;
  unmade   the start never reaches the server, and the connection closes
           without a reply;
  slowdown the start never reaches the server, and the client gets S3's
           "503 Slow Down" reply.
Either way the proxy says so by creating HELD_FILE and waits until
RELEASE_FILE exists before it closes or answers. Every other request (the
start sent again included, as HELD_FILE then exists) passes through, one
request per connection.

Usage: start_losing_proxy.py SERVER_HOST:PORT PORT_FILE HELD_FILE RELEASE_FILE [MODE]
The proxy's port is written to PORT_FILE once it listens; it serves until it
is killed. MODE is "made" unless given.
"""
import os
import socket
import sys
import threading
import time

from relay_io import ask_server, read_body, read_head


def header_value(lines, name):
    for line in lines[1:]:
        key, _, value = line.partition(":")
        if key.strip().lower() == name:
            return value.strip()
    return ""




SLOW_DOWN_BODY = (b"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>SlowDown</Code>"
                  b"<Message>Please reduce your request rate.</Message></Error>")
SLOW_DOWN = (b"HTTP/1.1 503 Slow Down\r\nContent-Type: application/xml\r\n"
             b"Content-Length: " + str(len(SLOW_DOWN_BODY)).encode() +
             b"\r\nConnection: close\r\n\r\n" + SLOW_DOWN_BODY)


class Proxy:
    def __init__(self, server, held_file, release_file, mode):
        self.server = server
        self.held_file = held_file
        self.release_file = release_file
        self.mode = mode
        self.holding = False
        self.lock = threading.Lock()

    def loses(self, request_line):
        method, target = (request_line.split(" ") + ["", ""])[:2]
        if method != "POST" or not target.endswith("?uploads"):
            return False
        with self.lock:
            if self.holding or os.path.exists(self.held_file):
                return False
            self.holding = True
            return True

    def serve(self, client):
        with client:
            head, rest = read_head(client)
            if head is None:
                return
            lines = head.split("\r\n")
            if header_value(lines, "expect").lower() == "100-continue":
                client.sendall(b"HTTP/1.1 100 Continue\r\n\r\n")
            length = int(header_value(lines, "content-length") or 0)
            body = read_body(client, length, rest)
            if self.loses(lines[0]):
                if self.mode == "made":
                    ask_server(self.server, lines, body)
                open(self.held_file, "w").close()
                while not os.path.exists(self.release_file):
                    time.sleep(0.05)
                self.holding = False
                if self.mode == "slowdown":
                    client.sendall(SLOW_DOWN)
                return
            client.sendall(ask_server(self.server, lines, body))


def main():
    server, port_file, held_file, release_file = sys.argv[1:5]
    mode = sys.argv[5] if len(sys.argv) > 5 else "made"
    if mode not in ("made", "unmade", "slowdown"):
        sys.exit("unknown mode: " + mode)
    proxy = Proxy(server, held_file, release_file, mode)
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    with open(port_file + ".part", "w") as out:
        out.write(str(listener.getsockname()[1]))
    os.rename(port_file + ".part", port_file)
    while True:
        client, _ = listener.accept()
        threading.Thread(target=proxy.serve, args=(client,), daemon=True).start()


if __name__ == "__main__":
    main()
