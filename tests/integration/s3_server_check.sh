#!/usr/bin/env bash
# Checks that the test S3 server answers a reference client: the owner creates
# a bucket, finds it in the bucket list, and removes it again.
set -euo pipefail
: "${CORVANTIS_TEST_S3_ENDPOINT:?}" "${CORVANTIS_TEST_S3_KEY:?}" "${CORVANTIS_TEST_S3_SECRET:?}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/s3cmd_config.sh"

bucket="corv-server-check-$$"
s3 mb "s3://$bucket"
# Read whole before grep: leaving the pipe early could break s3cmd's output.
s3 ls >"$work/buckets"
grep -q "s3://$bucket\$" "$work/buckets"
s3 rb "s3://$bucket"
echo "S3 server check passed"
