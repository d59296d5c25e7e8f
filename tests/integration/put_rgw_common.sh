# Sourced by the put tests on the test S3 server: a temporary folder ($work,
# removed at the end) with the program's settings pointing at the server, a
# bucket of the test's own ($bucket), s3cmd (s3) and awscli (aws_cli) as
# reference clients, and helpers.
#   source put_rgw_common.sh PATH_TO_CORVANTIS BUCKET_PREFIX
: "${CORVANTIS_TEST_S3_ENDPOINT:?}" "${CORVANTIS_TEST_S3_KEY:?}" "${CORVANTIS_TEST_S3_SECRET:?}"
corvantis="$(realpath "$1")"
bucket="$2-$$"

work="$(mktemp -d)"
cleanup_put_test() {
  rm -rf "$work"
}
trap cleanup_put_test EXIT
export CORVANTIS_HOME="$work/home" NO_COLOR=1
# The temporary encrypted copies go to a private folder under TMPDIR.
export TMPDIR="$work/tmp"
mkdir -p -m 700 "$CORVANTIS_HOME" "$TMPDIR"
source "$(dirname "${BASH_SOURCE[0]}")/s3cmd_config.sh"
source "$(dirname "${BASH_SOURCE[0]}")/program_runner.sh"
export AWS_ACCESS_KEY_ID="$CORVANTIS_TEST_S3_KEY" AWS_SECRET_ACCESS_KEY="$CORVANTIS_TEST_S3_SECRET"
export AWS_DEFAULT_REGION=us-east-1 AWS_CONFIG_FILE=/dev/null AWS_SHARED_CREDENTIALS_FILE=/dev/null
aws_program=/usr/bin/aws
[ -x "$aws_program" ] || aws_program=aws
aws_cli() { "$aws_program" --endpoint-url "$CORVANTIS_TEST_S3_URL" "$@"; }

# A failure shows the program's last output too.
fail() {
  echo "FAILED: $*" >&2
  [ -f "$work/out" ] && sed 's/^/  | /' "$work/out" >&2
  exit 1
}

# The output must (not) hold the line, as a fixed string.
expect_line() { grep -qF -- "$1" "$work/out" || fail "missing line: $1"; }
expect_no_line() { ! grep -qF -- "$1" "$work/out" || fail "unexpected line: $1"; }
expect_status() { [ "$status" = "$1" ] || fail "status $status, expected $1"; }

# The keys under a prefix, one per line, sorted.
keys_under() {
  aws_cli s3api list-objects-v2 --bucket "$bucket" --prefix "$1" --output text \
    --query 'Contents[].Key' | tr '\t' '\n' | grep -v '^None$' | LC_ALL=C sort || true
}

# The object's bytes must be those of the local file.
expect_same_object() {
  local key="$1" file="$2"
  aws_cli s3api get-object --bucket "$bucket" --key "$key" "$work/download" >/dev/null ||
    fail "cannot download $key"
  [ "$(sha256sum <"$work/download")" = "$(sha256sum <"$file")" ] || fail "$key differs from $file"
}

# A field of the object's HEAD as JSON text (a Python expression on `h`).
head_field() {
  aws_cli s3api head-object --bucket "$bucket" --key "$1" --output json |
    python3 -c "import json,sys; h=json.load(sys.stdin); print($2)"
}

# Runs the check given until it holds, for up to two minutes: a loaded
# machine can be slow to show what was just done. A check leaves what it
# saw in $seen; a check that never holds fails the test with the step's
# name and that.
#   wait_until STEP CHECK [ARGUMENTS...]
wait_until() {
  local step="$1" deadline=$((SECONDS + 120))
  shift
  seen=""
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$step (after 120 s; saw: ${seen:-nothing})"
    sleep 0.2
  done
}

# The bucket's unfinished uploads in $seen, one "KEY<tab>UPLOAD_ID" line
# each, sorted by key. The listing is read as JSON here, not through the
# CLI's query engine, so that an odd reply is seen as it is: false, with
# the CLI's words or the reply in $seen, when it cannot be read.
read_uploads() {
  local reply
  if ! reply="$(aws_cli s3api list-multipart-uploads --bucket "$bucket" --output json \
    2>"$work/listing-error")"; then
    seen="listing failed: $(cat "$work/listing-error")"
    return 1
  fi
  seen="$(python3 -c 'import json, sys
text = sys.stdin.read()
reply = json.loads(text) if text.strip() else {}
for upload in sorted(reply.get("Uploads") or [], key=lambda upload: upload["Key"]):
    print(upload["Key"] + "\t" + upload["UploadId"])' <<<"$reply" 2>/dev/null)" || {
    seen="unreadable listing: $reply"
    return 1
  }
}

# True when the unfinished uploads are those of the keys given, in key
# order (none when no key is given).
uploads_are() {
  read_uploads || return 1
  [ "$(cut -f1 <<<"$seen")" = "$(printf '%s\n' "$@")" ]
}

# True when the key has an unfinished upload; its id in $upload_id.
upload_listed() {
  read_uploads || return 1
  upload_id="$(awk -F '\t' -v key="$1" '$1 == key { print $2 }' <<<"$seen")"
  [ -n "$upload_id" ]
}

use_test_server
s3 mb "s3://$bucket" >/dev/null
