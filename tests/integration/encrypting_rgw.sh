#!/usr/bin/env bash
# Put, setmeta and copy on the test server's encrypting gateway, which
# encrypts every object it stores and refuses every copy of one (501
# NotImplemented), as RGW sites with a default encryption key do. A file
# uploaded in parts is stored whole and counts as uploaded: the refused copy
# onto itself that would re-hash its ETag is a warning, the object keeps its
# ETag of parts, an ACL kept with -keep that grant headers cannot carry is
# put back, -move deletes the files, and the put's further files are not
# copied onto themselves; a later put tries again, and so does an upload
# another command started, which keeps the ACL that start gave it. setmeta's and copy's
# refusals say that the service does not carry out the copy. Each row checks
# the lines, the status and what the server holds.
#   encrypting_rgw.sh PATH_TO_CORVANTIS
set -euo pipefail
: "${CORVANTIS_TEST_S3_ENCRYPTING_ENDPOINT:?}"
# Everything of this test goes to the encrypting gateway: the program's
# settings, the checks' requests and the test's bucket.
export CORVANTIS_TEST_S3_ENDPOINT="$CORVANTIS_TEST_S3_ENCRYPTING_ENDPOINT"
source "$(dirname "$0")/put_rgw_common.sh" "$1" corv-encrypting
endpoint="$CORVANTIS_TEST_S3_ENDPOINT"
owner_id="corvantis-owner"
other_id="corvantis-other"
all_users=http://acs.amazonaws.com/groups/global/AllUsers

# Files of two parts of the smallest part size (5 MiB), each of its own bytes.
for name in two.bin m1.bin m2.bin; do
  head -c $((5242880 + 65536)) /dev/urandom >"$work/$name"
done

copy_refused="501 - NotImplemented -  - The service does not carry out this copy (some services \
refuse every copy of an encrypted object, for example): the refusal is the service's, not a fault \
of the command"

# The warning of a refused copy onto itself of the key, which keeps the ETag
# of parts it has now.
refusal_warning() {
  printf "WARNING - The service at %s does not copy %s/%s onto itself (it answered 501 \
NotImplemented), so its ETag was not re-hashed: it is stored whole and keeps the ETag of its parts \
'%s'." "$endpoint" "$bucket" "$1" "$(head_value "$1" ETag | tr -d '"')"
}
# How many lines of the output hold the text.
lines_with() { grep -cF -- "$1" "$work/out" || true; }

# The grants of the object's ACL, one "GRANTEE PERMISSION" line each (the
# grantee by user id or group URI), sorted.
acl_grants() { object_acl "$1" | grants_in; }

# The object is the file uploaded in parts: its bytes, its ETag of parts,
# no stamp of a re-hash.
expect_stored_in_parts() {
  local key="$1" file="$2" etag
  expect_same_object "$key" "$file"
  etag="$(head_value "$key" ETag | tr -d '"')"
  [[ "$etag" == *-2 ]] || fail "$key has the ETag '$etag', not one of two parts"
  [ -z "$(head_value "$key" x-amz-meta-corvants-md5recalc)" ] || fail "$key carries a stamp"
}

# The server is the one the rows need: it refuses the copy of an object it
# stored.
row_server() {
  printf 'probe' >"$work/probe.txt"
  s3api PUT "/$bucket/probe/k.txt" -T "$work/probe.txt" >/dev/null || fail "storing probe/k.txt"
  reply="$(s3api PUT "/$bucket/probe/k2.txt" -H "x-amz-copy-source: /$bucket/probe/k.txt" \
    -w '%{http_code}' 2>/dev/null || true)"
  [[ "$reply" == *"<Code>NotImplemented</Code>"*501 ]] || fail "the copy was not refused: $reply"
}

# Each put tries the copy once: a later put may upload otherwise.
row_multipart() {
  run "put $work/two.bin $bucket/mp/ -mul:5" "put $work/two.bin $bucket/mp/ -mul:5"
  expect_status 0
  expect_stored_in_parts mp/two.bin "$work/two.bin"
  expect_line "$(refusal_warning mp/two.bin) No further file of this put is copied onto itself."
  [ "$(lines_with "$(refusal_warning mp/two.bin)")" = 4 ] ||
    fail "not one warning for each put (and each summary)"
  [ "$(lines_with "Compl. Files: 1 of 1 ")" = 2 ] || fail "a put did not count its file"
  expect_no_line "Error recalculating MD5"
  [ "$(acl_grants mp/two.bin)" = "$owner_id FULL_CONTROL" ] ||
    fail "mp/two.bin has the grants $(acl_grants mp/two.bin)"
}

