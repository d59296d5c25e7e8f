#!/usr/bin/env bash
# Checks that the test S3 server answers a reference client: the owner creates
# a bucket, finds it in the bucket list, and removes it again.
set -euo pipefail
: "${CORVANTIS_TEST_S3_ENDPOINT:?}" "${CORVANTIS_TEST_S3_KEY:?}" "${CORVANTIS_TEST_S3_SECRET:?}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat >"$work/s3cfg" <<CFG
[default]
access_key = ${CORVANTIS_TEST_S3_KEY}
secret_key = ${CORVANTIS_TEST_S3_SECRET}
host_base = ${CORVANTIS_TEST_S3_ENDPOINT}
host_bucket = ${CORVANTIS_TEST_S3_ENDPOINT}
use_https = False
CFG
# Some environments point these at a bundle that plain-HTTP clients reject.
unset REQUESTS_CA_BUNDLE AWS_CA_BUNDLE CURL_CA_BUNDLE SSL_CERT_FILE

bucket="corv-server-check-$$"
s3cmd -c "$work/s3cfg" mb "s3://$bucket"
s3cmd -c "$work/s3cfg" ls | grep -q "s3://$bucket\$"
s3cmd -c "$work/s3cfg" rb "s3://$bucket"
echo "S3 server check passed"
