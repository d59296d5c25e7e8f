#!/usr/bin/env bash
# What put deletes on the test S3 server, and when it must not: -move deletes
# only files whose upload succeeded (a storage class the server refuses
# fails the upload, keeps the file and makes the status 1); -purge deletes
# exactly the objects without a local file, but never past its limit;
# -localdelete deletes the local files its condition selects; neither -move
# nor -localdelete deletes a file that changed after it was chosen; mkfol
# makes a folder object and leaves a local file of the same name alone.
# -keep:meta and -keep:acl put an existing object's own metadata and ACL
# back over the typed ones, while a new key keeps what was typed (awscli
# reads them back); a -meta entry replaces the header a flag sets.
#   put_cleanup_rgw.sh PATH_TO_CORVANTIS
set -euo pipefail
source "$(dirname "$0")/put_rgw_common.sh" "$1" corv-put-del

dir="$work/p"
mkdir -p "$dir"

# A failed upload never looks like success, and -move keeps its file.
step "-move after a failed upload"
printf 'refused' >"$dir/ia.txt"
run "put $dir/ia.txt $bucket/ia/ -ia -move"
expect_status 1
expect_line "Errors (1):"
expect_no_line "Deleting after successful upload (-move)..."
[ -f "$dir/ia.txt" ] || fail "-move deleted a file that was not uploaded"
rm "$dir/ia.txt"

printf 'moved' >"$work/moved.txt"
run "put $work/moved.txt $bucket/mv/ -move"
expect_status 0
expect_line "Deleting after successful upload (-move)..."
expect_line "Deleted successfully uploaded files (-move): 1 (5B) of 1"
[ ! -e "$work/moved.txt" ] || fail "-move kept an uploaded file"
[ "$(keys_under mv/)" = "mv/moved.txt" ] || fail "the moved file is not on the server"

# Purge: objects without a local file go, unless they are all that is there.
step "-purge"
for name in keep1 keep2 gone1 gone2; do printf '%s' "$name" >"$dir/$name"; done
run "put $dir/ $bucket/p/ -t:4"
expect_status 0
rm "$dir/gone1" "$dir/gone2"
mkdir -p "$work/empty"
printf 'new' >"$work/empty/new"
run "put $work/empty/ $bucket/p/ -purge"
expect_status 1
expect_line "Selected Files to Delete from S3 (-purge): 4 (20B) - Use [-showdelete] to list S3 files to delete."
expect_line "Purge was aborted. Purge would have deleted 4 S3 file(s) out of 4 found in bucket. Purge limit was set to: all. Aborting operation. You can control purge limit with flag -purgeabort."
expect_line "Finished: $work/empty/new (3B)"
[ "$(keys_under p/)" = "$(printf '%s\n' p/gone1 p/gone2 p/keep1 p/keep2 p/new)" ] ||
  fail "a purge over its limit deleted: $(keys_under p/)"
run "put $dir/ $bucket/p/ -purge -purgeabort:1 -sim -showdelete"
expect_status 1
expect_line "Purge would delete 3 S3 file(s) out of 5 found in bucket. Purge limit was set to: 1. Aborting operation. You can control purge limit with flag -purgeabort."
run "put $dir/ $bucket/p/ -purge -purgeabort:never -onlydiff"
expect_status 0
expect_line "Purge S3 Files: Yes (never abort)"
expect_line "Deleted files from S3 (-purge): 3 (13B)"
[ "$(keys_under p/)" = "$(printf '%s\n' p/keep1 p/keep2)" ] ||
  fail "-purgeabort:never left: $(keys_under p/)"

# The target folder's own marker (made by mkfol) is not a file that is gone:
# purging into it neither deletes it nor counts it.
step "-purge into a folder object"
run "mkfol fm $bucket/"
run "put $dir/ $bucket/fm/ -purge"
expect_status 0
expect_no_line "Purge was aborted"
[ "$(keys_under fm/)" = "$(printf '%s\n' fm/ fm/keep1 fm/keep2)" ] ||
  fail "purge into a folder object: $(keys_under fm/)"

# Local delete: the files whose object is already equal.
step "-localdelete"
printf 'changed' >"$dir/keep2"
run "put $dir/ $bucket/p/ -onlydiff -localdelete:\"size < 6\""
expect_status 0
expect_line "Selected *Local* Files to Delete (-localdelete): 1 (5B) - Use [-showlocaldelete] to list local files to delete."
expect_line "Deleted *local* files (-localdelete): 1 (5B) of 1"
[ ! -e "$dir/keep1" ] || fail "-localdelete kept keep1"
[ -f "$dir/keep2" ] || fail "-localdelete deleted a file that was uploaded"
expect_same_object p/keep2 "$dir/keep2"

