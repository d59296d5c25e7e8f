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

# Downloads the object and extracts it with the password (or the one given)
# into $work/x.
decrypt() {
  rm -rf "$work/x"
  mkdir -p "$work/x"
  s3api GET "/$bucket/$(key_path "$1")" -o "$work/x/archive" || fail "cannot download $1"
  (cd "$work/x" && 7z x -y "-p${2:-$password}" archive >/dev/null) || fail "7z x of $1"
}

dir="$work/e"
mkdir -p "$dir"
printf 'read me first\n' >"$dir/README"
printf 'a text\n' >"$dir/notes.txt"
head -c $((11 * 1048576)) /dev/urandom >"$dir/big.bin"

step "encrypted objects and their metadata"
run "put $dir/ $bucket/e/ -le -exclude:*.bin"
expect_status 0
expect_line "Local Encryption: Yes"
expect_line "Original    : $dir/README (14B)"
for name in README notes.txt; do
  decrypt "e/$name"
  cmp -s "$work/x/$name" "$dir/$name" || fail "$name does not decrypt to its bytes"
  [ "$(head_value "e/$name" x-amz-meta-corvants-encrypted)" = 7z ] || fail "marker"
  [ "$(head_value "e/$name" x-amz-meta-corvants-encrypted-pwd-hint)" = the-usual ] ||
    fail "hint"
  [ "$(head_value "e/$name" x-amz-meta-corvants-encrypted-orig-md5)" = \
    "$(md5sum <"$dir/$name" | cut -d' ' -f1)" ] || fail "original MD5"
done
temp_folder_empty || fail "temporary copies left: $(ls -A "$temp_folder")"

step "a multipart file encrypted once"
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
step "failed uploads"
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
step "a folder marker"
(cd "$dir" && "$corvantis" -exit "put README $bucket/fm/ -f -le" >"$work/out" 2>&1) ||
  fail "put -f -le"
expect_line "Creating folder on S3: $bucket/fm/README"
expect_no_line "Encrypting"
[ "$(cat "$dir/README")" = "read me first" ] || fail "put -f -le changed the local file"


# Each file is stored under its own name with every character literal, a
# link as the bytes of the file it leads to: the archive holds that one file.
step "names stored literally"
names="$work/names"
mkdir -p "$names"
head -c 1000 /dev/urandom >"$names/a.txt"
ln -s a.txt "$names/link_to_file.txt"
printf 'star' >"$names/w*.txt"
head -c 3000 /dev/urandom >"$names/wbig.txt"
printf 'question' >"$names/q?.txt"
printf 'blanks' >"$names/two  blanks .txt"
run "put $names/ $bucket/n/ -le"
expect_status 0
for name in a.txt link_to_file.txt 'w*.txt' wbig.txt 'q?.txt' 'two  blanks .txt'; do
  decrypt "n/$name"
  [ "$(cd "$work/x" && ls -A | grep -vx archive)" = "$name" ] ||
    fail "the archive of $name holds: $(ls -A "$work/x")"
  [ -f "$work/x/$name" ] && [ ! -L "$work/x/$name" ] || fail "$name is not stored as a file"
  cmp -s "$work/x/$name" "$names/$name" || fail "$name does not decrypt to its bytes"
  [ "$(head_value "n/$name" x-amz-meta-corvants-encrypted-orig-md5)" = \
    "$(md5sum <"$names/$name" | cut -d' ' -f1)" ] || fail "original MD5 of $name"
done

# -move of a link removes the link it uploaded, as without -le, and the
# object holds the bytes the link led to.
step "-move of a link"
moved="$work/moved"
mkdir -p "$moved"
head -c 2000 /dev/urandom >"$moved/target.bin"
ln -s target.bin "$moved/link.bin"
run "put $moved/link.bin $bucket/mv/ -le -move"
expect_status 0
decrypt mv/link.bin
cmp -s "$work/x/link.bin" "$moved/target.bin" || fail "the moved link's object"
[ ! -L "$moved/link.bin" ] || fail "-move kept the uploaded link"
[ -f "$moved/target.bin" ] || fail "-move removed the file behind the link"

# A FIFO is never opened for encryption: no hang, no object.
step "a FIFO"
mkfifo "$work/pipe.txt"
run "put $work/pipe.txt $bucket/p/ -le"
[ -z "$(keys_under p/)" ] || fail "a FIFO was uploaded"
temp_folder_empty || fail "temporary copies left after the FIFO"

# No process shows the password while a large file is encrypted: a sampler
# reads every argument list and environment until the upload ends. The
# password is this run's own, so that no other test's can be mistaken for it.
step "no process shows the password"
sampled_password="Sampled-$$-$RANDOM$RANDOM"
run "setopt -clientencpwd:$sampled_password"
head -c $((24 * 1048576)) /dev/urandom >"$work/sampled.bin"
watch="$(dirname "$0")/encryption_watch.py"
printf '%s\n' "$sampled_password" |
  python3 "$watch" sample -- "$corvantis" -exit "put $work/sampled.bin $bucket/s/ -le" \
    >"$work/out" 2>&1 || fail "the password sampler"
decrypt s/sampled.bin "$sampled_password"
cmp -s "$work/x/sampled.bin" "$work/sampled.bin" || fail "sampled.bin does not decrypt to its bytes"
run "setopt -clientencpwd:$password"
rm -f "$work/sampled.bin"

# A kill -9 during the encryption takes the encryption program with it, and
# the next put with -le removes the partial copy the killed run left.
step "kill -9 during the encryption"
head -c $((48 * 1048576)) /dev/urandom >"$work/killed.bin"
python3 "$watch" kill-mid-encryption "$temp_folder" -- \
  "$corvantis" -exit "put $work/killed.bin $bucket/k/ -le" >"$work/out" 2>&1 ||
  fail "kill -9 during the encryption"
[ -n "$(find "$temp_folder" -name '*.enc' -size +0)" ] || fail "the killed run left no copy to clean"
run "put $dir/notes.txt $bucket/k2/ -le"
expect_status 0
temp_folder_empty || fail "stale copies left after the next put: $(ls -AR "$temp_folder")"
rm -f "$work/killed.bin"


# A program of the user's can only get the password on its command line:
# one warning says so, before the first file.
step "a program of the user's"
printf '#!/bin/sh\ncp "$2" "$3"\n' >"$work/copy-enc"
chmod 700 "$work/copy-enc"
run "setopt \"-clientencprogram:$work/copy-enc|<password> <input> <output>\"" \
  "put $dir/ $bucket/c/ -le -exclude:*.bin"
expect_status 0
warning="WARNING: The client encryption program gets the password on its command line"
[ "$(grep -c "^$warning" "$work/out")" = 1 ] || fail "not warned exactly once"
[ "$(grep -m1 -e "^$warning" -e "^Encrypting" "$work/out")" = \
  "$(grep -m1 "^$warning" "$work/out")" ] || fail "the warning came after a file"
expect_same_object c/README "$dir/README"
run "setopt -clientencprogram:7zip" "put $dir/README $bucket/c7/ -le"
expect_no_line "$warning"


step "a hint that holds the password"
run "setopt -clientencpwdhint:my-$password" "put $dir/notes.txt $bucket/g/ -le"
expect_line "The Client Encryption Password Hint should not contain the Client Encryption Password."
expect_no_line "Selecting Files ..."
echo "put encryption checks passed"
