#!/usr/bin/env bash
# The headers each copy sends, straight to the test server and through each
# real front end (front_ends.sh): setmeta on one object (Signature V4 and
# V2) and on a selection, the copies onto itself after an upload in parts,
# and copy -keep:acl. The program's trace at verbosity 3 shows each request's
# header block as the HTTP library sends it; through a front end the
# copies must carry exactly those of the straight run (names compared without
# regard to letter case: Caddy writes the reply's names as Go does), none of
# the headers the front end added to its replies (Alt-Svc, X-Frame-Options).
# Each run starts from the same objects, and ends with the same stored state.
#   front_end_copy_headers.sh PATH_TO_CORVANTIS
set -euo pipefail
: "${CORVANTIS_TEST_S3_ENDPOINT:?}"
here="$(dirname "$0")"
corvantis="$(realpath "$1")"
source "$here/program_runner.sh"
source "$here/front_ends.sh"

make_front_end_work
source "$here/s3cmd_config.sh"
server="$CORVANTIS_TEST_S3_ENDPOINT"
bucket=corv-fe-copyheaders
export CORVANTIS_HOME="$work/home" NO_COLOR=1 TZ=UTC
head -c 6000000 /dev/urandom >"$work/m6.bin"

# The objects every run starts from: one with content headers and
# metadata, a selection of two, and a source granting the other user READ.
reset_bucket() {
  s3 rb --recursive --force "s3://$bucket" >/dev/null 2>&1 || true
  s3 mb "s3://$bucket" >/dev/null
  printf 'a' >"$work/a.txt"
  s3api PUT "/$bucket/d/a.txt" -T "$work/a.txt" -H "Content-Type: text/x-demo" \
    -H "Cache-Control: max-age=60" -H "Content-Language: de" -H "x-amz-meta-kept: yes" >/dev/null
  for key in p1.txt p2.txt; do
    s3api PUT "/$bucket/sel/$key" -T "$work/a.txt" -H "x-amz-meta-kept: $key" >/dev/null
  done
  s3api PUT "/$bucket/src.txt" -T "$work/a.txt" -H "x-amz-grant-read: id=corvantis-other" \
    -H "x-amz-grant-full-control: id=corvantis-owner" >/dev/null
}

# The state the runs leave, for comparison: every key with its ETag, its
# content headers and metadata (less the times the program writes), and its
# grants.
stored_state() {
  local key
  for key in $(s3 ls -r "s3://$bucket" | awk '{print $4}' | sed "s#^s3://$bucket/##" | sort); do
    echo "== $key"
    s3api HEAD "/$bucket/$key" -I | tr -d '\r' |
      grep -iE '^(etag|content-(type|language|length)|cache-control|x-amz-meta-[a-z0-9-]+):' |
      grep -viE '^x-amz-meta-corvants-(md5recalc|modified-time)' | tr '[:upper:]' '[:lower:]' | sort
    s3api GET "/$bucket/$key?acl=" |
      grep -o '<ID>[^<]*</ID><DisplayName>[^<]*</DisplayName></Grantee><Permission>[^<]*' |
      sed 's#<ID>\([^<]*\)</ID>.*<Permission># \1 #' | sort
  done
}

# The program's runs against ENDPOINT over PROTOCOL; their output in
# $work/NAME.out.
run_copies() {
  local name="$1" endpoint="$2" protocol="$3"
  rm -rf "$CORVANTIS_HOME"
  mkdir -p "$CORVANTIS_HOME"
  reset_bucket
  (cd "$work" && "$corvantis" -exit \
    "saveauth $CORVANTIS_TEST_S3_KEY $CORVANTIS_TEST_S3_SECRET" \
    "setopt -endpoint:$endpoint -protocol:$protocol -disablecertvalidation:on -usepathstyle:on -proxyserver:direct -verbosity:3" \
    "setmeta $bucket/d/a.txt -meta:x-amz-meta-n:1" \
    "setopt -useV4sign:off" "setmeta $bucket/d/a.txt -meta:x-amz-meta-n:2" "setopt -useV4sign:on" \
    "setmeta $bucket/sel/* -meta:x-amz-meta-n:3" \
    "put m6.bin $bucket/d/ -mul:5" \
    "copy $bucket/src.txt $bucket/copied.txt -keep:acl" \
    </dev/null >"$work/$name.out" 2>&1) ||
    fail "$name: the program failed: $(grep -E '^(Error|[^ ]*: [0-9]{3} - )' "$work/$name.out")"
  stored_state >"$work/$name.state"
}

# The headers each copy sent, as the HTTP library's trace shows them, a line
# each: names in lower case, sorted, what differs from run to run by nature
# left out (the address, the times, the signature; of V4's authorization the
# names it signs stay).
copy_headers() {
  python3 - "$1" <<'PY'
import re
import sys

masked = {"host", "date", "x-amz-date", "x-amz-meta-corvants-md5recalc"}
request = None
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    line = line.rstrip("\r\n")
    if request is None:
        if line.startswith("> PUT "):
            request = []
        continue
    if line in (">", "> "):
        if any(header.startswith("x-amz-copy-source:") for header in request):
            print(" | ".join(sorted(request)))
        request = None
        continue
    name, _, value = line.lstrip("> ").partition(":")
    name = name.lower()
    value = value.strip()
    if name in masked:
        value = "..."
    elif name == "authorization":
        signed = re.search(r"SignedHeaders=[^,]*", value)
        value = signed.group(0) if signed else "(V2 signature)"
    request.append(f"{name}: {value}")
PY
}

step "straight to the server"
run_copies straight "$server" http
copy_headers "$work/straight.out" >"$work/straight.copies"
[ "$(wc -l <"$work/straight.copies")" -ge 6 ] ||
  fail "the straight run sent too few copies: $(cat "$work/straight.copies")"
for kind in caddy nginx; do
  step "through $kind"
  mkdir "$work/$kind"
  start_front_end "$kind" "$work/$kind" "$server"
  run_copies "$kind" "$front_end_endpoint" "$front_end_protocol"
  stop_front_end
  copy_headers "$work/$kind.out" >"$work/$kind.copies"
  if ! diff -u "$work/straight.copies" "$work/$kind.copies"; then
    fail "through $kind the copies sent other headers than straight"
  fi
  diff -u "$work/straight.state" "$work/$kind.state" ||
    fail "through $kind the server holds another state than after the straight run"
done
step "the copies' headers, the same straight and through caddy and nginx:"
cat "$work/straight.copies"
s3 rb --recursive --force "s3://$bucket" >/dev/null 2>&1
