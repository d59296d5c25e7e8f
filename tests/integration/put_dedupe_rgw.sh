#!/usr/bin/env bash
# What put does not send on the test S3 server: a rerun with -onlydiff sends
# nothing, a changed file is sent, files that s3cmd uploaded (also in 5 MiB
# parts) are recognised as equal, and a file whose bytes an object of the
# bucket already has is copied on the server, with its own metadata.
#   put_dedupe_rgw.sh PATH_TO_CORVANTIS
set -euo pipefail
source "$(dirname "$0")/put_rgw_common.sh" "$1" corv-put-dup

dir="$work/d"
mkdir -p "$dir/sub"
printf 'one' >"$dir/one.txt"
printf 'two' >"$dir/sub/two.txt"
head -c 70000 /dev/urandom >"$dir/sub/three.bin"

step "-onlydiff after an upload"
run "put $dir/ $bucket/d/ -s -t:4"
expect_status 0
run "put $dir/ $bucket/d/ -s -t:4 -onlydiff"
expect_status 0
expect_line "Selected Files to Upload: 0 (0B)"
expect_no_line "Uploading files to S3..."

printf 'one, changed' >"$dir/one.txt"
run "put $dir/ $bucket/d/ -s -onlydiff"
expect_status 0
expect_line "Selected Files to Upload: 1 (12B)"
expect_line "Finished: $dir/one.txt (12B)"
expect_same_object d/one.txt "$dir/one.txt"

# Objects s3cmd uploaded, one of them in 5 MiB parts, equal their files.
step "objects s3cmd uploaded"
mkdir -p "$work/s"
printf 'small' >"$work/s/small.txt"
head -c $((11 * 1048576)) /dev/urandom >"$work/s/large.bin"
s3 put --multipart-chunk-size-mb=5 "$work/s/small.txt" "$work/s/large.bin" "s3://$bucket/s/" \
  >/dev/null
run "put $work/s/ $bucket/s/ -mul -onlydiff"
expect_status 0
expect_line "Selected Files to Upload: 0 (0B)"

# A renamed copy of an uploaded file is copied on the server, with its own
# modification time; so is a second file of the same bytes in one command.
step "copies on the server"
cp "$dir/sub/three.bin" "$dir/renamed.bin"
touch -d '2020-01-02 03:04:05 UTC' "$dir/renamed.bin"
cp "$dir/renamed.bin" "$dir/renamed-again.bin"
run "put $dir/ $bucket/d/ -s -onlydiff -t:1"
expect_status 0
expect_line "This file was not uploaded, instead a copy was made of the identical file 'd/sub/three.bin' that was already on S3."
expect_line "Files that were duplicated instead of uploaded (2):"
expect_same_object d/renamed.bin "$dir/renamed.bin"
expect_same_object d/renamed-again.bin "$dir/renamed.bin"
[ "$(head_value d/renamed.bin x-amz-meta-corvants-modified-time)" = \
  "Thu, 02 Jan 2020 03:04:05 GMT" ] || fail "the copy kept another file's modified time"
type="$(head_value d/renamed.bin Content-Type)"
[ "$type" = "application/octet-stream" ] || [ "$type" = "binary/octet-stream" ] ||
  fail "the copy's type: $type"

# Without a listing too: a file of bytes this command has already sent is
# copied from that object.
step "copies without a listing"
mkdir -p "$work/twins"
printf 'twin bytes' >"$work/twins/a.txt"
cp "$work/twins/a.txt" "$work/twins/b.txt"
run "put $work/twins/ $bucket/twins/ -t:1"
expect_status 0
expect_line "This file was not uploaded, instead a copy was made of the identical file 'twins/a.txt' that was already on S3."
expect_same_object twins/b.txt "$work/twins/a.txt"

# Without the MD5 check the bytes are sent.
step "-nomd5existcheck and a named object"
cp "$dir/one.txt" "$dir/one-more.txt"
run "put $dir/one-more.txt $bucket/d/ -nomd5existcheck -onlydiff"
expect_status 0
expect_line "No MD5 Existence Check: Yes"
expect_no_line "instead a copy was made"
expect_same_object d/one-more.txt "$dir/one.txt"
# A file given its own name is compared with (and kept as) that object.
run "put $dir/one.txt $bucket/named/other.txt"
expect_status 0
run "put $dir/one.txt $bucket/named/other.txt -onlydiff -purge -purgeabort:never"
expect_status 0
expect_line "Selected Files to Upload: 0 (0B)"
expect_line "Selected Files to Delete from S3 (-purge): 0 (0B)"
expect_same_object named/other.txt "$dir/one.txt"
echo "put dedupe checks passed"
