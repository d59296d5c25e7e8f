# Sourced by the S3 test scripts: writes an s3cmd configuration for the test
# server's owner into "$work/s3cfg" and defines s3() to run s3cmd with it.
# Needs $work and the CORVANTIS_TEST_S3_* variables.
: "${CORVANTIS_TEST_S3_ENDPOINT:?}" "${CORVANTIS_TEST_S3_KEY:?}" "${CORVANTIS_TEST_S3_SECRET:?}"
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
s3() { s3cmd -c "$work/s3cfg" "$@"; }
