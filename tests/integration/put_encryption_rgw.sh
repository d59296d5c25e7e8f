#!/usr/bin/env bash
# Local encryption with the 7-Zip preset on the test S3 server: the object
# is the encrypted copy (7z with the password restores the file), it carries
# the encryption metadata, a multipart file is encrypted once for all its
# parts, a file without an extension gets its own copy, and the private
# temporary folder is empty afterwards, also after a failed upload.
#   put_encryption_rgw.sh PATH_TO_CORVANTIS
set -euo pipefail
source "$(dirname "$0")/put_rgw_common.sh" "$1" corv-put-enc
command -v 7z >/dev/null || fail "7z is not installed"

password="Secret-4-Tests"
run "setopt -clientencprogram:7zip -clientencpwd:$password -clientencpwdhint:the-usual"
expect_status 0
temp_folder="$TMPDIR/corvantis-$(id -u)"
temp_folder_empty() {
  [ ! -d "$temp_folder" ] || [ -z "$(ls -A "$temp_folder")" ]
}

# Downloads the object and extracts it with the password into $work/x.
decrypt() {
  rm -rf "$work/x"
  mkdir -p "$work/x"
  aws_cli s3api get-object --bucket "$bucket" --key "$1" "$work/x/archive" >/dev/null
  (cd "$work/x" && 7z x -y "-p$password" archive >/dev/null) || fail "7z x of $1"
}

dir="$work/e"
mkdir -p "$dir"
printf 'read me first\n' >"$dir/README"
printf 'a text\n' >"$dir/notes.txt"
head -c $((11 * 1048576)) /dev/urandom >"$dir/big.bin"

run "put $dir/ $bucket/e/ -le -exclude:*.bin"
expect_status 0
expect_line "Local Encryption: Yes"
expect_line "Original    : $dir/README (14B)"
for name in README notes.txt; do
  decrypt "e/$name"
  cmp -s "$work/x/$name" "$dir/$name" || fail "$name does not decrypt to its bytes"
  [ "$(head_field "e/$name" "h['Metadata']['corvants-encrypted']")" = 7z ] || fail "marker"
  [ "$(head_field "e/$name" "h['Metadata']['corvants-encrypted-pwd-hint']")" = the-usual ] ||
    fail "hint"
  [ "$(head_field "e/$name" "h['Metadata']['corvants-encrypted-orig-md5']")" = \
    "$(md5sum <"$dir/$name" | cut -d' ' -f1)" ] || fail "original MD5"
done
temp_folder_empty || fail "temporary copies left: $(ls -A "$temp_folder")"

run "put $dir/big.bin $bucket/e/ -le -mul -t:3"
expect_status 0
[ "$(grep -c "^Encrypting $dir/big.bin with 7z ... Done.$" "$work/out")" = 1 ] ||
  fail "not encrypted exactly once"
expect_line "(Part 3 of 3)"
decrypt e/big.bin
cmp -s "$work/x/big.bin" "$dir/big.bin" || fail "big.bin does not decrypt to its bytes"
temp_folder_empty || fail "temporary copies left after the multipart upload"

# A failed upload (a storage class the server refuses) leaves no copy, and
# its error lines name the user's file, not the copy.
for mul in "" -mul; do
  name=notes.txt
  [ -z "$mul" ] || name=big.bin
  run "put $dir/$name $bucket/f/ -le -ia $mul"
  expect_status 1
  expect_line "Errors (1):"
  expect_line "$dir/$name - "
  expect_line "$dir/$name: "
  ! grep -v "^Started     : " "$work/out" | grep -qF "$temp_folder" ||
    fail "an error line names the temporary copy ($mul)"
  temp_folder_empty || fail "temporary copy left after a failed upload ($mul)"
done

# A folder marker has no bytes: a local file of the folder's name is neither
# encrypted nor touched.
(cd "$dir" && "$corvantis" -exit "put README $bucket/fm/ -f -le" >"$work/out" 2>&1) ||
  fail "put -f -le"
expect_line "Creating folder on S3: $bucket/fm/README"
expect_no_line "Encrypting"
[ "$(cat "$dir/README")" = "read me first" ] || fail "put -f -le changed the local file"


run "setopt -clientencpwdhint:my-$password" "put $dir/notes.txt $bucket/g/ -le"
expect_line "The Client Encryption Password Hint should not contain the Client Encryption Password."
expect_no_line "Selecting Files ..."
echo "put encryption checks passed"
