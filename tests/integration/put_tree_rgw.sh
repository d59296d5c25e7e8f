#!/usr/bin/env bash
# put of a local tree on the test S3 server: every regular file arrives byte
# for byte under its key (names with blanks, '\', ':' and UTF-8, a dot-file,
# an empty file, a link to a file) while a link loop, a FIFO and a name that
# is not UTF-8 are not followed, opened or sent; the name patterns, the
# regular expression, conditions and filters select exactly the expected
# keys; a simulation sends nothing; the metadata is that of the files.
#   put_tree_rgw.sh PATH_TO_CORVANTIS
set -euo pipefail
source "$(dirname "$0")/put_rgw_common.sh" "$1" corv-put-tree

tree="$work/tree"
mkdir -p "$tree/sub/deeper"
printf 'alpha' >"$tree/a.txt"
printf 'bravo!' >"$tree/B.TXT"
printf 'with blank' >"$tree/with blank.txt"
printf 'back and colon' >"$tree/back\\slash:colon.dat"
printf 'utf8' >"$tree/$(printf 'caf\xc3\xa9.txt')"
printf 'dot' >"$tree/.hidden"
: >"$tree/empty"
printf '<p>page</p>' >"$tree/sub/page.html"
head -c 100000 /dev/urandom >"$tree/sub/deeper/random.bin"
printf 'x' >"$tree/xa.txt"
ln -s "$tree/a.txt" "$tree/sub/link-to-a"
ln -s "$tree" "$tree/sub/loop"
mkfifo "$tree/sub/fifo"
printf 'not utf-8' >"$tree/$(printf 'bad\xffname')"

expected_keys() {
  printf '%s\n' "$1.hidden" "$1B.TXT" "$1a.txt" "$1back\\slash:colon.dat" "$1empty" \
    "$1sub/deeper/random.bin" "$1sub/link-to-a" "$1sub/page.html" "$1with blank.txt" \
    "$1xa.txt" "$1$(printf 'caf\xc3\xa9.txt')" | LC_ALL=C sort
}

step "the whole tree with subfolders on 8 slots"
run "put $tree/ $bucket/f/ -s -t:8"
expect_status 0
expect_line 'Excl: bad\xFFname (Error: The file name is not valid UTF-8.)'
[ "$(keys_under f/)" = "$(expected_keys f/)" ] || fail "keys: $(keys_under f/)"
while IFS= read -r key; do
  local_path="$tree/${key#f/}"
  expect_same_object "$key" "$local_path"
done < <(expected_keys f/)

# Metadata: the file's modification time in both forms (UTC), the type by
# extension, the -meta items and the canned ACL.
step "metadata"
touch -d '2021-03-04 05:06:07 UTC' "$tree/a.txt"
run "put $tree/a.txt $bucket/meta/ -cacl:public-read -meta:x-amz-meta-color:blue"
expect_status 0
[ "$(head_value meta/a.txt x-amz-meta-corvants-modified-time)" = \
  "Thu, 04 Mar 2021 05:06:07 GMT" ] || fail "modified time"
[ "$(head_value meta/a.txt x-amz-meta-corvants-modified-time-iso)" = \
  "20210304T050607" ] || fail "modified time (iso)"
[ "$(head_value meta/a.txt x-amz-meta-color)" = blue ] || fail "-meta"
[ "$(head_value meta/a.txt Content-Type)" = text/plain ] || fail "type of .txt"
object_acl meta/a.txt >"$work/acl"
grep -q "AllUsers" "$work/acl" || fail "-cacl:public-read: $(cat "$work/acl")"
[ "$(head_value f/sub/page.html Content-Type)" = text/html ] || fail "type of .html"
[ "$(head_value f/B.TXT Content-Type)" = text/plain ] || fail "type of .TXT"
printf '\xff\xd8\xff\xe0' >"$work/IMG_0002.JPG"
run "put $work/IMG_0002.JPG $bucket/meta/"
expect_status 0
[ "$(head_value meta/IMG_0002.JPG Content-Type)" = image/jpeg ] || fail "type of .JPG"
run "put $tree/empty $bucket/meta/ -mime:application/x-thing"
[ "$(head_value meta/empty Content-Type)" = application/x-thing ] || fail "-mime"

step "a simulation lists and sends nothing"
run "put $tree/ $bucket/sim/ -s -sim -showfiles"
expect_status 0
expect_line "[SIMULATION]"
expect_line ":: $tree/a.txt (5B)"
[ -z "$(keys_under sim/)" ] || fail "a simulation uploaded"

# Wildcards match without regard to case, the last name only. The name that
# is not UTF-8 is not among those the pattern picks: nothing is said of it.
step "wildcards"
run "put $tree/*.TXT $bucket/w/"
expect_status 0
expect_no_line 'not valid UTF-8'
[ "$(keys_under w/)" = "$(printf '%s\n' w/B.TXT w/a.txt "w/with blank.txt" w/xa.txt \
  "w/$(printf 'caf\xc3\xa9.txt')" | LC_ALL=C sort)" ] || fail "*.TXT: $(keys_under w/)"

