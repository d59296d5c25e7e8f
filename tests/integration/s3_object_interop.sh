#!/usr/bin/env bash
# Object commands next to a reference client on the test S3 server, signed
# with Signature V2: objects that s3cmd makes (names with blanks and UTF-8,
# folders, metadata, a public-read ACL, an unfinished multipart upload, and
# enough objects for several listing pages) are listed, read, copied and
# deleted; what copy, setmeta, setacl, rmupl and del change, s3cmd sees.
#   s3_object_interop.sh PATH_TO_CORVANTIS
set -euo pipefail
: "${CORVANTIS_TEST_S3_ENDPOINT:?}" "${CORVANTIS_TEST_S3_KEY:?}" "${CORVANTIS_TEST_S3_SECRET:?}"
corvantis="$1"

work="$(mktemp -d)"
bucket="corv-ob-interop-$$"
export CORVANTIS_HOME="$work/home" NO_COLOR=1
mkdir -p -m 700 "$CORVANTIS_HOME"
source "$(dirname "$0")/s3cmd_config.sh"
source "$(dirname "$0")/program_runner.sh"
trap 's3 rb --recursive --force "s3://$bucket" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
has() { grep -qF -- "$1" "$work/out"; }
# What s3cmd says of one object, read whole before it is looked at.
info() { s3 info "s3://$bucket/$1" >"$work/info"; }
info_has() { grep -qF -- "$1" "$work/info"; }

use_test_server -useV4sign:off

# Their objects.
step "s3cmd makes the objects"
s3 mb "s3://$bucket" >/dev/null
printf hello >"$work/five.txt"
s3 put "$work/five.txt" "s3://$bucket/dir one/ünï file.txt" --acl-public --mime-type=text/x-demo \
  --add-header=x-amz-meta-color:blue >/dev/null
s3 put "$work/five.txt" "s3://$bucket/folder/sub/deep.txt" >/dev/null
mkdir "$work/many"
for i in $(seq -w 1 1200); do printf '%s' "$i" >"$work/many/m$i.txt"; done
s3 sync "$work/many/" "s3://$bucket/many/" >/dev/null
s3api POST "/$bucket/folder/unfinished.bin?uploads=" >/dev/null

# Listed (pages of 1000 and more), read.
step "listed and read"
run "ls $bucket -s -sum" "ls \"$bucket/dir one/\"" "getmeta $bucket/dir one/ünï file.txt" \
  "getacl $bucket/dir one/ünï file.txt"
[ "$status" = 0 ] || fail "listing and reading: $(cat "$work/out")"
has "1202 Files (4.7KB = 4810B)" || fail "ls -s -sum: $(cat "$work/out")"
has "ünï file.txt 5B " || fail "ls of the folder: $(cat "$work/out")"
has "x-amz-meta-color:blue" || fail "getmeta metadata: $(cat "$work/out")"
has "Content-Type:text/x-demo" || fail "getmeta content type: $(cat "$work/out")"
has "AllUsers:READ" || fail "getacl: $(cat "$work/out")"

# Copied: with -keep the copy has the metadata and the public grant.
step "copy"
run "copy \"$bucket/dir one/ünï file.txt\" \"$bucket/copies/ünï copy.txt\" -keep"
[ "$status" = 0 ] || fail "copy: $(cat "$work/out")"
info "copies/ünï copy.txt"
info_has "x-amz-meta-color: blue" || fail "copy lost the metadata: $(cat "$work/info")"
info_has "*anon*: READ" || fail "copy lost the ACL: $(cat "$work/info")"
s3 get --force "s3://$bucket/copies/ünï copy.txt" "$work/got.txt" >/dev/null
[ "$(cat "$work/got.txt")" = hello ] || fail "copy content"

# setmeta merges: the new value, Content-Type and the ACL stay.
step "setmeta"
run "setmeta $bucket/dir one/ünï file.txt -meta:x-amz-meta-color:green|x-amz-meta-size:small"
[ "$status" = 0 ] || fail "setmeta: $(cat "$work/out")"
info "dir one/ünï file.txt"
info_has "x-amz-meta-color: green" || fail "setmeta value: $(cat "$work/info")"
info_has "x-amz-meta-size: small" || fail "setmeta new value: $(cat "$work/info")"
grep -q "MIME type: *text/x-demo" "$work/info" || fail "setmeta lost Content-Type: $(cat "$work/info")"
info_has "*anon*: READ" || fail "setmeta lost the ACL: $(cat "$work/info")"

# setacl over a pattern changes exactly the selected objects.
step "setacl"
run "setacl $bucket/copies/* -cacl:private" "setacl $bucket/folder/* -s -cacl:public-read -exclude:*.bin"
[ "$status" = 0 ] || fail "setacl: $(cat "$work/out")"
info "copies/ünï copy.txt"
info_has "*anon*" && fail "setacl private: $(cat "$work/info")"
info "folder/sub/deep.txt"
info_has "*anon*: READ" || fail "setacl public-read: $(cat "$work/info")"
info "dir one/ünï file.txt"
info_has "*anon*: READ" || fail "setacl touched an object it did not select"

# The unfinished upload is listed, then aborted by its key.
step "lsupl and rmupl"
run "lsupl $bucket/folder/" "rmupl $bucket -file:folder/unfinished.bin"
[ "$status" = 0 ] || fail "uploads: $(cat "$work/out")"
has " :: folder/unfinished.bin :: " || fail "lsupl: $(cat "$work/out")"
has "Found 0 in-progress multipart upload(s) in $bucket" || fail "rmupl: $(cat "$work/out")"
s3 multipart "s3://$bucket" >"$work/uploads"
grep -q "unfinished.bin" "$work/uploads" && fail "s3cmd still lists the upload"

# Deleted: many objects on worker threads, then the rest.
step "del"
run "del $bucket/many/* -noconfirm -minoutput"
[ "$status" = 0 ] || fail "del many: $(cat "$work/out")"
has "Done. Deleted 1200 objects." || fail "del many: $(cat "$work/out")"
s3 ls -r "s3://$bucket/" >"$work/listed"
[ "$(wc -l <"$work/listed")" = 3 ] || fail "after del: $(cat "$work/listed")"
run "del $bucket/* -s -noconfirm" "rmbkt $bucket"
[ "$status" = 0 ] || fail "del all and rmbkt: $(cat "$work/out")"
s3 ls >"$work/buckets"
grep -q "s3://$bucket\$" "$work/buckets" && fail "s3cmd still lists $bucket"
echo "object interoperability passed"
