#!/usr/bin/env bash
# A multipart start whose reply is lost on the way from the test S3 server
# (a proxy reads it and closes the connection instead): the put sends the
# start again and aborts the upload the lost one made. RGW names the
# bucket's owner as the initiator of every upload, so an upload another
# account begins on the same key while the start is held looks the same as
# the put's own: then neither is aborted, both are named with the rmupl
# command that removes them, and the other account's upload stays (awscli
# lists the uploads).
#   put_lost_start_rgw.sh PATH_TO_CORVANTIS
set -euo pipefail
source "$(dirname "$0")/put_rgw_common.sh" "$1" corv-put-lost
: "${CORVANTIS_TEST_S3_KEY2:?}" "${CORVANTIS_TEST_S3_SECRET2:?}"

proxy_pid=""
put_pid=""
stop_helpers() {
  local pid
  for pid in "$put_pid" "$proxy_pid"; do
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  done
  cleanup_put_test
}
trap stop_helpers EXIT

# The second account of the test server (user id corvantis-other) may write
# into the bucket.
s3api PUT "/$bucket?acl=" -H "Content-Length: 0" -H "x-amz-grant-full-control: id=corvantis-owner" \
  -H "x-amz-grant-write: id=corvantis-other" >/dev/null || fail "granting the other account"
# curl signing as the other account.
s3api_other() {
  local method="$1" path="$2"
  curl -sS --fail-with-body -X "$method" --aws-sigv4 "aws:amz:us-east-1:s3" \
    --user "${CORVANTIS_TEST_S3_KEY2}:${CORVANTIS_TEST_S3_SECRET2}" \
    -H "x-amz-content-sha256: UNSIGNED-PAYLOAD" "http://${CORVANTIS_TEST_S3_ENDPOINT}${path}"
}

# The program's requests go through the proxy, which loses the reply to the
# first start once it has reached the server.
python3 "$(dirname "$0")/start_losing_proxy.py" "$CORVANTIS_TEST_S3_ENDPOINT" "$work/port" \
  "$work/held" "$work/release" &
proxy_pid=$!
wait_until "the proxy never listened" test -s "$work/port"
run "setopt -endpoint:127.0.0.1:$(cat "$work/port") -retry:1 -retrywait:0"
[ "$status" = 0 ] || fail "pointing the program at the proxy: $(cat "$work/out")"
printf 'lost start' >"$work/lost.txt"

# True once the proxy holds the reply to the put's first start; a put that
# ended before fails the test.
start_held() {
  [ -e "$work/held" ] && return 0
  kill -0 "$put_pid" 2>/dev/null || fail "the put ended before its start was held"
  seen="$(tail -n 1 "$work/out")"
  return 1
}

# Runs the put while the proxy holds the reply to its first start, and the
# command given (if any) then; the put's output is in $work/out, its status
# in $status.
put_with_lost_start() {
  rm -f "$work/held" "$work/release"
  "$corvantis" -exit "put $work/lost.txt $bucket/d/ -mul -nomulmd5" >"$work/out" 2>&1 \
    </dev/null &
  put_pid=$!
  wait_until "the put's start never reached the server" start_held
  [ $# -eq 0 ] || "$@"
  : >"$work/release"
  status=0
  wait "$put_pid" || status=$?
  put_pid=""
}

# The ids of the unfinished uploads of d/lost.txt, sorted, as awscli lists
# them.
uploads_of_key() {
  awscli s3api list-multipart-uploads --bucket "$bucket" --prefix d/lost.txt \
    --query 'Uploads[].UploadId' --output text | tr '\t' '\n' | grep -v '^None$' | sort || true
}

step "a lost start: its upload is aborted"
put_with_lost_start
expect_status 0
expect_line "Done."
expect_no_line "WARNING"
expect_same_object d/lost.txt "$work/lost.txt"
[ -z "$(uploads_of_key)" ] || fail "uploads left: $(uploads_of_key)"

step "a lost start while another account begins an upload of the key"
theirs=""
other_begins() {
  theirs="$(s3api_other POST "/$bucket/d/lost.txt?uploads=" |
    sed -n 's#.*<UploadId>\([^<]*\)</UploadId>.*#\1#p')"
  [ -n "$theirs" ] || fail "the other account could not begin an upload"
}
put_with_lost_start other_begins
expect_status 0
expect_line "Done."
expect_same_object d/lost.txt "$work/lost.txt"
left="$(uploads_of_key)"
grep -qxF "$theirs" <<<"$left" || fail "the other account's upload $theirs was aborted: $left"
[ "$(wc -l <<<"$left")" = 2 ] || fail "uploads left besides $theirs: $left"
for id in $left; do
  expect_line "WARNING - The unfinished upload $id of $bucket/d/lost.txt may be one a failed start attempt left or another client's: 2 uploads of the key other than the put's began while its start was sent, more than its 1 lost attempt can have made, so none was aborted. If it is not another client's, remove it with: rmupl $bucket -id:$id"
done
for id in $left; do
  s3api DELETE "/$bucket/d/lost.txt?uploadId=$(query_value "$id")" >/dev/null ||
    fail "aborting $id"
done
echo "put lost start checks passed"