# Files written to after they were chosen are kept: the one -move would
# delete changes while it is sent, the -localdelete candidate while the
# upload runs.
step "files changed after they were chosen"
mkdir -p "$work/ch"
printf 'same' >"$work/ch/same.txt"
run "put $work/ch/ $bucket/ch/"
head -c 1000000 /dev/urandom >"$work/ch/slow.bin"
"$corvantis" -exit "put $work/ch/ $bucket/ch/ -onlydiff -localdelete -move -maxb:256" \
  >"$work/out" 2>&1 </dev/null &
put_pid=$!
trap 'kill -9 "$put_pid" 2>/dev/null || true; cleanup_put_test' EXIT
# True once the put has started to send slow.bin; a put that ended before
# fails the test.
started_slow() {
  local running=yes
  kill -0 "$put_pid" 2>/dev/null || running=no
  grep -qF "Started     : $work/ch/slow.bin" "$work/out" && return 0
  [ "$running" = yes ] || fail "the put ended before it sent slow.bin"
  seen="$(tail -n 1 "$work/out")"
  return 1
}
wait_until "the put never started to send slow.bin" started_slow
printf 'more' >>"$work/ch/slow.bin"
printf 'more' >>"$work/ch/same.txt"
status=0
wait "$put_pid" || status=$?
expect_status 1
expect_line "Not deleted $work/ch/slow.bin - the file has changed since it was selected"
expect_line "Not deleted $work/ch/same.txt - the file has changed since it was selected (1 of 1)"
[ -f "$work/ch/slow.bin" ] && [ -f "$work/ch/same.txt" ] || fail "a changed file was deleted"

# -keep keeps the object's own metadata and ACL (sent with the upload), but
# never an old modified time; -keep:meta leaves the ACL the upload set.
step "-keep"
printf 'v1' >"$work/kept.txt"
touch -d '2020-01-01 00:00:00 UTC' "$work/kept.txt"
run "put $work/kept.txt $bucket/keep/ -meta:x-amz-meta-color:red -cacl:public-read"
expect_status 0
printf 'v2' >"$work/kept.txt"
run "put $work/kept.txt $bucket/keep/ -keep"
expect_status 0
# What is kept goes with the upload: nothing is put back after it.
expect_no_line "Re-applying"
expect_same_object keep/kept.txt "$work/kept.txt"
[ "$(head_value keep/kept.txt x-amz-meta-color)" = red ] || fail "-keep lost the metadata"
[ "$(head_value keep/kept.txt x-amz-meta-corvants-modified-time-iso)" != \
  "20200101T000000" ] || fail "-keep put back the old modified time"
object_acl keep/kept.txt >"$work/acl"
grep -q AllUsers "$work/acl" || fail "-keep lost the ACL"
run "put $work/kept.txt $bucket/keep/ -keep:meta -cacl:private"
expect_status 0
[ "$(head_value keep/kept.txt x-amz-meta-color)" = red ] || fail "-keep:meta"
object_acl keep/kept.txt >"$work/acl"
! grep -q AllUsers "$work/acl" || fail "-keep:meta put the old ACL back"

# awscli reads back what the server holds: the user metadata of an object
# (but the program's own stamps), one "name=value" line each, sorted, and
# whether anyone may read it.
user_metadata() {
  awscli s3api head-object --bucket "$bucket" --key "$1" >"$work/head.json" ||
    fail "awscli cannot read $1"
  python3 -c 'import json, sys
metadata = json.load(open(sys.argv[1])).get("Metadata", {})
for name in sorted(metadata):
    if not name.startswith("corvants-"):
        print(name + "=" + metadata[name])' "$work/head.json"
}
public_read() {
  awscli s3api get-object-acl --bucket "$bucket" --key "$1" >"$work/acl.json" ||
    fail "awscli cannot read the ACL of $1"
  grep -q '"URI": "http://acs.amazonaws.com/groups/global/AllUsers"' "$work/acl.json"
}

