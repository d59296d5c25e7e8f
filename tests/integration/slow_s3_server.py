"""A scripted S3 server on loopback whose chosen replies wait for the test.

Just enough S3 for the commands over many objects of one bucket: listings,
HEAD, ACL reads and writes, copies onto themselves, deletes, restores and
whole and multipart uploads. Every request is written down as it arrives, as
"METHOD TARGET" with the target percent-decoded. A request that matches the
slow pattern (re.search on that text) is held: its reply goes out only once
the test releases the held requests (or closes the server), so that what a
test sees never depends on how fast the machine is. The first `free` slow
requests are answered at once; so is every request once released. A reply
the program no longer waits for (it closed the connection) is dropped.

A multipart upload's parts are kept: its completion names the ETag S3 gives
the object (or, with completion_etag False, an empty one, as Ceph RGW does),
a HEAD of the completed key shows that object, and its copy onto itself
gives it the MD5 of its bytes as ETag.
A request that matches `closing` is answered with "Connection: close", and
once the program has closed that connection (it has read the whole reply
and is done with it) the request is written down in `closed`.
"""
import hashlib
import http.server
import re
import threading
import time
import urllib.parse

OWNER = "<Owner><ID>owner</ID><DisplayName>owner</DisplayName></Owner>"
ACL = ("<AccessControlPolicy>" + OWNER + "<AccessControlList><Grant>"
       "<Grantee xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
       "xsi:type=\"CanonicalUser\"><ID>owner</ID><DisplayName>owner</DisplayName></Grantee>"
       "<Permission>FULL_CONTROL</Permission></Grant></AccessControlList>"
       "</AccessControlPolicy>")
MODIFIED = "Mon, 01 Jan 2024 00:00:00 GMT"
ETAG = '"0123456789abcdef0123456789abcdef"'


def listing(bucket, keys, prefix):
    contents = "".join(
        f"<Contents><Key>{key}</Key><LastModified>2024-01-01T00:00:00.000Z</LastModified>"
        f"<ETag>{ETAG}</ETag><Size>10</Size><StorageClass>STANDARD</StorageClass>{OWNER}"
        "</Contents>"
        for key in keys if key.startswith(prefix))
    return (f"<ListBucketResult><Name>{bucket}</Name><Prefix>{prefix}</Prefix>"
            f"<IsTruncated>false</IsTruncated>{contents}</ListBucketResult>")


def multipart_etag(parts):
    """The ETag of an object completed from these (MD5 digest, size) parts."""
    digests = b"".join(digest for digest, _ in parts)
    return f'"{hashlib.md5(digests).hexdigest()}-{len(parts)}"'