step "a regular expression must match the whole name"
(cd "$tree" && "$corvantis" -exit "put [ab]\\.txt $bucket/r/ -r" >"$work/out" 2>&1) ||
  fail "-r run failed"
[ "$(keys_under r/)" = "r/a.txt" ] || fail "-r: $(keys_under r/)"

step "a condition and the name filters"
run "put $tree/ $bucket/c/ -s -cond:\"size > 5\" -exclude:*.bin"
expect_status 0
expect_line "Condition: (size > 5) and (name isnotoneof {\"*.bin\"})"
[ "$(keys_under c/)" = "$(printf '%s\n' c/B.TXT "c/back\\slash:colon.dat" c/sub/page.html \
  "c/with blank.txt" | LC_ALL=C sort)" ] || fail "-cond/-exclude: $(keys_under c/)"
run "put $tree/ $bucket/i/ -include:*.txt|*.html -rexclude:x.*"
[ "$(keys_under i/)" = "$(printf '%s\n' i/B.TXT i/a.txt "i/with blank.txt" \
  "i/$(printf 'caf\xc3\xa9.txt')" | LC_ALL=C sort)" ] || fail "-include/-rexclude: $(keys_under i/)"

# A local name's own "*" is a character, never a pattern: -include:a.txt
# takes a.txt alone, not "*" or "a*.txt"; -exclude:a.txt leaves them in.
step "a local name's own \"*\" is no pattern"
star="$work/star"
mkdir -p "$star"
for name in a.txt 'a*.txt' '*' b.txt; do printf '%s' "$name" >"$star/$name"; done
run "put $star/ $bucket/star/ -include:a.txt"
expect_status 0
[ "$(keys_under star/)" = "star/a.txt" ] || fail "-include:a.txt: $(keys_under star/)"
run "put $star/ $bucket/star2/ -exclude:a.txt"
[ "$(keys_under star2/)" = "$(printf '%s\n' 'star2/*' 'star2/a*.txt' star2/b.txt | LC_ALL=C sort)" ] ||
  fail "-exclude:a.txt: $(keys_under star2/)"

step "a remote name gives the single file its key"
run "put $tree/a.txt $bucket/named/other.name"
expect_status 0
expect_same_object named/other.name "$tree/a.txt"

# A control character in a local name goes into the key as it is, but the
# output shows it escaped: a name must not drive the terminal.
step "a control character in a local name"
ctl="$work/ctl"
mkdir -p "$ctl"
printf 'ctl' >"$ctl/$(printf 'esc\033[2Jname.txt')"
run "put $ctl/ $bucket/ctl/ -showfiles"
expect_status 0
expect_line 'Destination : '"$bucket"'/ctl/esc\x1b[2Jname.txt'
! grep -q "$(printf '\033')" "$work/out" || fail "raw escape character in the output"
expect_same_object "ctl/$(printf 'esc\033[2Jname.txt')" "$ctl/$(printf 'esc\033[2Jname.txt')"

# A file that cannot be opened is given up: its bytes count with its error,
# none is left to do in the final status. A mode of 000 stops only a user
# without root's rights: as root, the program runs as nobody here.
step "a file that cannot be opened"
locked="$work/locked"
mkdir -p "$locked"
printf 'seven!!' >"$locked/locked.txt"
printf 'ok' >"$locked/ok.txt"
chmod 000 "$locked/locked.txt"
as_user=()
locked_home="$CORVANTIS_HOME"
if [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  locked_home="$work/nobody-home"
  mkdir -p -m 700 "$locked_home" "$work/nobody-tmp"
  chown nobody:nogroup "$locked_home" "$work/nobody-tmp" "$locked" "$locked/ok.txt" "$locked/locked.txt"
  chmod 711 "$work"
fi
status=0
CORVANTIS_HOME="$locked_home" TMPDIR="$work/nobody-tmp" "${as_user[@]}" "$corvantis" -exit \
  "saveauth ${CORVANTIS_TEST_S3_KEY} ${CORVANTIS_TEST_S3_SECRET}" \
  "setopt -endpoint:${CORVANTIS_TEST_S3_ENDPOINT} -protocol:http -usepathstyle:on -proxyserver:direct" \
  "put $locked/ $bucket/locked/" >"$work/out" 2>&1 </dev/null || status=$?
expect_status 1
expect_line "$locked/locked.txt: file_err:5 - Could not open file: Permission denied"
expect_line "(0B left)"
expect_line "Compl. Files: 1 of 2 (2B of 9B) (22%) - Skip: 0 - Err: 1 (7B)"
[ "$(keys_under locked/)" = "locked/ok.txt" ] || fail "locked: $(keys_under locked/)"
echo "put tree checks passed"
