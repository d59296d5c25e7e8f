#!/usr/bin/env bash
# Interrupted multipart uploads on the test S3 server: after kill -9 at a
# random point, a second put resumes the upload from what the server holds
# and the object is byte for byte the file; Ctrl-C (as Esc) reports nothing
# as done, fails and leaves the upload to resume; an upload aborted by
# another client mid-run is one error with its part counts, never completed.
#   put_interrupt_rgw.sh PATH_TO_CORVANTIS
set -euo pipefail
source "$(dirname "$0")/put_rgw_common.sh" "$1" corv-put-int

# 16 MiB in 4 parts at 2048 KB per second on one slot: a part every 2.5 s.
head -c $((16 * 1048576)) /dev/urandom >"$work/big"

# Starts a throttled put of the file in the background; $put_pid. A
# background job of a script ignores Ctrl-C: the program gets it back.
start_put() {
  python3 -c 'import os, signal, sys
signal.signal(signal.SIGINT, signal.SIG_DFL)
os.execv(sys.argv[1], sys.argv[1:])' "$corvantis" -exit \
    "put $work/big $bucket/$1 -mul -maxb:2048 ${2:-}" >"$work/out" 2>&1 </dev/null &
  put_pid=$!
}
# Waits for the background put; its status in $status.
wait_put() {
  status=0
  { wait "$put_pid" || status=$?; } 2>/dev/null
}
# Waits up to 20 s until the output holds the line.
wait_for_line() {
  for _ in $(seq 1 200); do
    grep -qF -- "$1" "$work/out" && return 0
    sleep 0.1
  done
  fail "never printed: $1"
}

# kill -9 after the first part, at a random point of the second.
start_put killed/
wait_for_line "Finished: $work/big (Part 1 of 4)"
sleep "0.$((RANDOM % 9 + 1))"
kill -9 "$put_pid"
wait_put
[ "$(unfinished_uploads)" = "killed/big" ] || fail "no unfinished upload after kill -9"
run "put $work/big $bucket/killed/ -mul -t:4"
expect_status 0
expect_line "RESUMING    : killed/big"
expect_line "Already uploaded: $work/big (Part 1 of 4)"
expect_same_object killed/big "$work/big"
[ -z "$(unfinished_uploads)" ] || fail "unfinished upload left after the resume"

# Ctrl-C stops like Esc: nothing is reported done, the upload stays resumable.
start_put esc/
wait_for_line "Finished: $work/big (Part 1 of 4)"
kill -INT "$put_pid"
wait_put
expect_status 1
expect_no_line "(All Parts)"
expect_no_line "Finalizing upload"
expect_line "parts uploaded)"
[ "$(unfinished_uploads)" = "esc/big" ] || fail "the stopped upload is gone"
run "put $work/big $bucket/esc/ -mul"
expect_status 0
expect_line "RESUMING    : esc/big"
expect_same_object esc/big "$work/big"

# Another client aborts the upload while parts are sent: the file is one
# error with its part counts, and no completion is sent.
start_put aborted/ -stoponerror
wait_for_line "Finished: $work/big (Part 1 of 4)"
upload_id="$(upload_id_of aborted/big)"
[ -n "$upload_id" ] || fail "no unfinished upload of aborted/big to abort"
aws_cli s3api abort-multipart-upload --bucket "$bucket" --key aborted/big \
  --upload-id "$upload_id"
wait_put
expect_status 1
expect_no_line "Finalizing upload"
[ "$(grep -c "^Errors (1):" "$work/out")" = 1 ] || fail "not one error entry"
grep -qE "^$work/big \([0-9] of 4 parts uploaded\) - " "$work/out" ||
  fail "no error entry with part counts"
aws_cli s3api head-object --bucket "$bucket" --key aborted/big >/dev/null 2>&1 &&
  fail "an aborted upload made an object"
echo "put interrupt checks passed"
