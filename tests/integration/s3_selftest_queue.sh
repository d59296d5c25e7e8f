#!/usr/bin/env bash
# The work-queue checks of "test -bucket:NAME" on the test S3 server: an
# object that s3cmd put is fetched many times over on 1 to 100 threads and
# left as it was; a bucket without the object and a wrong secret give error
# blocks and status 1.
#   s3_selftest_queue.sh PATH_TO_CORVANTIS
set -euo pipefail
: "${CORVANTIS_TEST_S3_ENDPOINT:?}" "${CORVANTIS_TEST_S3_KEY:?}" "${CORVANTIS_TEST_S3_SECRET:?}"
corvantis="$1"

work="$(mktemp -d)"
bucket="corv-st-queue-$$"
empty="corv-st-empty-$$"
cleanup() {
  s3 del "s3://$bucket/test.txt" >/dev/null 2>&1 || true
  s3 rb "s3://$bucket" >/dev/null 2>&1 || true
  s3 rb "s3://$empty" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
export CORVANTIS_HOME="$work/home" NO_COLOR=1
mkdir -p "$CORVANTIS_HOME"
source "$(dirname "$0")/s3cmd_config.sh"
source "$(dirname "$0")/program_runner.sh"
use_test_server -region:us-east-1

s3 mb "s3://$bucket" >/dev/null
s3 mb "s3://$empty" >/dev/null
echo "the object the queue checks fetch" >"$work/test.txt"
s3 put "$work/test.txt" "s3://$bucket/test.txt" --add-header=x-amz-meta-colour:green >/dev/null
s3 info "s3://$bucket/test.txt" >"$work/info-before"
s3 ls -r "s3://$bucket" >"$work/ls-before"

step "the queue checks"
run "test -bucket:$bucket"
[ "$status" = 0 ] || fail "test -bucket: status $status: $(cat "$work/out")"
runs="1:50 5:50 10:50 15:50 50:50 100:50 25:5000 50:5000 10:5000"
for pair in $runs; do
  line="Testing ${pair#*:} objects ACL + Metadata using ${pair%:*} thread(s) ..."
  grep -qxF "$line" "$work/out" || fail "no line '$line': $(cat "$work/out")"
done
grep -q " FAILED. Line: " "$work/out" && fail "failure lines: $(cat "$work/out")"
grep -q "^Skipped" "$work/out" && fail "S3 runs skipped: $(cat "$work/out")"

# Only read: the object, its metadata and ACL are unchanged and nothing is new.
step "nothing changed"
s3 info "s3://$bucket/test.txt" >"$work/info-after"
s3 ls -r "s3://$bucket" >"$work/ls-after"
diff "$work/info-before" "$work/info-after" >/dev/null || fail "object changed"
diff "$work/ls-before" "$work/ls-after" >/dev/null || fail "bucket content changed"
grep -q "colour: green" "$work/info-after" || fail "metadata: $(cat "$work/info-after")"

# Every run of a bucket without the object fails at its first request.
step "a bucket without the object"
run "test -bucket:$empty"
[ "$status" = 1 ] || fail "bucket without test.txt: status $status"
[ "$(grep -c '^: 404' "$work/out")" = 9 ] || fail "bucket without test.txt: $(cat "$work/out")"

step "a wrong secret"
run "saveauth ${CORVANTIS_TEST_S3_KEY} wrong-secret-for-the-queue-checks-000000" \
  "test -bucket:$bucket"
[ "$status" = 1 ] || fail "wrong secret: status $status"
[ "$(grep -c '^: 403' "$work/out")" = 9 ] || fail "wrong secret: $(cat "$work/out")"
echo "work-queue checks on S3 passed"
