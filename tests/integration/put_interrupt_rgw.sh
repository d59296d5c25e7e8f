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

# A put still running, or held, when the test ends goes with it.
put_pid=""
trap 'if [ -n "$put_pid" ]; then kill -9 "$put_pid" 2>/dev/null || true; fi; cleanup_put_test' EXIT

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
  put_pid=""
}
# True when the put's output holds the line; the output's last line in
# $seen. A put that ended without it fails the test at once.
printed() {
  local running=yes
  kill -0 "$put_pid" 2>/dev/null || running=no
  grep -qF -- "$1" "$work/out" && return 0
  [ "$running" = yes ] || fail "the put ended without printing: $1"
  seen="$(tail -n 1 "$work/out")"
  return 1
}
# Waits until the put has printed the line.
wait_for_line() { wait_until "the put never printed: $1" printed "$1"; }

# kill -9 after the first part, at a random point of the second.
step "kill -9 during the second part"
start_put killed/
wait_for_line "Finished: $work/big (Part 1 of 4)"
sleep "0.$((RANDOM % 9 + 1))"
kill -9 "$put_pid"
wait_put
wait_until "no unfinished upload of killed/big after kill -9" uploads_are killed/big
run "put $work/big $bucket/killed/ -mul -t:4"
expect_status 0
expect_line "RESUMING    : killed/big"
expect_line "Already uploaded: $work/big (Part 1 of 4)"
expect_same_object killed/big "$work/big"
wait_until "unfinished upload left after the resume" uploads_are

# Ctrl-C stops like Esc: nothing is reported done, the upload stays resumable.
step "Ctrl-C"
start_put esc/
wait_for_line "Finished: $work/big (Part 1 of 4)"
kill -INT "$put_pid"
wait_put
expect_status 1
expect_no_line "(All Parts)"
expect_no_line "Finalizing upload"
expect_line "parts uploaded)"
wait_until "the stopped upload of esc/big is not the one unfinished upload" uploads_are esc/big
run "put $work/big $bucket/esc/ -mul"
expect_status 0
expect_line "RESUMING    : esc/big"
expect_same_object esc/big "$work/big"

# Another client aborts the upload while parts are sent: the file is one
# error with its part counts, and no completion is sent. The put is held
# from its first part until the abort is through: however slow the machine,
# it cannot finish the upload first.
step "an upload aborted by another client"
start_put aborted/ -stoponerror
wait_for_line "Finished: $work/big (Part 1 of 4)"
kill -STOP "$put_pid"
wait_until "no unfinished upload of aborted/big to abort" upload_listed aborted/big
s3api DELETE "/$bucket/aborted/big?uploadId=$(query_value "$upload_id")" >"$work/abort" 2>&1 ||
  fail "aborting the upload $upload_id of aborted/big: $(cat "$work/abort")"
kill -CONT "$put_pid"
wait_put
expect_status 1
expect_no_line "Finalizing upload"
[ "$(grep -c "^Errors (1):" "$work/out")" = 1 ] || fail "not one error entry"
grep -qE "^$work/big \([0-9] of 4 parts uploaded\) - " "$work/out" ||
  fail "no error entry with part counts"
[ "$(head_status aborted/big)" = 404 ] || fail "an aborted upload made an object"
echo "put interrupt checks passed"
