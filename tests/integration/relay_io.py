"""Reading requests from the program and asking the test S3 server, for the
relays the tests put between them: one request per upstream connection."""
import socket

HEAD_END = b"\r\n\r\n"


def read_head(client):
    data = b""
    while HEAD_END not in data:
        piece = client.recv(65536)
        if not piece:
            return None, b""
        data += piece
    head, rest = data.split(HEAD_END, 1)
    return head.decode("latin-1"), rest


def read_body(client, length, rest):
    body = bytearray(rest)
    while len(body) < length:
        piece = client.recv(1 << 20)
        if not piece:
            break
        body += piece
    return bytes(body)


def ask_server(server, head_lines, body):
    """Sends the request on a connection of its own that the server closes
    after its reply, and returns the whole reply as the server sent it."""
    kept = [line for line in head_lines
            if line.split(":", 1)[0].strip().lower() not in ("connection", "expect")]
    request = ("\r\n".join(kept + ["Connection: close"]) + "\r\n\r\n").encode("latin-1") + body
    host, port = server.rsplit(":", 1)
    with socket.create_connection((host, int(port))) as upstream:
        upstream.sendall(request)
        reply = bytearray()
        while True:
            piece = upstream.recv(1 << 20)
            if not piece:
                return bytes(reply)
            reply += piece
