#!/usr/bin/env bash
# Multipart uploads on the test S3 server: files of exactly two parts, two
# parts and one byte, and no byte arrive byte for byte with the multipart
# ETag of their parts; the server keeps that ETag when an object is copied
# onto itself, so no object is marked as re-hashed (the put warns once and
# copies nothing more in its run); the bandwidth limit holds.
#   put_multipart_rgw.sh PATH_TO_CORVANTIS
set -euo pipefail
source "$(dirname "$0")/put_rgw_common.sh" "$1" corv-put-mul

part=5242880
dir="$work/m"
mkdir -p "$dir"
head -c $((2 * part)) /dev/urandom >"$dir/two"
head -c $((2 * part + 1)) /dev/urandom >"$dir/two-and-one"
: >"$dir/none"

# The ETag of a file uploaded in parts of 5 MiB, and its plain MD5.
multipart_etag() {
  python3 - "$1" <<'PY'
import hashlib, sys
data = open(sys.argv[1], "rb").read()
size = 5242880
parts = [data[i:i + size] for i in range(0, len(data), size)] or [b""]
digest = hashlib.md5(b"".join(hashlib.md5(p).digest() for p in parts)).hexdigest()
print(f"{digest}-{len(parts)}")
PY
}

# The lines of the last run's output that hold the text.
count_lines() { grep -cF -- "$1" "$work/out" || true; }

step "three files in parts on 4 slots"
run "setopt -verbosity:2" "put $dir/ $bucket/m/ -mul -t:4" "setopt -verbosity:1"
expect_status 0
expect_line "Using MULTIPART UPLOADS"
expect_line "Finished: $dir/two (All Parts) (10MB)"
expect_line "Finalizing upload"
for name in two two-and-one none; do
  expect_same_object "m/$name" "$dir/$name"
  etag="$(head_value "m/$name" ETag)"
  [ "${etag//\"/}" = "$(multipart_etag "$dir/$name")" ] || fail "ETag of $name: $etag"
  [ -z "$(head_value "m/$name" x-amz-meta-corvants-md5recalc)" ] ||
    fail "md5recalc mark on $name, whose ETag is not its MD5"
done
# One copy onto itself shows what the server does; the others are not made.
[ "$(count_lines "Recalculating MD5...")" = 1 ] || fail "not one copy onto itself"
[ "$(count_lines "Skipping MD5 recalculation: the service keeps the ETag of parts")" = 2 ] ||
  fail "copies onto themselves after the first"
[ "$(count_lines "WARNING - The service at ${CORVANTIS_TEST_S3_ENDPOINT} keeps the ETag of parts")" = 2 ] ||
  fail "the warning is not printed once and listed once"
wait_until "unfinished uploads left after the multipart puts" uploads_are

# 12 MB in three parts, read back with awscli: the ETag of the parts and no
# stamp. Only -onlydiff with the same part size finds the file unchanged.
step "a 12 MB file in parts is not stamped as re-hashed"
head -c 12000000 /dev/urandom >"$work/twelve"
run "put $work/twelve $bucket/r/ -mul"
expect_status 0
expect_line "WARNING - The service at ${CORVANTIS_TEST_S3_ENDPOINT} keeps the ETag of parts when an object is copied onto itself: $bucket/r/twelve keeps the ETag '$(multipart_etag "$work/twelve")' and was not stamped as re-hashed"
awscli s3api head-object --bucket "$bucket" --key r/twelve >"$work/head.json" ||
  fail "awscli cannot read r/twelve"
python3 - "$work/head.json" "$(multipart_etag "$work/twelve")" <<'PY' || fail "r/twelve as awscli reads it: $(cat "$work/head.json")"
import json, sys
head = json.load(open(sys.argv[1]))
assert head["ETag"].strip('"') == sys.argv[2], head["ETag"]
assert head["ETag"].strip('"').endswith("-3")
assert "corvants-md5recalc" not in head.get("Metadata", {}), head["Metadata"]
PY
run "put $work/twelve $bucket/r/ -onlydiff -mul"
expect_status 0
expect_line "Selected Files to Upload: 0 (0B)"
run "put $work/twelve $bucket/r/ -onlydiff -sim"
expect_status 0
expect_line "Selected Files to Upload: 1"

step "-nomulmd5"
run "put $dir/two $bucket/n/ -mul -nomulmd5"
expect_status 0
expect_line "Using MULTIPART UPLOADS (no MD5 recalc)"
expect_same_object n/two "$dir/two"
[ -z "$(head_value n/two x-amz-meta-corvants-md5recalc)" ] ||
  fail "md5recalc mark despite -nomulmd5"

# The same part size again: every part is found equal on the server by
# -onlydiff, so nothing is sent.
step "-onlydiff by parts"
run "put $dir/ $bucket/m/ -mul -onlydiff"
expect_status 0
expect_line "Selected Files to Upload: 0 (0B)"
# Without the listing the same comparison is made per file at upload time,
# with the part size of the upload: again nothing is sent.
run "put $dir/ $bucket/m/ -mul -onlydiff -nobucketlisting"
expect_status 0
expect_line "Selected Files to Upload: 3"
expect_line "Skipped (3):"
expect_no_line "Finalizing upload"

# An unfinished upload of the key that holds a part past the file's part
# count (left by another part size, or before the file shrank) is not
# continued: the server would refuse to complete it without that part.
step "a stale upload with a part past the file's end"
head -c "$part" "$dir/two" >"$work/first-part"
printf 'x' >"$work/stray-part"
stale="$(s3api POST "/$bucket/re/two?uploads=" | sed -n 's#.*<UploadId>\([^<]*\)</UploadId>.*#\1#p')"
[ -n "$stale" ] || fail "no upload of re/two to leave unfinished"
for number_and_file in 1:first-part 3:stray-part; do
  s3api PUT "/$bucket/re/two?partNumber=${number_and_file%%:*}&uploadId=$(query_value "$stale")" \
    --data-binary "@$work/${number_and_file#*:}" >/dev/null || fail "part ${number_and_file%%:*}"
done
run "put $dir/two $bucket/re/ -mul"
expect_status 0
expect_no_line "RESUMING"
expect_same_object re/two "$dir/two"
wait_until "unfinished uploads left after the put over a stale upload" uploads_are

# 4 MiB at 1024 KB per second take at least 3 seconds.
step "the bandwidth limit"
head -c $((4 * 1048576)) /dev/urandom >"$work/four"
start=$(date +%s.%N)
run "put $work/four $bucket/slow/ -maxb:1024"
end=$(date +%s.%N)
expect_status 0
expect_line "Max. Bandwidth: 1024KB/sec"
python3 -c "import sys; sys.exit(0 if $end - $start >= 3 else 1)" ||
  fail "4 MiB at 1024KB/sec took $(echo "$end - $start" | bc) s"
expect_same_object slow/four "$work/four"
echo "put multipart checks passed"
