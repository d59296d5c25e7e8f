#!/usr/bin/env bash
# A multipart start that fails on the way to or from the test S3 server (a
# proxy holds it, then loses its reply after the server made the upload,
# closes the connection before passing it on, or answers "503 Slow Down"),
# while the server's second user may begin an upload of the same key. RGW
# names the bucket's owner as the initiator of every upload, so the other
# user's upload looks the same as one the put's lost attempt made: the put
# aborts nothing, names each upload a lost attempt may have made with the
# rmupl command that removes it, and after a start refused with 503 names
# none. What the server holds afterwards is read with awscli.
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

# The second user of the test server may write into the bucket.
let_other_write

# Points the program at a new proxy that fails the first start it sees in
# the way given (made, unmade or slowdown).
use_proxy() {
  [ -z "$proxy_pid" ] || kill "$proxy_pid" 2>/dev/null || true
  rm -f "$work/port"
  python3 "$(dirname "$0")/start_losing_proxy.py" "$CORVANTIS_TEST_S3_ENDPOINT" "$work/port" \
    "$work/held" "$work/release" "$1" &
  proxy_pid=$!
  wait_until "the proxy never listened" test -s "$work/port"
  run "setopt -endpoint:127.0.0.1:$(cat "$work/port") -retry:1 -retrywait:0"
  [ "$status" = 0 ] || fail "pointing the program at the proxy: $(cat "$work/out")"
}
printf 'lost start' >"$work/lost.txt"

# True once the proxy holds the put's first start; a put that ended before
# fails the test.
start_held() {
  [ -e "$work/held" ] && return 0
  kill -0 "$put_pid" 2>/dev/null || fail "the put ended before its start was held"
  seen="$(tail -n 1 "$work/out")"
  return 1
}

# Runs the put while the proxy holds its first start, and the command given
# (if any) then; the put's output is in $work/out, its status in $status.
put_with_failed_start() {
  rm -f "$work/held" "$work/release"
  "$corvantis" -exit "cd $prompt" "put $work/lost.txt $target -mul -nomulmd5" \
    >"$work/out" 2>&1 </dev/null &
  put_pid=$!
  wait_until "the put's start never reached the proxy" start_held
  [ $# -eq 0 ] || "$@"
  : >"$work/release"
  status=0
  wait "$put_pid" || status=$?
  put_pid=""
}

theirs=""
other_begins() {
  theirs="$(s3api_other POST "/$bucket/d/lost.txt?uploads=" |
    sed -n 's#.*<UploadId>\([^<]*\)</UploadId>.*#\1#p')"
  [ -n "$theirs" ] || fail "the other user could not begin an upload"
}

# The ids of the unfinished uploads of d/lost.txt, sorted, as awscli lists
# them.
uploads_of_key() {
  awscli s3api list-multipart-uploads --bucket "$bucket" --prefix d/lost.txt \
    --query 'Uploads[].UploadId' --output text | tr '\t' '\n' | grep -v '^None$' | sort || true
}

# The put ended well and named exactly the uploads given, each with its
# rmupl line, printed and listed among the warnings.
expect_named() {
  local id count=$#
  expect_status 0
  expect_line "Done."
  expect_same_object d/lost.txt "$work/lost.txt"
  [ "$(grep -c '^WARNING - ' "$work/out" || true)" = $((2 * count)) ] ||
    fail "expected $count warnings, each printed twice"
  if [ "$count" = 0 ]; then
    expect_no_line "Warnings ("
  else
    expect_line "Warnings ($count):"
  fi
  for id in "$@"; do
    [ "$(grep -cxF "WARNING - The unfinished upload $id of $bucket/d/lost.txt may be one a lost start attempt made or another client's: it began while the put's start was sent, and 1 attempt of the start got no reply telling its outcome, so it was not aborted. If it is not another client's, remove it with: rmupl $bucket -id:$id" "$work/out")" = 2 ] ||
      fail "upload $id not named"
  done
}

# The server holds exactly these unfinished uploads of the key.
expect_left() {
  [ "$(uploads_of_key)" = "$(printf '%s\n' "$@" | sort)" ] ||
    fail "the server holds: $(uploads_of_key | tr '\n' ' '), expected: $*"
}

# Removes what a step left, with the line the put printed for each, typed
# at the prompt where it was printed.
remove_named() {
  local id
  for id in "$@"; do
    run "setopt -endpoint:${CORVANTIS_TEST_S3_ENDPOINT}" "cd $prompt" "rmupl $bucket -id:$id"
    [ "$status" = 0 ] || fail "rmupl $bucket -id:$id: $(cat "$work/out")"
  done
  [ -z "$(uploads_of_key)" ] || fail "uploads left: $(uploads_of_key)"
}

# Each step runs the put, and the rmupl lines it prints, at another prompt:
# the top, inside the bucket's folder, inside another bucket (targets are
# read from the prompt: "../" climbs).
s3api PUT "/$bucket-home" >/dev/null || fail "making the bucket $bucket-home"
prompt="/" target="$bucket/d/"

step "a start lost after the server made its upload"
use_proxy made
put_with_failed_start
lost="$(uploads_of_key)"
[ -n "$lost" ] && [ "$(wc -l <<<"$lost")" = 1 ] || fail "uploads left: $lost"
expect_named "$lost"
expect_left "$lost"
remove_named "$lost"

step "a start lost before it reached the server, the other user's upload begun meanwhile"
prompt="$bucket/d" target="../../$bucket/d/"
use_proxy unmade
put_with_failed_start other_begins
expect_named "$theirs"
expect_left "$theirs"
remove_named "$theirs"

step "a start answered 503 Slow Down, the other user's upload begun meanwhile"
prompt="$bucket-home" target="../$bucket/d/"
use_proxy slowdown
put_with_failed_start other_begins
expect_named
expect_left "$theirs"
remove_named "$theirs"

step "a start lost after the server made its upload, the other user's upload begun meanwhile"
prompt="$bucket-home" target="../$bucket/d/"
use_proxy made
put_with_failed_start other_begins
left="$(uploads_of_key)"
grep -qxF "$theirs" <<<"$left" || fail "the other user's upload $theirs was aborted: $left"
[ "$(wc -l <<<"$left")" = 2 ] || fail "uploads left besides $theirs: $left"
mapfile -t left_ids <<<"$left"
expect_named "${left_ids[@]}"
expect_left "${left_ids[@]}"
remove_named "${left_ids[@]}"
echo "put lost start checks passed"
