"""A scripted S3 server on loopback whose chosen replies take seconds.

Just enough S3 for the commands over many objects of one bucket: listings,
HEAD, ACL reads and writes, copies onto themselves, deletes, restores and
whole and multipart uploads. Every request is written down as it arrives, as
"METHOD TARGET" with the target percent-decoded. A request that matches the
slow pattern (re.search on that text) is answered only after the delay;
every other one at once. A reply the program no longer waits for (it closed
the connection) is dropped.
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


class SlowS3Server:
    def __init__(self, bucket, keys, slow, delay):
        self.requests = []
        self.lock = threading.Lock()
        self.arrived = threading.Condition(self.lock)
        outer = self
        slow_pattern = re.compile(slow)

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def reply(self, status=200, body=b"", headers=()):
                if slow_pattern.search(self.line):
                    time.sleep(delay)
                try:
                    self.send_response(status)
                    for name, value in headers:
                        self.send_header(name, value)
                    if self.command != "HEAD":
                        self.send_header("Content-Length", str(len(body)))
                    self.end_headers()
                    if self.command != "HEAD":
                        self.wfile.write(body)
                except OSError:
                    self.close_connection = True

            def take(self):
                path, _, query = self.path.partition("?")
                self.line = self.command + " " + urllib.parse.unquote(path) + (
                    "?" + query if query else "")
                with outer.arrived:
                    outer.requests.append(self.line)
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
                self.take()
                self.reply(headers=[("Content-Length", "10"), ("ETag", ETAG),
                                    ("Last-Modified", MODIFIED), ("x-amz-meta-colour", "blue")])

            def do_PUT(self):
                _, query, body = self.take()
                if "acl" in query:
                    self.reply()
                elif self.headers.get("x-amz-copy-source"):
                    self.reply(body=(f"<CopyObjectResult><ETag>{ETAG}</ETag><LastModified>"
                                     "2024-01-01T00:00:00.000Z</LastModified>"
                                     "</CopyObjectResult>").encode())
                else:
                    self.reply(headers=[("ETag", '"' + hashlib.md5(body).hexdigest() + '"')])

            def do_POST(self):
                key, query, _ = self.take()
                if "uploads" in query:
                    self.reply(body=(f"<InitiateMultipartUploadResult><Bucket>{bucket}</Bucket>"
                                     f"<Key>{key}</Key><UploadId>U-{key}</UploadId>"
                                     "</InitiateMultipartUploadResult>").encode())
                elif "uploadId" in query:
                    self.reply(body=(f"<CompleteMultipartUploadResult><Bucket>{bucket}</Bucket>"
                                     f"<Key>{key}</Key><ETag>\"0123-2\"</ETag>"
                                     "</CompleteMultipartUploadResult>").encode())
                else:
                    self.reply(status=202)

            def do_DELETE(self):
                self.take()
                self.reply(status=204)

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        self.port = self.server.server_address[1]
        self.slow = slow_pattern
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def slow_requests(self):
        with self.lock:
            return [line for line in self.requests if self.slow.search(line)]

    def wait_for_slow(self, count, seconds):
        """Waits until `count` slow requests have arrived; returns them."""
        deadline = time.monotonic() + seconds
        with self.arrived:
            while sum(1 for line in self.requests if self.slow.search(line)) < count:
                left = deadline - time.monotonic()
                if left <= 0:
                    raise AssertionError(f"only these requests came: {self.requests}")
                self.arrived.wait(left)
        return self.slow_requests()

    def close(self):
        self.server.shutdown()
        self.server.server_close()