# The kept ACL (a WRITE grant, which grant headers cannot carry, and all
# users' READ) is put back after the refused copy, under the requester; the
# kept metadata went with the upload.
row_keep() {
  local acl grant kept_grants
  acl="<AccessControlPolicy><Owner><ID>$owner_id</ID></Owner><AccessControlList>"
  grant='<Grant><Grantee xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:type="%s">%s'
  grant+='</Grantee><Permission>%s</Permission></Grant>'
  # shellcheck disable=SC2059
  acl+="$(printf "$grant" CanonicalUser "<ID>$owner_id</ID>" FULL_CONTROL)"
  # shellcheck disable=SC2059
  acl+="$(printf "$grant" CanonicalUser "<ID>$other_id</ID>" WRITE)"
  # shellcheck disable=SC2059
  acl+="$(printf "$grant" Group "<URI>$all_users</URI>" READ)"
  acl+="</AccessControlList></AccessControlPolicy>"
  kept_grants="$(printf '%s\n' "$all_users READ" "$other_id WRITE" "$owner_id FULL_CONTROL" |
    LC_ALL=C sort)"
  printf 'old' >"$work/old"
  s3api PUT "/$bucket/keep/two.bin" -T "$work/old" -H "x-amz-meta-shared: old" \
    -H "x-amz-meta-other: kept" >/dev/null || fail "storing the old keep/two.bin"
  printf '%s' "$acl" | s3api PUT "/$bucket/keep/two.bin?acl=" --data-binary @- >/dev/null ||
    fail "setting the ACL of keep/two.bin"
  [ "$(acl_grants keep/two.bin)" = "$kept_grants" ] ||
    fail "the old keep/two.bin has the grants $(acl_grants keep/two.bin)"
  run "put $work/two.bin $bucket/keep/ -mul:5 -keep -meta:x-amz-meta-shared:typed"
  expect_status 0
  expect_stored_in_parts keep/two.bin "$work/two.bin"
  expect_line "$(refusal_warning keep/two.bin)"
  expect_line "Re-applying original ACL ..."
  [ "$(acl_grants keep/two.bin)" = "$kept_grants" ] ||
    fail "keep/two.bin has the grants $(acl_grants keep/two.bin)"
  [ "$(head_value keep/two.bin x-amz-meta-shared)" = old ] || fail "keep/two.bin lost shared: old"
  [ "$(head_value keep/two.bin x-amz-meta-other)" = kept ] || fail "keep/two.bin lost other: kept"
}

# Both files count as uploaded and are deleted; the first refusal is said,
# and the second file is not copied.
row_move() {
  mkdir "$work/mv"
  cp "$work/m1.bin" "$work/m2.bin" "$work/mv/"
  run "put $work/mv/* $bucket/mv/ -mul:5 -move"
  expect_status 0
  [ -z "$(ls -A "$work/mv")" ] || fail "files left: $(ls -A "$work/mv")"
  expect_stored_in_parts mv/m1.bin "$work/m1.bin"
  expect_stored_in_parts mv/m2.bin "$work/m2.bin"
  [ "$(lines_with "WARNING - The service at $endpoint does not copy ")" = 2 ] ||
    fail "not one warning (and its summary line)"
  expect_line "No further file of this put is copied onto itself."
  [ "$(lines_with "Deleting after successful upload (-move)...")" = 2 ] || fail "not both deleted"
}

# An upload another command started with public-read-write, its first part
# sent, which the put continues: its refusal is said, but the put's further
# files would still be tried, and the object keeps the ACL the start gave it
# (no copy took it off), with nothing put back.
row_resumed() {
  local key=res/two.bin id
  id="$(s3api POST "/$bucket/$key?uploads=" -H "x-amz-acl: public-read-write" |
    sed -n 's:.*<UploadId>\([^<]*\)</UploadId>.*:\1:p')" || true
  [ -n "$id" ] || fail "starting the upload of $key"
  head -c 5242880 "$work/two.bin" >"$work/first-part"
  s3api PUT "/$bucket/$key?partNumber=1&uploadId=$(query_value "$id")" -T "$work/first-part" \
    >/dev/null || fail "sending the first part of $key"
  run "put $work/two.bin $bucket/res/ -mul:5"
  expect_status 0
  expect_line "RESUMING    : $key"
  expect_stored_in_parts "$key" "$work/two.bin"
  expect_line "$(refusal_warning "$key")"
  expect_no_line "No further file of this put is copied onto itself."
  expect_no_line "Re-applying original ACL ..."
  [ "$(acl_grants "$key")" = "$(printf '%s\n' "$owner_id FULL_CONTROL" "$all_users READ" \
    "$all_users WRITE" | LC_ALL=C sort)" ] || fail "$key has the grants $(acl_grants "$key")"
}

# An object the server stored, with metadata of its own.
store_small() {
  printf 'small' >"$work/s.txt"
  s3api PUT "/$bucket/$1" -T "$work/s.txt" -H "x-amz-meta-a: 0" >/dev/null || fail "storing $1"
}

row_setmeta() {
  store_small set/k.txt
  run "setmeta $bucket/set/k.txt -meta:x-amz-meta-a:1"
  expect_status 1
  expect_line "$bucket/set/k.txt: $copy_refused"
  expect_same_object set/k.txt "$work/s.txt"
  [ "$(head_value set/k.txt x-amz-meta-a)" = 0 ] || fail "set/k.txt changed its metadata"
}

row_copy() {
  store_small copy/k.txt
  run "copy $bucket/copy/k.txt $bucket/copy/k2.txt"
  expect_status 1
  expect_line "$bucket/copy/k.txt: $copy_refused"
  [ "$(head_status copy/k2.txt)" = 404 ] || fail "copy/k2.txt exists"
}

failed=()
# Runs the row in a subshell of its own: a failed check ends that row only.
run_row() {
  local result
  step "$1"
  set +e
  (
    set -e
    "row_$1"
  )
  result=$?
  set -e
  [ "$result" = 0 ] || failed+=("$1")
}
for row in server multipart keep move resumed setmeta copy; do
  run_row "$row"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "encrypting gateway checks passed"
