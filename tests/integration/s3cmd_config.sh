# Sourced by the S3 test scripts: writes an s3cmd configuration for the test
# server's owner into "$work/s3cfg" and defines s3() to run s3cmd with it,
# and s3api() and s3curl() for requests s3cmd cannot make (curl signing for
# the owner):
#   s3api METHOD PATH [curl arguments...]
#   s3curl [curl arguments with whole URLs...]
# and grants_in() to read the grants of ACL documents.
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
# curl signing with the keys given, each request of the URLs its arguments
# name: s3curl_as KEY SECRET [curl arguments...]
s3curl_as() {
  local key="$1" secret="$2"
  shift 2
  curl -sS --aws-sigv4 "aws:amz:us-east-1:s3" --user "${key}:${secret}" \
    -H "x-amz-content-sha256: UNSIGNED-PAYLOAD" "$@"
}
# One request: s3api_as KEY SECRET METHOD PATH [curl arguments...]
s3api_as() {
  local key="$1" secret="$2" method="$3" path="$4"
  shift 4
  s3curl_as "$key" "$secret" --fail-with-body -X "$method" \
    "http://${CORVANTIS_TEST_S3_ENDPOINT}${path}" "$@"
}
# The same as the owner: several objects' requests in one process (s3curl,
# the URLs given whole), or one request (s3api).
s3curl() { s3curl_as "${CORVANTIS_TEST_S3_KEY}" "${CORVANTIS_TEST_S3_SECRET}" "$@"; }
s3api() { s3api_as "${CORVANTIS_TEST_S3_KEY}" "${CORVANTIS_TEST_S3_SECRET}" "$@"; }
# awscli as the server's owner (Debian's when it is there), for what s3cmd
# cannot read (listings of keys XML does not allow, which awscli asks for
# URL-encoded).
awscli() {
  local program=/usr/bin/aws
  [ -x "$program" ] || program=aws
  AWS_ACCESS_KEY_ID="$CORVANTIS_TEST_S3_KEY" AWS_SECRET_ACCESS_KEY="$CORVANTIS_TEST_S3_SECRET" \
    AWS_DEFAULT_REGION=us-east-1 AWS_CONFIG_FILE=/dev/null AWS_SHARED_CREDENTIALS_FILE=/dev/null \
    "$program" --endpoint-url "http://${CORVANTIS_TEST_S3_ENDPOINT}" "$@"
}
# The grants of ACL documents (the files given, or the standard input), one
# "GRANTEE PERMISSION" line each (the grantee by user id or group URI),
# sorted; from files, each line starts with its file's name and a tab.
grants_in() {
  awk -v named=$(($# > 0)) 'BEGIN { RS = "<Grant>" }
    FNR > 1 && match($0, /<(ID|URI)>[^<]*<\/(ID|URI)>/) {
      grantee = substr($0, RSTART, RLENGTH)
      if (!match($0, /<Permission>[^<]*<\/Permission>/)) next
      permission = substr($0, RSTART, RLENGTH)
      gsub(/<[^>]*>/, "", grantee)
      gsub(/<[^>]*>/, "", permission)
      print (named ? FILENAME "\t" : "") grantee " " permission
    }' "$@" | LC_ALL=C sort
}