# -keep:meta with -meta over many files: an object that existed is sent with
# its own values for the names it held and the typed names it lacked; a new
# key with what was typed.
step "-keep:meta with -meta"
mkdir -p "$work/km"
printf 'km old' >"$work/km/meta.txt"
run "put $work/km/meta.txt $bucket/km/ -meta:x-amz-meta-shared:old|x-amz-meta-other:kept"
expect_status 0
printf 'km new' >"$work/km/meta.txt"
printf 'km fresh' >"$work/km/fresh.txt"
run "put $work/km/ $bucket/km/ -keep:meta -meta:x-amz-meta-uploader:ci|x-amz-meta-shared:typed"
expect_status 0
expect_line "Keep Metadata: Yes"
expect_no_line "Re-applying"
expect_no_line "WARNING"
[ "$(user_metadata km/meta.txt)" = "$(printf '%s\n' other=kept shared=old uploader=ci)" ] ||
  fail "km/meta.txt after -keep:meta: $(user_metadata km/meta.txt)"
[ "$(user_metadata km/fresh.txt)" = "$(printf '%s\n' shared=typed uploader=ci)" ] ||
  fail "km/fresh.txt after -keep:meta: $(user_metadata km/fresh.txt)"
expect_same_object km/meta.txt "$work/km/meta.txt"
expect_same_object km/fresh.txt "$work/km/fresh.txt"

# -keep:acl with -cacl: an object that existed keeps its own ACL, a new key
# gets the typed one.
step "-keep:acl with -cacl"
mkdir -p "$work/ka"
printf 'ka old' >"$work/ka/private.txt"
run "put $work/ka/private.txt $bucket/ka/"
expect_status 0
printf 'ka new' >"$work/ka/private.txt"
printf 'ka fresh' >"$work/ka/fresh.txt"
run "put $work/ka/ $bucket/ka/ -keep:acl -cacl:public-read"
expect_status 0
expect_no_line "Re-applying"
! public_read ka/private.txt || fail "-keep:acl left the typed ACL on ka/private.txt"
public_read ka/fresh.txt || fail "-keep:acl did not give ka/fresh.txt the typed ACL"
expect_same_object ka/private.txt "$work/ka/private.txt"

# A -meta entry replaces the header a flag sets, with a warning line; a
# canned ACL beside grant headers, which the service refuses, is refused
# before anything is sent and the object stays as it was.
step "-meta over -cacl"
run "put $work/ka/fresh.txt $bucket/ka/ -cacl:public-read -meta:x-amz-acl:private"
expect_status 0
expect_line 'WARNING - A header given more than once is sent once, with the value given last: -cacl:public-read, then -meta entry "x-amz-acl:private" (sent as x-amz-acl:private).'
! public_read ka/fresh.txt || fail "the x-amz-acl entry did not replace -cacl on ka/fresh.txt"
run "put $work/ka/fresh.txt $bucket/ka/ -cacl:private -meta:x-amz-grant-read:uri=http://acs.amazonaws.com/groups/global/AllUsers"
expect_status 1
expect_line 'the service refuses a canned ACL beside grant headers; nothing uploaded.'
expect_no_line "Selecting Files ..."
! public_read ka/fresh.txt || fail "the refused put changed the ACL of ka/fresh.txt"

# mkfol: "a//" makes "a/"; a local file named like the folder stays as it is.
step "mkfol"
printf 'local a' >"$work/a"
(cd "$work" && "$corvantis" -exit "mkfol a// $bucket/" >"$work/out" 2>&1) || fail "mkfol failed"
expect_line "Creating folder on S3: $bucket/a"
[ "$(keys_under a)" = "a/" ] || fail "mkfol made: $(keys_under a)"
[ "$(cat "$work/a")" = "local a" ] || fail "mkfol touched the local file"
(cd "$work" && "$corvantis" -exit "mkfol ../a $bucket/f/" >"$work/out" 2>&1) || fail "mkfol ../a"
[ "$(keys_under f/)" = "f/../a/" ] || fail "mkfol ../a made: $(keys_under f/)"
[ "$(cat "$work/a")" = "local a" ] || fail "mkfol ../a touched the local file"
# Folder mode with -move: the name was never a file that was uploaded.
(cd "$work" && "$corvantis" -exit "put a $bucket/m/ -f -move" >"$work/out" 2>&1) ||
  fail "put -f -move"
expect_line "Creating folder on S3: $bucket/m/a"
[ "$(keys_under m/)" = "m/a/" ] || fail "put -f -move made: $(keys_under m/)"
[ "$(cat "$work/a")" = "local a" ] || fail "put -f -move deleted the local file"
echo "put cleanup checks passed"
