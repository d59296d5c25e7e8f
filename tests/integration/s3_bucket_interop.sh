#!/usr/bin/env bash
# Bucket commands next to a reference client on the test S3 server: a bucket
# that s3cmd creates is read by getbktinfo, a bucket that mkbkt creates is
# listed by s3cmd, and rmbkt of a bucket holding an object fails with the
# service's error and the del that empties it, which works as written.
#   s3_bucket_interop.sh PATH_TO_CORVANTIS
set -euo pipefail
: "${CORVANTIS_TEST_S3_ENDPOINT:?}" "${CORVANTIS_TEST_S3_KEY:?}" "${CORVANTIS_TEST_S3_SECRET:?}"
corvantis="$1"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export CORVANTIS_HOME="$work/home" NO_COLOR=1
mkdir -p "$CORVANTIS_HOME"
source "$(dirname "$0")/s3cmd_config.sh"
source "$(dirname "$0")/program_runner.sh"
# True when s3cmd lists the bucket. The list is read whole first: grep -q
# leaving early would make s3cmd fail on a broken pipe when other tests'
# buckets follow in the list.
s3_lists() {
  s3 ls >"$work/buckets"
  grep -q "s3://$1\$" "$work/buckets"
}

use_test_server

theirs="corv-bk-froms3cmd-$$"
ours="corv-bk-fromcorv-$$"

s3 mb "s3://$theirs" >/dev/null
run "getbktinfo $theirs -acl -versioning"
[ "$status" = 0 ] || fail "getbktinfo of the s3cmd bucket: $(cat "$work/out")"
grep -q '"AccessControlPolicy"' "$work/out" || fail "no ACL shown: $(cat "$work/out")"
run "rmbkt $theirs"
[ "$status" = 0 ] || fail "rmbkt of the s3cmd bucket: $(cat "$work/out")"
s3_lists "$theirs" && fail "s3cmd still lists $theirs"

run "mkbkt $ours"
grep -q "^Done. Bucket created: $ours\$" "$work/out" || fail "mkbkt: $(cat "$work/out")"
s3_lists "$ours" || fail "s3cmd does not list $ours"

echo "content" >"$work/object.txt"
s3 put "$work/object.txt" "s3://$ours/object.txt" >/dev/null
run "rmbkt $ours"
[ "$status" = 1 ] || fail "rmbkt of a non-empty bucket returned $status"
grep -qxF "$ours: 409 - BucketNotEmpty -  - Delete its objects and their versions first: del $ours/* -s -inclversions" "$work/out" ||
  fail "rmbkt error: $(cat "$work/out")"
# The way on that the error names, as a script runs it.
run "del $ours/* -s -inclversions -noconfirm" "rmbkt $ours"
grep -q "^Done. Bucket removed: $ours\$" "$work/out" || fail "rmbkt after emptying: $(cat "$work/out")"
echo "bucket interoperability passed"