class SlowS3Server:
    def __init__(self, bucket, keys, slow, free=0, completion_etag=True, closing=None):
        self.requests = []
        self.closed = []
        self.released = False
        self.lock = threading.Lock()
        self.arrived = threading.Condition(self.lock)
        self.slow = re.compile(slow)
        self.closing = re.compile(closing) if closing else None
        self.slow_seen = 0
        self.parts = {}  # upload id: {part number: bytes}
        self.objects = {}  # completed key: (size, ETag, MD5 of the bytes)
        outer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def reply(self, status=200, body=b"", headers=()):
                if self.held:
                    outer.hold()
                closing = outer.closing is not None and outer.closing.search(self.line)
                try:
                    self.send_response(status)
                    for name, value in headers:
                        self.send_header(name, value)
                    if self.command != "HEAD":
                        self.send_header("Content-Length", str(len(body)))
                    if closing:
                        self.send_header("Connection", "close")
                    self.end_headers()
                    if self.command != "HEAD":
                        self.wfile.write(body)
                    self.wfile.flush()
                    if closing:
                        outer.wait_for_end(self.connection, self.line)
                except OSError:
                    self.close_connection = True

            def take(self):
                path, _, query = self.path.partition("?")
                self.line = self.command + " " + urllib.parse.unquote(path) + (
                    "?" + query if query else "")
                with outer.arrived:
                    outer.requests.append(self.line)
                    self.held = False
                    if outer.slow.search(self.line):
                        outer.slow_seen += 1
                        self.held = outer.slow_seen > free
                    outer.arrived.notify_all()
                length = int(self.headers.get("Content-Length", "0"))
                body = self.rfile.read(length) if length else b""
                key = urllib.parse.unquote(path).lstrip("/").partition("/")[2]
                return key, urllib.parse.parse_qs(query, keep_blank_values=True), body

            def do_GET(self):
                key, query, _ = self.take()
                if key and "acl" in query:
                    self.reply(body=ACL.encode())
                elif key and "uploadId" in query:
                    self.reply(body=b"<ListPartsResult><IsTruncated>false</IsTruncated>"
                               b"</ListPartsResult>")
                elif "uploads" in query:
                    self.reply(body=b"<ListMultipartUploadsResult><IsTruncated>false"
                               b"</IsTruncated></ListMultipartUploadsResult>")
                elif "location" in query:
                    self.reply(body=b"<LocationConstraint/>")
                else:
                    prefix = query.get("prefix", [""])[0]
                    self.reply(body=listing(bucket, keys, prefix).encode())

            def do_HEAD(self):
                key, _, _ = self.take()
                with outer.lock:
                    size, etag, _ = outer.objects.get(key, (10, ETAG, None))
                self.reply(headers=[("Content-Length", str(size)), ("ETag", etag),
                                    ("Last-Modified", MODIFIED), ("x-amz-meta-colour", "blue")])

            def do_PUT(self):
                key, query, body = self.take()
                if "acl" in query:
                    self.reply()
                elif self.headers.get("x-amz-copy-source"):
                    etag = outer.copy_onto_itself(key) or ETAG
                    self.reply(body=(f"<CopyObjectResult><ETag>{etag}</ETag><LastModified>"
                                     "2024-01-01T00:00:00.000Z</LastModified>"
                                     "</CopyObjectResult>").encode())
                else:
                    if "uploadId" in query:
                        outer.keep_part(query, body)
                    self.reply(headers=[("ETag", '"' + hashlib.md5(body).hexdigest() + '"')])

            def do_POST(self):
                key, query, _ = self.take()
                if "uploads" in query:
                    self.reply(body=(f"<InitiateMultipartUploadResult><Bucket>{bucket}</Bucket>"
                                     f"<Key>{key}</Key><UploadId>U-{key}</UploadId>"
                                     "</InitiateMultipartUploadResult>").encode())
                elif "uploadId" in query:
                    etag = outer.complete(key, query["uploadId"][0])
                    named = etag.replace('"', "&quot;") if completion_etag else ""
                    self.reply(body=(f"<CompleteMultipartUploadResult><Bucket>{bucket}</Bucket>"
                                     f"<Key>{key}</Key><ETag>{named}</ETag>"
                                     "</CompleteMultipartUploadResult>").encode())
                else:
                    self.reply(status=202)

            def do_DELETE(self):
                self.take()
                self.reply(status=204)

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def hold(self):
        with self.arrived:
            while not self.released:
                self.arrived.wait()

    def release(self):
        """Answers every held request, and every later one at once."""
        with self.arrived:
            self.released = True
            self.arrived.notify_all()

    def wait_for_end(self, connection, line):
        # Nothing more comes on a connection that is to close: the next read
        # ends when the program has closed it.
        try:
            while connection.recv(4096):
                pass
        except OSError:
            pass
        with self.arrived:
            self.closed.append(line)
            self.arrived.notify_all()

    def keep_part(self, query, body):
        with self.lock:
            parts = self.parts.setdefault(query["uploadId"][0], {})
            parts[int(query["partNumber"][0])] = body

    def complete(self, key, upload_id):
        with self.lock:
            parts = [part for _, part in sorted(self.parts.get(upload_id, {}).items())]
            etag = multipart_etag([(hashlib.md5(part).digest(), len(part)) for part in parts])
            whole = b"".join(parts)
            self.objects[key] = (len(whole), etag, f'"{hashlib.md5(whole).hexdigest()}"')
            return etag

    def copy_onto_itself(self, key):
        """The new ETag of a completed object copied onto itself, or None."""
        with self.lock:
            if key not in self.objects:
                return None
            size, _, md5 = self.objects[key]
            self.objects[key] = (size, md5, md5)
            return md5

    def slow_requests(self):
        with self.lock:
            return [line for line in self.requests if self.slow.search(line)]

    def wait_until(self, condition, seconds, what):
        """Waits until condition() holds (called under the lock)."""
        deadline = time.monotonic() + seconds
        with self.arrived:
            while not condition():
                left = deadline - time.monotonic()
                if left <= 0:
                    raise AssertionError(f"{what} never came; these requests did: "
                                         f"{self.requests}")
                self.arrived.wait(left)

    def wait_for_slow(self, count, seconds):
        """Waits until `count` slow requests have arrived; returns them."""
        self.wait_until(lambda: self.slow_seen >= count, seconds, f"{count} slow requests")
        return self.slow_requests()

    def wait_for_closed(self, pattern, count, seconds):
        """Waits until the program has closed `count` connections of requests
        that match the pattern, after their replies."""
        found = re.compile(pattern)
        self.wait_until(lambda: sum(1 for line in self.closed if found.search(line)) >= count,
                        seconds, f"the end of {count} requests {pattern!r}")

    def close(self):
        self.release()
        self.server.shutdown()
        self.server.server_close()
