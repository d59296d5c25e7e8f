# Sourced by the put tests on the test S3 server: a temporary folder ($work,
# removed at the end) with the program's settings pointing at the server, a
# bucket of the test's own ($bucket), s3cmd (s3) as the reference client,
# curl signing as the owner (s3api) for the checks, and helpers.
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

# The checks read the server with curl (s3api): its start costs nothing
# next to a reference client's, which takes seconds on a busy machine.

# A key as it goes into a request's path: every byte but the unreserved
# characters and "/" percent-encoded.
key_path() {
  local LC_ALL=C text="$1" out="" char i
  for ((i = 0; i < ${#text}; i++)); do
    char="${text:i:1}"
    case "$char" in
      [A-Za-z0-9._~/-]) out+="$char" ;;
      *)
        printf -v char '%%%02X' "'$char"
        out+="$char"
        ;;
    esac
  done
  printf '%s' "$out"
}
# A value as it goes into a query: "/" encoded too.
query_value() {
  local path
  path="$(key_path "$1")"
  printf '%s' "${path//\//%2F}"
}

# The keys under a prefix, one per line, sorted. The listing comes with the
# keys URL-encoded, so that every byte of a name arrives as it is.
keys_under() {
  local reply key
  reply="$(s3api GET "/$bucket?encoding-type=url&list-type=2&prefix=$(query_value "$1")" 2>&1)" ||
    fail "listing $1: $reply"
  [[ "$reply" == *"<IsTruncated>false</IsTruncated>"* ]] || fail "listing $1: $reply"
  { grep -o '<Key>[^<]*</Key>' <<<"$reply" || true; } | sed 's#^<Key>##; s#</Key>$##' |
    while IFS= read -r key; do printf '%b\n' "${key//%/\\x}"; done | LC_ALL=C sort
}

# The object's bytes must be those of the local file.
expect_same_object() {
  local key="$1" file="$2"
  s3api GET "/$bucket/$(key_path "$key")" -o "$work/download" 2>"$work/download-error" ||
    fail "cannot download $key: $(cat "$work/download-error" "$work/download")"
  cmp -s "$work/download" "$file" || fail "$key differs from $file"
}

# The value of a header of the object's HEAD (the name without regard to
# case), or nothing when it has none.
head_value() {
  local name
  name="$(tr '[:upper:]' '[:lower:]' <<<"$2")"
  { s3api HEAD "/$bucket/$(key_path "$1")" -I 2>/dev/null || true; } | tr -d '\r' |
    awk -v name="$name" 'index(tolower($0), name ": ") == 1 { print substr($0, length(name) + 3); exit }'
}

# The HTTP status of the object's HEAD.
head_status() {
  s3api HEAD "/$bucket/$(key_path "$1")" -I -o /dev/null -w '%{http_code}' 2>/dev/null || true
}

# The object's ACL document.
object_acl() {
  s3api GET "/$bucket/$(key_path "$1")?acl=" 2>&1 || fail "reading the ACL of $1"
}

# Runs the check given until it holds, for up to two minutes (times the time
# factor): a loaded machine can be slow to show what was just done. A check
# leaves what it saw in $seen; a check that never holds fails the test with
# the step's name and that.
#   wait_until STEP CHECK [ARGUMENTS...]
wait_until() {
  local step="$1" limit=$((120 * time_factor))
  local deadline=$((SECONDS + limit))
  shift
  seen=""
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$step (after $limit s; saw: ${seen:-nothing})"
    sleep 0.2
  done
}

# The bucket's unfinished uploads in $seen, one "KEY<tab>UPLOAD_ID" line
# each, sorted by key; false, with what came back in $seen, when the
# listing cannot be read.
read_uploads() {
  local reply
  if ! reply="$(s3api GET "/$bucket?uploads=" 2>&1)"; then
    seen="listing failed: $reply"
    return 1
  fi
  if [[ "$reply" != *"<ListMultipartUploadsResult"*"<IsTruncated>false</IsTruncated>"* ]]; then
    seen="unreadable listing: $reply"
    return 1
  fi
  seen="$({ grep -o '<Upload><Key>[^<]*</Key><UploadId>[^<]*</UploadId>' <<<"$reply" || true; } |
    sed 's#^<Upload><Key>\([^<]*\)</Key><UploadId>\([^<]*\)</UploadId>$#\1\t\2#' |
    LC_ALL=C sort -s -t "$(printf '\t')" -k1,1)"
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

# The test server's second user (user id corvantis-other): curl signing as
# that user, like s3api for the owner, and a grant that lets it write into
# the bucket (the owner keeps full control).
#   s3api_other METHOD PATH [curl arguments...]
s3api_other() { s3api_as "${CORVANTIS_TEST_S3_KEY2:?}" "${CORVANTIS_TEST_S3_SECRET2:?}" "$@"; }
let_other_write() {
  s3api PUT "/$bucket?acl=" -H "Content-Length: 0" -H "x-amz-grant-full-control: id=corvantis-owner" \
    -H "x-amz-grant-write: id=corvantis-other" >/dev/null || fail "granting the other user"
}

use_test_server
s3api PUT "/$bucket" >/dev/null || fail "making the bucket $bucket"
