#!/usr/bin/env bash
# put -keep over existing private objects on the test S3 server never
# exposes them: what is kept (the object's own ACL and x-amz-meta-* entries)
# goes with the requests that make the new object (the single PUT, the
# multipart start and the copies onto itself after a completion) as grant
# headers (none for the owner's full control alone) and merged metadata, so
# no typed canned ACL reaches an existing object and no ACL or metadata
# put-back follows; only an ACL grant headers cannot carry (WRITE) is put
# back, and named in the file's error when it could not be. Checked while an
# anonymous reader runs, on the requests themselves (through a relay that
# logs them), after kill -9 at each request of a single and a multipart put,
# and after each of those requests fails; copy -keep:acl sends the source's
# grants with the copy. A put that finds another account's unfinished upload
# of its key, whose parts it may not list, leaves it and starts its own.
# Through a relay that answers as a bucket whose ACLs are disabled, the
# commands that keep a private object's ACL (setmeta, put -keep single,
# multipart and continued, copy -keep:acl) send no ACL such a bucket
# refuses, and the object stays private. Over another account's object that
# grants WRITE, whose rewrite makes it the owner's, put -keep (single and
# multipart), setmeta and copy -keep:acl put its ACL back under the owner
# (the requester, as the bucket list names it), every grant kept, the other
# account's FULL_CONTROL included. When the other account replaces the key
# (handing it to the bucket's owner with bucket-owner-full-control) right
# after the request that makes the object, the put-back the server then
# refuses puts nothing on that object: no anonymous read of it succeeds.
#   put_keep_rgw.sh PATH_TO_CORVANTIS [CASE...]
# Every case runs (each in a subshell of its own, on objects of its own) and
# the failed ones are named at the end. CASE names the cases to run, whole
# or by a leading part ending before a "/": "kill" runs all the kill cases,
# "kill/multipart-copy1-made" one of them. The cases: reader, sent/single,
# sent/multipart, sent/copy, kill/REQUEST-made, kill/REQUEST-unmade,
# fail/REQUEST, putback/CASE (single, multipart, copy-failed, reply-lost,
# started-refused, started-gone, started-taken),
# foreign-upload/FORM (plain, keep), stamp-line/WHERE (top, folder,
# other-bucket), acl-disabled/COMMAND (relay, setmeta, single, multipart,
# copy, resume), others-object/COMMAND (single, multipart, setmeta,
# copy, lookup-throttled) and replaced/COMMAND (single, setmeta, multipart,
# before-setmeta-copy, before-stamp-copy, before-unstamp-copy, before-copy,
# before-setmeta-copy-granted, and honoured-before-setmeta-copy,
# honoured-before-stamp-copy, honoured-before-unstamp-copy,
# honoured-before-copy through a relay that honours the copy's condition),
# and condition/CASE, this server judging the copy's condition itself
# (setmeta-parts, copy-parts, setmeta-granted, plain-stamp, plain-unstamp,
# keep-stamp, keep-unstamp, swift-large-judged) or a relay refusing its
# header as a gateway does (gateway-501, gateway-400, swift-large-ignored),
# and swift-large/FORM (dlo, slo), every copy of a Swift large object,
# where REQUEST is
# single-put, multipart-start,
# multipart-part, multipart-complete, multipart-copy1 or multipart-copy2;
# sent also has sent/empty-value.
#
# Time: each group (reader, sent, kill, fail, putback, foreign-upload,
# stamp-line, acl-disabled, others-object, replaced, condition, swift-large)
# is a CTest test of its own with its own time-out (see
# tests/CMakeLists.txt, where a new group gets its line), so no test carries
# the whole script. On a loaded machine a case costs by the processes it
# starts and the requests it sends one after another, not by its bytes: the
# checks make and read many objects with one curl for each kind of request
# (make_old, expect_kept), the relays start the Python interpreter itself
# (not a launcher script), and the anonymous reader sends one request at a
# time, at most 200 a second, whatever the put's length. Every wait is for
# a condition, bounded by wait_until's deadline.
set -euo pipefail
source "$(dirname "$0")/put_rgw_common.sh" "$1" corv-put-keep
: "${CORVANTIS_TEST_S3_KEY2:?}" "${CORVANTIS_TEST_S3_SECRET2:?}"
shift
selected=("$@")
relay_script="$(dirname "$0")/fault_relay.py"
source "$(dirname "$0")/front_ends.sh"
# python3 may be a launcher (pyenv's shims run a dozen processes each time):
# the relays start the interpreter it finds.
python="$(python3 -c 'import sys; print(sys.executable)')"

# The test server's user ids of the owner (whose keys the program has) and of
# its second user (s3api_other).
owner_id="corvantis-owner"
other_id="corvantis-other"
all_users=http://acs.amazonaws.com/groups/global/AllUsers

# Two parts of the smallest part size (5 MiB) for the cases that break a
# multipart put at each of its requests (sent/multipart makes three).
head -c $((5242880 + 65536)) /dev/urandom >"$work/two.bin"
printf 'new bytes of one.txt' >"$work/one.txt"
# The settings every keep put types: a canned ACL and a metadata entry that
# an existing object's own must win over.
typed="-keep -cacl:public-read -meta:x-amz-meta-shared:typed"

# The object's URL on the server.
object_url() {
  printf 'http://%s/%s/%s' "$CORVANTIS_TEST_S3_ENDPOINT" "$bucket" "$(key_path "$1")"
}

# On a reused connection the test server's reply comes some 40 ms late (it
# waits for TCP's delayed acknowledgement of its last one): the checks that
# send many requests in one curl close each connection after its reply.
one_each=(-H "Connection: close")

# The status lines curl printed (one a request) are all 200.
all_200() {
  local code
  [ -n "$1" ] || return 1
  while IFS= read -r code; do [ "$code" = 200 ] || return 1; done <<<"$1"
}

# Objects the owner makes as existing ones: private, with user metadata to
# keep, the bytes of each "old KEY". Curl arguments after "--" go with each
# request (grant headers). One curl makes them all.
#   make_old KEY... [-- CURL_ARGUMENT...]
make_old() {
  local i=0 codes
  local -a uploads=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    printf 'old %s' "$1" >"$work/old-$i"
    uploads+=(-T "$work/old-$i" "$(object_url "$1")")
    i=$((i + 1))
    shift
  done
  [ $# -eq 0 ] || shift
  codes="$(s3curl "${one_each[@]}" -w '%{http_code}\n' -o /dev/null \
    -H "x-amz-meta-shared: old" -H "x-amz-meta-other: kept" "$@" "${uploads[@]}")" || true
  all_200 "$codes" || fail "making the old objects: $codes"
}
# Grants for an object that the other user may read too: a kept ACL is
# more than its owner's grant.
shared_grants=(-H "x-amz-grant-full-control: id=$owner_id" -H "x-amz-grant-read: id=$other_id")

# The HTTP status of an anonymous GET of the key.
anonymous_status() {
  curl -s -o /dev/null -w '%{http_code}' "$(object_url "$1")" || true
}

# The grants of the object's ACL, as grants_in prints them.
acl_grants() { object_acl "$1" | grants_in; }

# The objects are as existing ones must be whatever happened: not readable
# by anyone but their owner, and carrying their own metadata. Each KEY=BYTES
# says what it holds: the bytes of the file BYTES, its old ones ("old"), or
# either ("old-or:FILE"). One curl reads all the objects for each kind of
# request, and one md5sum hashes what they hold, so that many cost about
# what one does. (The kept_* steps read the lists it makes.)
#   expect_kept KEY=BYTES...
expect_kept() {
  local pair want i=0
  local -a keys=() wants=() urls=()
  rm -rf "$work/kept"
  mkdir "$work/kept"
  for pair in "$@"; do
    keys+=("${pair%%=*}")
    urls+=("$(object_url "${pair%%=*}")")
    printf 'old %s' "${keys[i]}" >"$work/kept/$i.old"
    want="${pair#*=}"
    case "$want" in
      old) want="$work/kept/$i.old" ;;
      old-or:*) want="$work/kept/$i.old|${want#old-or:}" ;;
    esac
    wants+=("$want")
    i=$((i + 1))
  done
  kept_unreadable
  kept_acls
  kept_metadata
  kept_bytes
}

# The curl arguments that read each object of the list (into
# $work/kept/N.SUFFIX, or nowhere), the query given added.
#   kept_requests SUFFIX [QUERY]
kept_requests() {
  local i
  requests=()
  for i in "${!urls[@]}"; do
    if [ "$1" = - ]; then requests+=(-o /dev/null); else requests+=(-o "$work/kept/$i.$1"); fi
    requests+=("${urls[i]}${2:-}")
  done
}

kept_unreadable() {
  local i
  local -a requests codes
  kept_requests -
  mapfile -t codes < <(curl -s "${one_each[@]}" -w '%{http_code}\n' "${requests[@]}" || true)
  for i in "${!keys[@]}"; do
    [ "${codes[i]:-}" != 200 ] || fail "${keys[i]} is readable anonymously"
  done
}

kept_acls() {
  local i file grantee codes
  local -a requests
  local -A owner_full=() grants=()
  kept_requests acl '?acl='
  codes="$(s3curl "${one_each[@]}" -w '%{http_code}\n' "${requests[@]}")" || true
  all_200 "$codes" || fail "reading the ACLs of ${keys[*]}: $codes"
  while IFS=$'\t' read -r file grantee; do
    i="${file##*/}" i="${i%.acl}"
    grants[$i]+="$grantee; "
    [ "$grantee" != "$owner_id FULL_CONTROL" ] || owner_full[$i]=1
    [[ "$grantee" != "$all_users "* ]] || fail "${keys[i]} grants to all users: ${grants[$i]}"
  done < <(grants_in "$work/kept"/*.acl)
  for i in "${!keys[@]}"; do
    [ -n "${owner_full[$i]:-}" ] ||
      fail "${keys[i]} does not grant its owner full control: ${grants[$i]:-}"
  done
}

# Downloads the objects, checking the metadata their replies carry.
kept_metadata() {
  local i line
  local -a requests replies
  kept_requests object
  mapfile -t replies < <(s3curl "${one_each[@]}" \
    -w '%{http_code}\t%header{x-amz-meta-other}\t%header{x-amz-meta-shared}\n' "${requests[@]}" ||
    true)
  for i in "${!keys[@]}"; do
    line="${replies[i]:-}"
    [ "${line%%$'\t'*}" = 200 ] || fail "cannot download ${keys[i]}: $line"
    [[ "$line" == *$'\t'kept$'\t'* ]] || fail "${keys[i]} lost x-amz-meta-other: $line"
    [ "${line##*$'\t'}" = old ] || fail "${keys[i]} lost x-amz-meta-shared: $line"
  done
}

# The downloaded objects hold the bytes they may.
kept_bytes() {
  local i want file md5 same
  local -a files=() choices
  local -A hash=()
  for want in "${wants[@]}"; do
    IFS='|' read -r -a choices <<<"$want"
    files+=("${choices[@]}")
  done
  while read -r md5 file; do
    hash[$file]="$md5"
  done < <(md5sum "$work/kept"/*.object "${files[@]}")
  for i in "${!keys[@]}"; do
    IFS='|' read -r -a choices <<<"${wants[i]}"
    same=""
    for file in "${choices[@]}"; do
      [ "${hash[$work/kept/$i.object]}" != "${hash[$file]}" ] || same=yes
    done
    [ -n "$same" ] || [ ${#choices[@]} -gt 1 ] || fail "${keys[i]} differs from ${choices[0]}"
    [ -n "$same" ] || fail "${keys[i]} holds neither its old bytes nor those of ${choices[1]}"
  done
}

# Aborts every unfinished upload of the bucket (as the owner), so that the
# next case starts from none.
abort_uploads() {
  local key id
  read_uploads || fail "listing the unfinished uploads: $seen"
  while IFS=$'\t' read -r key id; do
    [ -n "$key" ] || continue
    s3api DELETE "/$bucket/$(key_path "$key")?uploadId=$(query_value "$id")" >/dev/null ||
      fail "aborting the upload $id of $key"
  done <<<"$seen"
  wait_until "unfinished uploads left" uploads_are
}

# --- The relay -------------------------------------------------------------

relay_pid=""
put_pid=""
reader_pid=""
# What a case started in the background ends with it.
stop_case_helpers() {
  local pid
  for pid in "$put_pid" "$relay_pid" "$reader_pid"; do
    [ -z "$pid" ] || kill -9 "$pid" 2>/dev/null || true
  done
  stop_front_end
}

# Starts a relay to the server with the rule arguments given (none: it only
# logs), in place of the case's last one, and points the program at it,
# retries off: a failed request is failed. Its log is $work/relay.log.
use_relay() {
  if [ -n "$relay_pid" ]; then
    kill -9 "$relay_pid" 2>/dev/null || true
    wait "$relay_pid" 2>/dev/null || true
  fi
  rm -f "$work/port" "$work/relay.log" "$work/held" "$work/release"
  "$python" "$relay_script" --server "$CORVANTIS_TEST_S3_ENDPOINT" --port-file "$work/port" \
    --log "$work/relay.log" --held "$work/held" --release "$work/release" "$@" &
  relay_pid=$!
  wait_until "the relay never listened" test -s "$work/port"
  through_relay="setopt -endpoint:127.0.0.1:$(cat "$work/port") -protocol:http -retry:0 -retrywait:0"
}
# Straight to the server, with retries, as a user would run it.
direct="setopt -endpoint:${CORVANTIS_TEST_S3_ENDPOINT} -retry:3 -retrywait:1"

# The logged requests whose "METHOD TARGET" (the target's path decoded) the
# extended regular expression matches, one a line: METHOD TARGET, then for
# each header a tab and "name: value", the name in lower case.
logged() {
  selection="$1" awk -F '\t' '$2 ~ ENVIRON["selection"] { sub(/^[^\t]*\t/, ""); print }' \
    "$work/relay.log"
}

# True when the logged request carries the header with a value that the
# extended regular expression matches (anything, when none is given).
carries() {
  local request="$1" name="$2" value="${3:-}" field
  local -a fields
  IFS=$'\t' read -r -a fields <<<"$request"
  for field in "${fields[@]:1}"; do
    [ "${field%%: *}" = "$name" ] && [[ "${field#*: }" =~ $value ]] && return 0
  done
  return 1
}

# The requests of the input (lines as logged prints them) that carry the
# header.
carrying() {
  local request
  while IFS= read -r request; do
    if carries "$request" "$1"; then echo "$request"; fi
  done
}

# A grant header's value that names the user id given.
names_id() { printf '(^|[ ,])id="?%s"?($|[ ,])' "$1"; }

# Each of the requests (at least one, lines as logged prints them) carries
# what is kept in place of what was typed: the grants of the object's ACL
# (its owner's full control and the other user's read) and no canned ACL,
# and, with "all" kept and unless it copies the metadata as it is, the
# object's own metadata values.
expect_sent_kept() {
  local what="$1" kept="$2" requests="$3" request
  [ -n "$requests" ] || fail "no $what was sent"
  while IFS= read -r request; do
    carries "$request" x-amz-grant-full-control "$(names_id "$owner_id")" ||
      fail "the $what carries no grant of full control to the owner: $request"
    carries "$request" x-amz-grant-read "$(names_id "$other_id")" ||
      fail "the $what carries no grant of read to the other user: $request"
    ! carries "$request" x-amz-acl || fail "the $what carries a canned ACL: $request"
    ! carries "$request" x-amz-grant-read "acs.amazonaws.com/groups/global/AllUsers" ||
      fail "the $what grants all users: $request"
    [ "$kept" = all ] || continue
    carries "$request" x-amz-metadata-directive '^COPY$' && continue
    carries "$request" x-amz-meta-other '^kept$' ||
      fail "the $what lacks the kept x-amz-meta-other: $request"
    carries "$request" x-amz-meta-shared '^old$' ||
      fail "the $what does not carry the kept x-amz-meta-shared: $request"
  done <<<"$requests"
}

# The object's ACL is still the one shared_grants made it with.
expect_shared_grants() {
  [ "$(acl_grants "$1")" = "$(printf '%s\n' "$other_id READ" "$owner_id FULL_CONTROL")" ] ||
    fail "the ACL of $1 changed: $(acl_grants "$1")"
}

# No ACL was put on anything: what is kept went with the requests.
expect_no_acl_put() {
  [ -z "$(logged '^PUT [^?]*\?acl')" ] || fail "an ACL was put: $(logged '^PUT [^?]*\?acl')"
}

# The relay applied its rule to a request: the case tested what it names.
expect_rule_applied() {
  awk -F '\t' '$1 != "-" { found = 1 } END { exit !found }' "$work/relay.log" ||
    fail "the relay's rule met no request"
}

# The expression that selects a request of the key: METHOD, the key and
# what follows it in the target. (The case's keys hold no regular
# expression character but ".".)
request_of() {
  local key="$1" method="$2" after="$3"
  printf '^%s /%s/%s%s' "$method" "$bucket" "${key//./\\.}" "$after"
}

# --- Cases ---------------------------------------------------------------

# 40 existing private objects and 5 new keys in one put on 4 slots, while
# an anonymous reader reads the existing keys over and over.
case_reader() {
  local key i line
  local -a old=() urls=() kept=() fresh=() fields=()
  mkdir -p "$work/w" "$work/fresh"
  for i in $(seq -w 0 39); do
    key="w/f$i.txt"
    old+=("$key")
    printf 'new bytes of f%s' "$i" >"$work/w/f$i.txt"
    urls+=(-o /dev/null "$(object_url "$key")")
    kept+=("$key=$work/w/f$i.txt")
  done
  make_old "${old[@]}"
  for i in 0 1 2 3 4; do
    printf 'fresh %s' "$i" >"$work/w/g$i.txt"
    fresh+=(-o "$work/fresh/g$i.txt" "$(object_url "w/g$i.txt")")
  done
  # Each round reads every existing key once, one request at a time and at
  # most 200 a second, and records every 200: however long the put takes,
  # the reader loads the server as one modest client, and it reads each key
  # about every 0.2 s.
  rm -f "$work/reader-stop" "$work/reader-rounds"
  : >"$work/reader-hits"
  (
    rounds=0
    while [ ! -e "$work/reader-stop" ]; do
      curl -s "${one_each[@]}" --rate 200/s -w '%{http_code} %{url_effective}\n' "${urls[@]}" |
        grep '^200 ' >>"$work/reader-hits" || true
      rounds=$((rounds + 1))
      echo "$rounds" >"$work/reader-rounds"
    done
  ) &
  reader_pid=$!
  wait_until "the anonymous reader never read" test -s "$work/reader-rounds"
  run "$direct" "put $work/w/* $bucket/w/ $typed -t:4"
  : >"$work/reader-stop"
  wait "$reader_pid"
  reader_pid=""
  expect_status 0
  [ ! -s "$work/reader-hits" ] ||
    fail "existing objects were readable anonymously during the put: $(sort -u "$work/reader-hits" | head -n 5)"
  expect_kept "${kept[@]}"
  # The new keys are public-read and carry the typed metadata, as typed:
  # anyone reads them.
  mapfile -t fields < <(curl -s "${one_each[@]}" -w '%{http_code}\t%header{x-amz-meta-shared}\n' \
    "${fresh[@]}" || true)
  for i in 0 1 2 3 4; do
    key="w/g$i.txt" line="${fields[i]:-}"
    [ "${line%%$'\t'*}" = 200 ] || fail "the new key $key is not public-read as typed: $line"
    [ "${line#*$'\t'}" = typed ] || fail "the new key $key lacks the typed metadata: $line"
    cmp -s "$work/fresh/g$i.txt" "$work/w/g$i.txt" || fail "$key differs from $work/w/g$i.txt"
  done
}

# What a single put, a multipart put and copy -keep:acl send, over objects
# the other user may read too: such an ACL is more than its owner's full
# control, so it goes as grant headers, and the other user's READ outlasts
# the typed -cacl:public-read.
case_sent_single() {
  make_old s/one.txt -- "${shared_grants[@]}"
  use_relay
  run "$through_relay" "put $work/one.txt $bucket/s/ $typed"
  expect_status 0
  expect_sent_kept upload all "$(logged "$(request_of s/one.txt PUT '$')")"
  [ -z "$(logged '^PUT ' | carrying x-amz-copy-source)" ] ||
    fail "a copy followed the upload: $(logged '^PUT ' | carrying x-amz-copy-source)"
  expect_no_acl_put
  expect_kept "s/one.txt=$work/one.txt"
  expect_shared_grants s/one.txt
}

case_sent_multipart() {
  head -c 11000000 /dev/urandom >"$work/big.bin"
  make_old m/big.bin -- "${shared_grants[@]}"
  use_relay
  run "$through_relay" "put $work/big.bin $bucket/m/ $typed -mul"
  expect_status 0
  [ "$(logged "$(request_of m/big.bin PUT '\?partNumber=')" | wc -l)" = 3 ] ||
    fail "the file was not sent in 3 parts"
  expect_sent_kept "multipart start" all "$(logged "$(request_of m/big.bin POST '\?uploads(=|$)')")"
  expect_sent_kept "copy onto itself" all \
    "$(logged "$(request_of m/big.bin PUT '$')" | carrying x-amz-copy-source)"
  expect_no_acl_put
  expect_kept "m/big.bin=$work/big.bin"
  expect_shared_grants m/big.bin
}

case_sent_copy() {
  printf 'source' | s3api PUT "/$bucket/c/src.txt" --data-binary @- "${shared_grants[@]}" \
    >/dev/null || fail "making c/src.txt"
  use_relay
  run "$through_relay" "copy $bucket/c/src.txt $bucket/c/dst.txt -keep:acl -cacl:public-read"
  expect_status 0
  expect_sent_kept copy acl "$(logged "$(request_of c/dst.txt PUT '$')")"
  expect_no_acl_put
  [ "$(anonymous_status c/dst.txt)" != 200 ] || fail "the copy is readable anonymously"
  expect_shared_grants c/dst.txt
}

# The requests of the table below: NAME FLAGS FILE METHOD AFTER-KEY N
# [HEADER], a selection for the relay's rule (an expression that both the
# relay's Python and awk read alike).
requests=(
  "single-put - one.txt PUT \$ 1"
  "multipart-start -mul two.bin POST \\?uploads(=|\$) 1"
  "multipart-part -mul two.bin PUT \\?partNumber= 2"
  "multipart-complete -mul two.bin POST \\?uploadId= 1"
  "multipart-copy1 -mul two.bin PUT \$ 1 x-amz-copy-source"
  "multipart-copy2 -mul two.bin PUT \$ 2 x-amz-copy-source"
)

# Reads the row of the request named into row_* variables.
read_request() {
  local row name
  for row in "${requests[@]}"; do
    read -r name row_flags row_file row_method row_after row_nth row_header <<<"$row"
    [ "$name" = "$1" ] || continue
    [ "$row_flags" != - ] || row_flags=""
    return 0
  done
  fail "no request $1"
}

# The relay's rule arguments for the request, on the key.
rule_arguments() {
  rule_args=(--rule "$1" --match "$(request_of "$2" "$row_method" "$row_after")" --nth "$row_nth")
  [ -z "$row_header" ] || rule_args+=(--header "$row_header")
}

# True once the relay holds the request; a put that ended before fails the
# case.
request_held() {
  [ -e "$work/held" ] && return 0
  kill -0 "$put_pid" 2>/dev/null || fail "the put ended before the request was held"
  seen="$(tail -n 1 "$work/out")"
  return 1
}

# kill -9 while the relay holds the request (after the server made it, or
# before it reached it): the object is left as kept, and a put run again
# directly ends well. An upload the killed put left is not continued over the
# kept object but aborted, and the put says so.
case_kill() {
  local request="$1" rule="$2" prefix key left
  read_request "$request"
  prefix="kill-$request-$rule/"
  key="$prefix$row_file"
  make_old "$key"
  rule_arguments "$rule" "$key"
  use_relay "${rule_args[@]}"
  "$corvantis" -exit "$through_relay" "put $work/$row_file $bucket/$prefix $typed $row_flags" \
    >"$work/out" 2>&1 </dev/null &
  put_pid=$!
  wait_until "the request was never held" request_held
  kill -9 "$put_pid"
  wait "$put_pid" 2>/dev/null || true
  put_pid=""
  : >"$work/release"
  expect_kept "$key=old-or:$work/$row_file"
  read_uploads || fail "listing the unfinished uploads: $seen"
  left="$(awk -F '\t' -v key="$key" '$1 == key { print $2 }' <<<"$seen")"
  run "$direct" "put $work/$row_file $bucket/$prefix $typed $row_flags"
  expect_status 0
  expect_kept "$key=$work/$row_file"
  expect_left_upload_aborted "$key" "$left"
  abort_uploads
}

# The put's line for the unfinished upload of the key that it found (its id,
# or empty for none): one begun after the object was written is not
# continued but aborted for -keep; one begun before it (in the same second as
# the object, by the times the server gives) is aborted as too old. Either
# is gone after the put, and without one no such line comes.
expect_left_upload_aborted() {
  local key="$1" id="$2" said
  said="$(grep -E '^Previous multipart upload ' "$work/out" || true)"
  if [ -z "$id" ]; then
    [ -z "$said" ] || fail "a line tells of an upload that was not there: $said"
    return 0
  fi
  [ "$said" = "Previous multipart upload not continued and aborted: it may not carry the metadata and ACL that -keep keeps. :: $key" ] ||
    [ "$said" = "Previous multipart upload too old. Discarded. :: $key" ] ||
    fail "the upload $id the killed put left is not said to be aborted: $said"
  read_uploads || fail "listing the unfinished uploads: $seen"
  ! grep -qF "$id" <<<"$seen" || fail "the upload $id is said to be aborted but is there: $seen"
}

# The request fails with 500, retries off: the object is left as kept; when
# the failed request was one that makes the object, the put fails, says so,
# and the object keeps its old bytes.
case_fail() {
  local request="$1" prefix key
  read_request "$request"
  prefix="fail-$request/"
  key="$prefix$row_file"
  make_old "$key"
  rule_arguments fail:500 "$key"
  use_relay "${rule_args[@]}"
  run "$through_relay" "put $work/$row_file $bucket/$prefix $typed $row_flags"
  expect_rule_applied
  if [[ "$request" == *-copy* ]]; then
    expect_kept "$key=old-or:$work/$row_file"
  else
    expect_status 1
    expect_line "InternalError"
    expect_kept "$key=old"
  fi
  abort_uploads
}

# Another account's unfinished upload of the key, whose parts the owner may
# not list: the put neither continues nor aborts it, says so, and uploads
# the file with an upload of its own. With -keep over an existing object
# ("keep"), no line says that the upload was aborted.
case_foreign_upload() {
  local theirs name="o/$1.bin" flags=""
  if [ "$1" = keep ]; then
    make_old "$name"
    flags="$typed"
  fi
  let_other_write
  theirs="$(s3api_other POST "/$bucket/$name?uploads=" |
    sed -n 's#.*<UploadId>\([^<]*\)</UploadId>.*#\1#p')"
  [ -n "$theirs" ] || fail "the other user could not begin an upload"
  mkdir -p "$work/o"
  printf 'one part of %s' "$name" >"$work/$name"
  run "$direct" "put $work/$name $bucket/o/ -mul $flags"
  expect_status 0
  if [ "$1" = keep ]; then
    expect_kept "$name=$work/$name"
  else
    expect_same_object "$name" "$work/$name"
  fi
  start="WARNING - The unfinished upload $theirs of $bucket/$name is neither continued nor aborted: its parts could not be listed (" \
    awk 'index($0, ENVIRON["start"]) == 1 { found = 1 } END { exit !found }' "$work/out" ||
    fail "the other user's upload $theirs is not named"
  expect_no_line "Previous multipart upload"
  read_uploads || fail "listing the unfinished uploads: $seen"
  grep -qxF "$name"$'\t'"$theirs" <<<"$seen" || fail "the other user's upload is gone: $seen"
  s3api_other DELETE "/$bucket/$name?uploadId=$(query_value "$theirs")" >/dev/null ||
    fail "the other user could not abort its upload"
}

# The copy that takes the stamp off again fails (RGW keeps the ETag of parts
# on a copy onto itself, so the first copy's stamp would say more than is
# true): the put names the setmeta line that takes it off, written for the
# prompt where the put ran. Typed there, it takes the stamp off and leaves
# what is kept.
case_stamp_line() {
  local where="$1" prompt target line key
  case "$where" in
    top) prompt="/" target="$bucket/st-top/" ;;
    folder) prompt="$bucket/st-folder" target="../st-folder/" ;;
    other-bucket) prompt="$bucket-home" target="../$bucket/st-other-bucket/" ;;
  esac
  key="st-$where/two.bin"
  make_old "$key"
  s3api PUT "/$bucket-home" >/dev/null 2>&1 || true
  read_request multipart-copy2
  rule_arguments fail:500 "$key"
  use_relay "${rule_args[@]}"
  run "$through_relay" "cd $prompt" "put $work/two.bin $target $typed -mul"
  expect_rule_applied
  expect_status 0
  line="$(grep -o 'still carries x-amz-meta-corvants-md5recalc.* Remove it with: setmeta .*$' \
    "$work/out" | head -n 1 | sed 's/^.* Remove it with: //')"
  [ -n "$line" ] || fail "no setmeta line for the stamp left on $key"
  [ -n "$(head_value "$key" x-amz-meta-corvants-md5recalc)" ] || fail "no stamp was left on $key"
  run "$direct" "cd $prompt" "$line"
  expect_status 0
  [ -z "$(head_value "$key" x-amz-meta-corvants-md5recalc)" ] ||
    fail "'$line' typed at $prompt did not take the stamp off $key"
  expect_kept "$key=$work/two.bin"
  abort_uploads
}

# --- A bucket whose ACLs are disabled -----------------------------------

# Through a relay that answers as a bucket whose ACLs are disabled (S3's
# default for new buckets) every request that sets an ACL is refused: an
# ACL header other than "x-amz-acl: bucket-owner-full-control" or a PUT of
# an ACL. A private object's ACL, its owner's full control alone, is what a
# request without ACL headers gives: a command that keeps it sends none, and
# the object stays private.

# The relay refused no request.
expect_none_refused() {
  local refused
  refused="$(awk -F '\t' '$1 == "refused" { sub(/^[^\t]*\t/, ""); print }' "$work/relay.log")"
  [ -z "$refused" ] || fail "requests were refused as a bucket without ACLs refuses them: $refused"
}

# The object is private: no anonymous GET, and its ACL is its owner's full
# control alone.
expect_private() {
  [ "$(anonymous_status "$1")" != 200 ] || fail "$1 is readable anonymously"
  [ "$(acl_grants "$1")" = "$owner_id FULL_CONTROL" ] ||
    fail "the ACL of $1 is not its owner's full control alone: $(acl_grants "$1")"
}

# Runs the command lines given through a new relay that answers as a bucket
# without ACLs: none refused, status 0.
run_without_acls() {
  use_relay --acl-disabled
  run "$through_relay" "$@"
  expect_none_refused
  expect_status 0
}

# The relay answers as such a bucket: what sets an ACL gets S3's refusal
# and never reaches the server; the rest passes. Each row: the status,
# METHOD, the query ("-": none) and a header ("-": none).
case_acl_disabled_relay() {
  local row status method query header reply
  local refusal="<Error><Code>AccessControlListNotSupported</Code>"
  refusal+="<Message>The bucket does not allow ACLs</Message></Error>"
  local -a headers
  use_relay --acl-disabled
  for row in "200 PUT - x-amz-acl:bucket-owner-full-control" "200 GET ?acl= -" \
    "400 PUT - x-amz-acl:private" "400 PUT - x-amz-grant-read:id=$other_id" "400 PUT ?acl= -"; do
    read -r status method query header <<<"$row"
    [ "$query" != - ] || query=""
    headers=()
    [ "$header" = - ] || headers=(-H "$header")
    reply="$(printf 'relay' | s3curl -X "$method" "${headers[@]}" --data-binary @- \
      -w ' %{http_code}' "http://127.0.0.1:$(cat "$work/port")/$bucket/ad/relay.txt$query")" ||
      true
    [ "${reply##* }" = "$status" ] || fail "$row: $reply"
    [ "$status" = 200 ] || [[ "$reply" == *"$refusal 400" ]] || fail "$row: $reply"
  done
  [ "$(awk -F '\t' '$1 == "refused"' "$work/relay.log" | wc -l)" = 3 ] ||
    fail "not 3 requests logged as refused: $(cat "$work/relay.log")"
  expect_private ad/relay.txt
}

case_acl_disabled_setmeta() {
  make_old ad/meta.txt
  run_without_acls "setmeta $bucket/ad/meta.txt -meta:x-amz-meta-a:1"
  expect_kept ad/meta.txt=old
  [ "$(head_value ad/meta.txt x-amz-meta-a)" = 1 ] || fail "setmeta did not set x-amz-meta-a"
  expect_private ad/meta.txt
}

case_acl_disabled_single() {
  make_old ad/one.txt
  run_without_acls "put $work/one.txt $bucket/ad/ -keep"
  expect_kept "ad/one.txt=$work/one.txt"
  expect_private ad/one.txt
}

case_acl_disabled_multipart() {
  make_old ad/two.bin
  run_without_acls "put $work/two.bin $bucket/ad/ -keep -mul:5"
  [ "$(logged "$(request_of ad/two.bin PUT '\?partNumber=')" | wc -l)" = 2 ] ||
    fail "the file was not sent in 2 parts"
  expect_kept "ad/two.bin=$work/two.bin"
  expect_private ad/two.bin
}

# The copy keeps the source's ACL only (its metadata is replaced).
case_acl_disabled_copy() {
  make_old ad/s.txt
  run_without_acls "copy $bucket/ad/s.txt $bucket/ad/d.txt -keep:acl"
  printf 'old ad/s.txt' >"$work/s-old"
  expect_same_object ad/d.txt "$work/s-old"
  expect_private ad/d.txt
}

# An upload of a new key that a put began and kill -9 ended after its first
# part (the relay held the second before the server saw it): the same put
# again continues it, and its copy onto itself after the completion keeps
# the ACL the upload gave the object, its owner's alone, by saying nothing.
case_acl_disabled_resume() {
  local key=ad-resume/two.bin
  local line="put $work/two.bin $bucket/ad-resume/ -keep -mul:5 -meta:x-amz-meta-a:1"
  read_request multipart-part
  rule_arguments unmade "$key"
  use_relay --acl-disabled "${rule_args[@]}"
  "$corvantis" -exit "$through_relay" "$line" >"$work/out" 2>&1 </dev/null &
  put_pid=$!
  wait_until "the second part was never held" request_held
  kill -9 "$put_pid"
  wait "$put_pid" 2>/dev/null || true
  put_pid=""
  : >"$work/release"
  expect_none_refused
  wait_until "no unfinished upload of $key after kill -9" uploads_are "$key"
  run_without_acls "$line"
  expect_line "RESUMING    : $key"
  expect_line "Already uploaded: $work/two.bin (Part 1 of 2)"
  expect_same_object "$key" "$work/two.bin"
  [ "$(head_value "$key" x-amz-meta-a)" = 1 ] || fail "$key lost x-amz-meta-a"
  expect_private "$key"
  wait_until "unfinished uploads left after the continued put" uploads_are
}

# An object's ACL that grants the other user WRITE: S3's object requests
# define no grant header for it, so the put sends the upload (and its copies
# onto itself) with no ACL header and puts the whole document back after.
make_writable_by_other() {
  local acl="<AccessControlPolicy><Owner><ID>$owner_id</ID></Owner><AccessControlList>"
  acl+="<Grant><Grantee xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
  acl+="xsi:type=\"CanonicalUser\"><ID>$owner_id</ID></Grantee>"
  acl+="<Permission>FULL_CONTROL</Permission></Grant>"
  acl+="<Grant><Grantee xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
  acl+="xsi:type=\"CanonicalUser\"><ID>$other_id</ID></Grantee>"
  acl+="<Permission>WRITE</Permission></Grant></AccessControlList></AccessControlPolicy>"
  make_old "$1"
  printf '%s' "$acl" | s3api PUT "/$bucket/$(key_path "$1")?acl=" --data-binary @- >/dev/null ||
    fail "granting WRITE on $1"
  expect_writable_by_other "$1"
}
expect_writable_by_other() {
  [ "$(acl_grants "$1")" = "$(printf '%s\n' "$other_id WRITE" "$owner_id FULL_CONTROL")" ] ||
    fail "the ACL of $1 is not its owner's and the other user's WRITE: $(acl_grants "$1")"
}
putback_note="holds the uploaded file with its owner's grants only, not the ACL it had: that ACL \
cannot be sent with the upload (S3 defines no grant header for the permission WRITE on an object)"

# A single and a multipart put (its copies onto itself made) put the ACL
# back after the object is made, which never holds the typed ACL.
case_putback_whole() {
  local key="pb-$1/$2"
  make_writable_by_other "$key"
  use_relay
  run "$through_relay" "put $work/$2 $bucket/pb-$1/ $typed $3"
  expect_status 0
  expect_line "Re-applying original ACL ..."
  [ -z "$(logged "^(PUT|POST) " | carrying x-amz-acl)$(logged "^(PUT|POST) " | carrying x-amz-grant-read)" ] ||
    fail "an ACL header was sent: $(cat "$work/relay.log")"
  [ "$(logged "$(request_of "$key" PUT '\?acl')" | wc -l)" = 1 ] || fail "the ACL was not put back once"
  expect_kept "$key=$work/$2"
  expect_writable_by_other "$key"
}

# The copy onto itself after a completion fails on the service's side, and
# the HEAD after it shows the upload: stored whole, the ACL put back as after
# any upload, and the put warns.
case_putback_copy_failed() {
  local key=pb-copy/two.bin
  make_writable_by_other "$key"
  read_request multipart-copy1
  rule_arguments fail:500 "$key"
  use_relay "${rule_args[@]}"
  run "$through_relay" "put $work/two.bin $bucket/pb-copy/ $typed -mul"
  expect_rule_applied
  expect_status 0
  expect_line "WARNING - The copy of $bucket/$key onto itself was answered 500 InternalError and not made, so its ETag was not re-hashed: it is stored whole and keeps the ETag of its parts"
  expect_line "Re-applying original ACL ..."
  expect_kept "$key=$work/two.bin"
  expect_writable_by_other "$key"
}
# The put-back never runs: the single upload's reply never came. The file's
# error names the ACL the object should hold, and the object holds its
# owner's grants only.
case_putback_reply_lost() {
  local key=pb-lost/one.txt
  make_writable_by_other "$key"
  read_request single-put
  rule_arguments made "$key"
  use_relay "${rule_args[@]}"
  # The reply is withheld for no time: the connection closes without one.
  : >"$work/release"
  run "$through_relay" "put $work/one.txt $bucket/pb-lost/ $typed"
  expect_rule_applied
  expect_status 1
  expect_line "If the upload was stored, $bucket/$key $putback_note, and it was not put back, as the upload failed. The ACL it had: "
  expect_line "<ID>$other_id</ID><DisplayName>Corvantis Test Other</DisplayName></Grantee><Permission>WRITE</Permission>"
  expect_same_object "$key" "$work/one.txt"
  expect_private "$key"
}

# An upload of KEY another command started with public-read-write, its
# first part sent.
#   start_continued_upload KEY
start_continued_upload() {
  local key="$1" id
  id="$(s3api POST "/$bucket/$(key_path "$key")?uploads=" -H "x-amz-acl: public-read-write" |
    sed -n 's:.*<UploadId>\([^<]*\)</UploadId>.*:\1:p')" || true
  [ -n "$id" ] || fail "starting the upload of $key"
  head -c 5242880 "$work/two.bin" >"$work/first-part"
  s3api PUT "/$bucket/$(key_path "$key")?partNumber=1&uploadId=$(query_value "$id")" \
    -T "$work/first-part" >/dev/null || fail "sending the first part of $key"
}

# Such an upload is continued by a put without -keep: the ACL its start gave
# it (WRITE for all users) cannot go with the copies onto itself, so it is
# read before them and put back after. The copy refused, the HEAD after it
# shows the upload: stored whole, the object keeps that ACL, nothing is put
# back, and the put warns, claiming no owner-only ACL.
case_putback_started_refused() {
  local key=pb-started/two.bin
  start_continued_upload "$key"
  read_request multipart-copy1
  rule_arguments fail:403 "$key"
  use_relay "${rule_args[@]}"
  run "$through_relay" "put $work/two.bin $bucket/pb-started/ -mul:5"
  expect_rule_applied
  expect_status 0
  expect_line "RESUMING    : $key"
  expect_line "WARNING - The copy of $bucket/$key onto itself was answered 403 AccessDenied and not made, so its ETag was not re-hashed: it is stored whole and keeps the ETag of its parts"
  expect_no_line "owner's grants only"
  [ "$(logged "$(request_of "$key" PUT '\?acl')" | wc -l)" = 0 ] || fail "an ACL was put back"
  expect_same_object "$key" "$work/two.bin"
  [ "$(anonymous_status "$key")" = 200 ] || fail "$key is no longer readable by all users"
  [ "$(acl_grants "$key")" = "$(printf '%s\n' "$owner_id FULL_CONTROL" "$all_users READ" "$all_users WRITE")" ] ||
    fail "the ACL of $key is not the one its upload was started with: $(acl_grants "$key")"
}

# Such an upload continued by put -move, its object deleted ("gone") or
# replaced by the other user's private object ("taken") right after the
# HEAD that checks the completion: the read of its ACL is refused (404
# NoSuchKey, 403), and the HEAD after that shows no upload. The file's
# error says what that HEAD showed, and the local file is kept.
case_putback_started_lost() {
  local key="pb-$1/two.bin" expected
  start_continued_upload "$key"
  let_other_write
  mkdir -p "$work/lost-$1"
  cp "$work/two.bin" "$work/lost-$1/two.bin"
  if [ "$1" = gone ]; then
    expected="The read of the ACL of $bucket/$key failed, and a HEAD request after it found no object under $bucket/$key: the uploaded file was deleted since it was made. The local file is kept (-move)."
    cat >"$work/replace" <<HOOK
#!/usr/bin/env bash
curl -sS --fail --aws-sigv4 "aws:amz:us-east-1:s3" \\
  --user "$CORVANTIS_TEST_S3_KEY:$CORVANTIS_TEST_S3_SECRET" \\
  -H "x-amz-content-sha256: UNSIGNED-PAYLOAD" -X DELETE "$(object_url "$key")" -o /dev/null &&
  : >"$work/replaced"
HOOK
  else
    expected="The read of the ACL of $bucket/$key failed, and $bucket/$key could not be read after it (403 - "
    cat >"$work/replace" <<HOOK
#!/usr/bin/env bash
printf 'taken' | curl -sS --fail --aws-sigv4 "aws:amz:us-east-1:s3" \\
  --user "$CORVANTIS_TEST_S3_KEY2:$CORVANTIS_TEST_S3_SECRET2" \\
  -H "x-amz-content-sha256: UNSIGNED-PAYLOAD" -X PUT "$(object_url "$key")" \\
  --data-binary @- -o /dev/null && : >"$work/replaced"
HOOK
  fi
  chmod +x "$work/replace"
  rm -f "$work/replaced"
  # The second HEAD of the key: the first looks for the file before the
  # upload.
  use_relay --rule after --run "$work/replace" --match "$(request_of "$key" HEAD '$')" --nth 2
  run "$through_relay" "put $work/lost-$1/two.bin $bucket/pb-$1/ -mul:5 -move"
  expect_rule_applied
  [ -e "$work/replaced" ] || fail "the hook did not change $key"
  expect_status 1
  expect_line "$expected"
  expect_no_line "stored whole"
  [ -f "$work/lost-$1/two.bin" ] || fail "the local file was deleted"
  [ "$(logged "$(request_of "$key" GET '\?acl')" | wc -l)" = 1 ] || fail "the ACL was not read once"
  [ "$(logged "$(request_of "$key" PUT '$')" | wc -l)" = 0 ] || fail "a copy was sent"
}

# --- Another account's object -------------------------------------------

# An object of the other user in the owner's bucket (which lets both users
# write): the other user lets the owner read it and read its ACL, and grants
# itself WRITE, which grant headers cannot carry. The owner's rewrite makes
# the object the owner's, so the kept ACL, which names the other user as
# owner, goes back under the owner.
#   make_others KEY
make_others() {
  local acl grant
  grant="<Grant><Grantee xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
  grant+="xsi:type=\"CanonicalUser\"><ID>%s</ID></Grantee><Permission>%s</Permission></Grant>"
  acl="<AccessControlPolicy><Owner><ID>$other_id</ID></Owner><AccessControlList>"
  # shellcheck disable=SC2059
  acl+="$(printf "$grant$grant$grant$grant" "$other_id" FULL_CONTROL "$owner_id" READ \
    "$owner_id" READ_ACP "$other_id" WRITE)</AccessControlList></AccessControlPolicy>"
  let_other_write
  printf 'old %s' "$1" | s3api_other PUT "/$bucket/$(key_path "$1")" --data-binary @- \
    -H "x-amz-meta-other: kept" >/dev/null || fail "the other user could not make $1"
  printf '%s' "$acl" | s3api_other PUT "/$bucket/$(key_path "$1")?acl=" --data-binary @- \
    >/dev/null || fail "the other user could not set the ACL of $1"
  expect_others_grants "$1" "$other_id"
}
# The object's owner is the one given, and it holds every grant make_others
# gave it.
expect_others_grants() {
  local acl
  acl="$(object_acl "$1")"
  [[ "$acl" == *"<Owner><ID>$2</ID>"* ]] || fail "$1 is not owned by $2: $acl"
  [ "$(grants_in <<<"$acl")" = "$(printf '%s\n' "$other_id FULL_CONTROL" "$other_id WRITE" \
    "$owner_id READ" "$owner_id READ_ACP")" ] || fail "$1 lost grants: $(grants_in <<<"$acl")"
}

# A single and a multipart put -keep, setmeta and copy -keep:acl over such an
# object: its ACL is put back once, under the owner's ID, which the bucket
# list (GET /) names; the made object's ACL is not read before.
case_others_object() {
  local key="ow-$1/$2" line="$3" target="${4:-ow-$1/$2}" acl_requests
  make_others "$key"
  use_relay
  run "$through_relay" "$line"
  expect_status 0
  acl_requests="$(logged "^(GET /\$|(GET|PUT) /$bucket/.*\?acl)" | cut -f1 |
    sed "s# /$bucket/$target?.*# TARGET?acl#; s# /$bucket/.*?.*# SOURCE?acl#")"
  [ "$(tail -n 2 <<<"$acl_requests")" = "$(printf '%s\n' 'GET /' 'PUT TARGET?acl')" ] &&
    [ "$(grep -c '^PUT' <<<"$acl_requests")" = 1 ] &&
    [ "$(grep -c '^GET /$' <<<"$acl_requests")" = 1 ] ||
    fail "the ACL was not put back once under the listed owner: $(logged '^' | cut -f1)"
  expect_others_grants "$target" "$owner_id"
}

# A bucket list answered 429 (throttled) leaves the requester unknown for
# that put-back only: its file's ACL goes back under its former owner, which
# the server refuses, and the line says why; the next file's put-back asks
# for the list again and puts its ACL back under the owner.
case_others_lookup_throttled() {
  local prefix=ow-lookup name acl
  local -a under_owner=()
  mkdir -p "$work/lookup"
  printf 'new bytes of a' >"$work/lookup/a.txt"
  printf 'new bytes of b' >"$work/lookup/b.txt"
  make_others "$prefix/a.txt"
  make_others "$prefix/b.txt"
  use_relay --rule fail:429 --match '^GET /$'
  run "$through_relay" "put $work/lookup/*.txt $bucket/$prefix/ -keep -t:1"
  expect_status 1
  expect_line "the bucket list, which names the requester, could not be read, so it went back under its former owner and was refused."
  expect_no_line "may not do this"
  [ "$(logged '^GET /$' | wc -l)" = 2 ] ||
    fail "the bucket list was not asked for again: $(logged '^' | cut -f1)"
  for name in a b; do
    acl="$(object_acl "$prefix/$name.txt")"
    [[ "$acl" == *"<Owner><ID>$owner_id</ID>"* ]] || fail "$prefix/$name.txt is not the owner's: $acl"
    [ "$(grants_in <<<"$acl" | wc -l)" = 1 ] || under_owner+=("$name")
  done
  [ "${#under_owner[@]}" = 1 ] || fail "not one ACL went back: ${under_owner[*]}"
  expect_others_grants "$prefix/${under_owner[0]}.txt" "$owner_id"
}

# --- Another account replaces the key ------------------------------------

# An object of the owner whose ACL grants the other user WRITE (which grant
# headers cannot carry) and all users READ: the kept ACL that a command puts
# back after making the object would make whatever the key holds public.
make_public_writable() {
  local acl grant
  grant="<Grant><Grantee xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
  grant+="xsi:type=\"%s\"><%s>%s</%s></Grantee><Permission>%s</Permission></Grant>"
  acl="<AccessControlPolicy><Owner><ID>$owner_id</ID></Owner><AccessControlList>"
  # shellcheck disable=SC2059
  acl+="$(printf "$grant$grant$grant" CanonicalUser ID "$owner_id" ID FULL_CONTROL \
    CanonicalUser ID "$other_id" ID WRITE Group URI "$all_users" URI READ)"
  acl+="</AccessControlList></AccessControlPolicy>"
  if [ -n "${in_parts:-}" ]; then make_old_in_parts "$1"; else make_old "$1"; fi
  printf '%s' "$acl" | s3api PUT "/$bucket/$(key_path "$1")?acl=" --data-binary @- >/dev/null ||
    fail "granting WRITE and READ on $1"
}

# An existing object as make_old makes one, uploaded in one part: its ETag
# is an ETag of parts ("...-1"), which tells nothing of a copy's.
make_old_in_parts() {
  local path started id etag
  path="/$bucket/$(key_path "$1")"
  started="$(s3api POST "$path?uploads=" -H "x-amz-meta-shared: old" \
    -H "x-amz-meta-other: kept")" || fail "starting the upload of $1: $started"
  id="$(sed -n 's#.*<UploadId>\([^<]*\)</UploadId>.*#\1#p' <<<"$started")"
  [ -n "$id" ] || fail "no upload id for $1: $started"
  printf 'old %s' "$1" | s3api PUT "$path?partNumber=1&uploadId=$(query_value "$id")" \
    --data-binary @- -D "$work/part-head" -o /dev/null || fail "uploading the part of $1"
  etag="$(tr -d '\r' <"$work/part-head" | awk 'tolower($1) == "etag:" { print $2 }')"
  printf '<CompleteMultipartUpload><Part><PartNumber>1</PartNumber><ETag>%s</ETag></Part></CompleteMultipartUpload>' \
    "$etag" | s3api POST "$path?uploadId=$(query_value "$id")" --data-binary @- >/dev/null ||
    fail "completing the upload of $1"
  [[ "$(head_value "$1" ETag)" == *-1* ]] || fail "$1 has no ETag of parts"
}

# The other user replaces the key, right after the request that makes the
# object (the relay runs this between that request's reply from the server
# and its way back), handing the new object to the bucket's owner as S3's
# convention has it: bucket-owner-full-control. Then every anonymous read of
# the key until the command ends is recorded; none may succeed. After a
# multipart put's copy onto itself, the HEAD that follows finds the other
# object: nothing more is done to it, and nothing is concluded of the
# service from it.
#   case_replaced COMMAND FILE LINE EXPECTED_LINE RELAY_RULE_ARGUMENT...
case_replaced() {
  local key="rp-$1/$2" line="$3" expected="$4" replaced="replaced by $other_id"
  shift 4
  make_public_writable "$key"
  let_other_write
  write_replace_hook "$key" "$replaced"
  start_reader "$key"
  use_relay --rule after --run "$work/replace" "$@"
  run "$through_relay" "$line"
  stop_reader
  expect_rule_applied
  [ -e "$work/replaced" ] || fail "the other user could not replace $key"
  expect_status 1
  expect_line "$expected"
  expect_no_line "keeps the ETag of parts"
  expect_no_kept_grants "$key" "$replaced" "${replaced_owner:-$other_id}"
}

# An anonymous reader of the keys, from the moment the other user has
# replaced the key ($work/replaced) until stop_reader, which fails the case
# when any read succeeded.
#   start_reader KEY...
start_reader() {
  rm -f "$work/replaced" "$work/reader-stop"
  : >"$work/reader-hits"
  (
    until [ -e "$work/replaced" ] || [ -e "$work/reader-stop" ]; do sleep 0.05; done
    while [ ! -e "$work/reader-stop" ]; do
      for key in "$@"; do
        [ "$(anonymous_status "$key")" != 200 ] || echo "$key" >>"$work/reader-hits"
      done
      sleep 0.02
    done
  ) &
  reader_pid=$!
}
stop_reader() {
  : >"$work/reader-stop"
  wait "$reader_pid"
  reader_pid=""
  [ ! -s "$work/reader-hits" ] ||
    fail "the other user's object was read anonymously: $(sort "$work/reader-hits" | uniq -c)"
}

# The other user's hook ($work/replace), which the relay runs: it replaces
# KEY with BYTES, handing the new object to the bucket's owner as S3's
# convention has it (bucket-owner-full-control), and leaves $work/replaced.
#   write_replace_hook KEY BYTES
write_replace_hook() {
  cat >"$work/replace" <<HOOK
#!/usr/bin/env bash
printf '%s' "$2" | curl -sS --fail --aws-sigv4 "aws:amz:us-east-1:s3" \\
  --user "$CORVANTIS_TEST_S3_KEY2:$CORVANTIS_TEST_S3_SECRET2" \\
  -H "x-amz-content-sha256: UNSIGNED-PAYLOAD" -H "x-amz-acl: bucket-owner-full-control" \\
  -X PUT "$(object_url "$1")" --data-binary @- -o /dev/null && : >"$work/replaced"
HOOK
  chmod +x "$work/replace"
}

# KEY holds the other user's BYTES, is OWNER's, and holds none of the kept
# grants: not readable anonymously. (Its own PUT gave it the server's reading
# of bucket-owner-full-control; a copy of it, its owner's grants.)
#   expect_no_kept_grants KEY BYTES OWNER
expect_no_kept_grants() {
  [ "$(anonymous_status "$1")" != 200 ] || fail "the other user's $1 is readable anonymously"
  [ "$(s3api GET "/$bucket/$(key_path "$1")")" = "$2" ] ||
    fail "$1 does not hold the other user's bytes"
  [[ "$(object_acl "$1")" == *"<Owner><ID>$3</ID>"* ]] || fail "$1 is not $3's"
  ! grep -qE "^($all_users .*|$other_id WRITE)$" <<<"$(acl_grants "$1")" ||
    fail "the other user's $1 was given the kept ACL: $(acl_grants "$1")"
}

# The other user replaces the key between the program's reads of the object
# and its copy onto itself (the relay runs the replacement before the reply
# of the last read goes back). The copy names the ETag read as its
# condition in the standard header and in this server's own; the relay
# refuses the server's own as a gateway that does not know it would (501),
# the copy goes once more without it, and this server ignores the standard
# one: it copies the other user's object, whose bytes it then holds as an
# object of the owner's, and its reply names that object's ETag. Nothing
# follows: no kept ACL goes on it, no anonymous read of it succeeds.
#   case_replaced_before_copy COMMAND FILE LINE EXPECTED_LINE RELAY_RULE_ARGUMENT...
case_replaced_before_copy() {
  replaced_owner="$owner_id" case_replaced "$@" --refuse-header x-amz-copy-if-match
  # The copy went out conditioned on the ETag read, and once more without
  # the header refused.
  logged "$(request_of "rp-$1/$2" PUT '$')" | grep -q $'\tx-amz-copy-source-if-match: "' ||
    fail "a copy of rp-$1/$2 went out without its condition"
  expect_refused_then_without "rp-$1/$2"
}

# A copy of the key carried this server's own condition header, was refused
# for it by the relay, and went once more without it.
expect_refused_then_without() {
  local copies
  copies="$(awk -F '\t' -v request="$(request_of "$1" PUT '$')" \
    '$2 ~ request && /\tx-amz-copy-source:/ { print $1 ($0 ~ /\tx-amz-copy-if-match:/ ? " rgw" : "") }' \
    "$work/relay.log")"
  grep -qzP '(^|\n)header-refused rgw\n-(\n|$)' <<<"$copies" ||
    fail "no copy of $1 went once more without the header refused: $copies"
}

# The same through a relay that honours the copy's condition as AWS does:
# the copy is refused (412), and the other user's object stays as it put it.
case_honoured_before_copy() {
  case_replaced "$@" --honour-copy-condition
  grep -q $'^precondition\t' "$work/relay.log" || fail "no copy was refused for its condition"
}

# The same with this server judging the condition itself: it honours its
# own header, which the copy carries beside the standard one. The relay
# only runs the replacement; the copy is refused (412), and the other
# user's object stays as it put it.
case_judged_before_copy() {
  case_replaced "$@"
  logged "$(request_of "rp-$1/$2" PUT '$')" | grep -q $'\tx-amz-copy-if-match: "' ||
    fail "a copy of rp-$1/$2 went out without this server's condition header"
  ! grep -qE $'^(precondition|header-refused)\t' "$work/relay.log" ||
    fail "the relay answered a copy itself"
  expect_line "412 - PreconditionFailed"
}

# copy -keep:acl whose source the other user replaces after the copy read
# its ETag and ACL, while an anonymous reader reads both keys: the copy,
# conditioned on the ETag read, copies the other user's object where the
# condition is ignored (FORM "ignored": this server, through a relay that
# refuses this server's own header). The destination is then the owner's
# copy of it with its owner's grants only: none of the source's ACL is put
# on it. Where the condition is honoured (FORM "honoured": through a relay
# that honours the standard header; "judged": this server, judging its own
# header, the source uploaded in parts) no copy is made.
#   case_replaced_copy FORM
case_replaced_copy() {
  local src="rp-copy-$1/src.txt" dst="rp-copy-$1/dst.txt" replaced="replaced by $other_id"
  local -a relay_form=()
  case "$1" in
    honoured) relay_form=(--honour-copy-condition) ;;
    ignored) relay_form=(--refuse-header x-amz-copy-if-match) ;;
  esac
  in_parts="$([ "$1" != judged ] || echo yes)" make_public_writable "$src"
  let_other_write
  write_replace_hook "$src" "$replaced"
  start_reader "$src" "$dst"
  use_relay --rule after --run "$work/replace" --match "$(request_of "$src" GET '\?acl')" \
    "${relay_form[@]}"
  run "$through_relay" "copy $bucket/$src $bucket/$dst -keep:acl"
  stop_reader
  grep -q $'^after\t' "$work/relay.log" || fail "the relay's rule met no request"
  expect_status 1
  [ "$1" != judged ] || expect_line "412 - PreconditionFailed"
  [ "$1" != ignored ] || expect_refused_then_without "$dst"
  if [ "$1" != ignored ]; then
    expect_line "$bucket/$src holds another writer's object now, not the object read: its ETag is no longer '"
    expect_line "No copy was made, and $bucket/$dst was not given the ACL the object read had."
    ! s3api HEAD "/$bucket/$(key_path "$dst")" -I >/dev/null 2>&1 || fail "$dst was made"
    expect_no_kept_grants "$src" "$replaced" "$other_id"
  else
    expect_line "another writer's object had replaced $bucket/$src, and $bucket/$dst holds a copy of that object, with its owner's grants only."
    expect_no_kept_grants "$dst" "$replaced" "$owner_id"
  fi
}

# setmeta of an object whose ACL goes with the copy as grant headers
# (public-read), the other user replacing it after its ACL read: the copy
# gives the other user's bytes those grants as an object of the owner's,
# and they are taken off at once (x-amz-acl: private). Afterwards nothing of
# it is readable anonymously.
# Through a relay that refuses this server's own condition header (FORM
# "ignored"), the copy goes once more without it, and this server ignores
# the standard one; judging its own (FORM "judged"), it refuses the copy
# (412): the other user's object keeps its owner and no grant is put on it.
#   case_replaced_granted FORM
case_replaced_granted() {
  local key="rp-granted-$1/meta.txt" replaced="replaced by $other_id"
  local -a relay_form=()
  [ "$1" != ignored ] || relay_form=(--refuse-header x-amz-copy-if-match)
  make_old "$key" -- -H "x-amz-acl: public-read"
  let_other_write
  write_replace_hook "$key" "$replaced"
  start_reader "$key"
  use_relay --rule after --run "$work/replace" --match "$(request_of "$key" GET '\?acl')" \
    "${relay_form[@]}"
  run "$through_relay" "setmeta $bucket/$key -meta:x-amz-meta-a:1"
  stop_reader
  grep -q $'^after\t' "$work/relay.log" || fail "the relay's rule met no request"
  expect_status 1
  if [ "$1" = judged ]; then
    expect_line "412 - PreconditionFailed"
    expect_no_kept_grants "$key" "$replaced" "$other_id"
    [ -z "$(logged "$(request_of "$key" PUT '\?acl')")" ] || fail "an ACL was put on $key"
    return
  fi
  expect_refused_then_without "$key"
  expect_line "; the grants the copy carried were taken off it again, and it holds its owner's grants only."
  expect_no_kept_grants "$key" "$replaced" "$owner_id"
  logged "$(request_of "$key" PUT '\?acl')" | grep -q $'\tx-amz-acl: private' ||
    fail "the grants the copy carried were not taken off with x-amz-acl: private"
}

# The same over an object uploaded in parts.
case_judged_in_parts() { in_parts=yes case_judged_before_copy "$@"; }

# setmeta over two objects through a relay that refuses this server's own
# condition header as a gateway that does not know it does (501
# NotImplemented, or 400 naming it, by STATUS): the first object's copy goes
# once more without it and is made; the second's goes without it at once.
# Both objects get the metadata; the run ends well.
#   case_gateway_refuses STATUS
case_gateway_refuses() {
  local prefix="gw-$1" copies
  make_old "$prefix/a.txt" "$prefix/b.txt"
  use_relay --refuse-header x-amz-copy-if-match --refusal "$1"
  run "$through_relay" "setmeta $bucket/$prefix/ -r -meta:x-amz-meta-a:1"
  expect_status 0
  copies="$(awk -F '\t' '/\tx-amz-copy-source:/ {
      print $1 " " $2 ($0 ~ /\tx-amz-copy-if-match:/ ? " rgw" : "") \
        ($0 ~ /\tx-amz-copy-source-if-match: "/ ? " standard" : "") }' "$work/relay.log")"
  [ "$copies" = "$(printf '%s\n' "header-refused PUT /$bucket/$prefix/a.txt rgw standard" \
    "- PUT /$bucket/$prefix/a.txt standard" "- PUT /$bucket/$prefix/b.txt standard")" ] ||
    fail "the copies were not sent as the gateway takes them: $copies"
  for key in a b; do
    [ "$(head_value "$prefix/$key.txt" x-amz-meta-a)" = 1 ] || fail "$prefix/$key.txt was not changed"
  done
}

# A Swift large object made through this server's Swift API as the owner,
# over two segments of 29 bytes under KEY-parts/: FORM dlo (a manifest naming
# the segments' prefix) or slo (a static manifest listing them). Readable by
# all users, so that a copy keeping its ACL carries a grant.
#   make_swift_large FORM KEY
make_swift_large() {
  local form="$1" key="$2" swift token part segment manifest=""
  swift="http://$CORVANTIS_TEST_S3_ENDPOINT"
  token="$(curl -sS -D - -o /dev/null -H "X-Auth-User: $CORVANTIS_TEST_SWIFT_USER" \
    -H "X-Auth-Key: $CORVANTIS_TEST_SWIFT_KEY" "$swift/auth/v1.0" |
    tr -d '\r' | sed -n 's/^[Xx]-[Aa]uth-[Tt]oken: //p')"
  [ -n "$token" ] || fail "no Swift token"
  for part in 1 2; do
    segment="segment $part of the large object"
    printf '%s' "$segment" | curl -sSf -X PUT -H "X-Auth-Token: $token" --data-binary @- \
      "$swift/swift/v1/$bucket/$key-parts/$part" >/dev/null || fail "no segment $part"
    manifest+="${manifest:+,}{\"path\":\"/$bucket/$key-parts/$part\",\"size_bytes\":29,"
    manifest+="\"etag\":\"$(printf '%s' "$segment" | md5sum | cut -d' ' -f1)\"}"
  done
  if [ "$form" = dlo ]; then
    curl -sSf -X PUT -H "X-Auth-Token: $token" -H "X-Object-Manifest: $bucket/$key-parts/" \
      --data-binary '' "$swift/swift/v1/$bucket/$key" >/dev/null || fail "no manifest"
  else
    curl -sSf -X PUT -H "X-Auth-Token: $token" --data-binary "[$manifest]" \
      "$swift/swift/v1/$bucket/$key?multipart-manifest=put" >/dev/null || fail "no manifest"
  fi
  s3api PUT "/$bucket/$key?acl=" -H "Content-Length: 0" -H "x-amz-acl: public-read" >/dev/null ||
    fail "the manifest was not made public"
}

# The object holds that many bytes ("none": there is no such object).
expect_size() {
  local size
  if [ "$2" = none ]; then
    [ "$(head_status "$1")" = 404 ] || fail "$1 was made"
    return
  fi
  size="$(head_value "$1" Content-Length)"
  [ "$size" = "$2" ] || fail "$1 holds ${size:-no} bytes, not $2"
}

# The Swift large object holds its two segments, whole, and still grants all
# users READ: nothing copied it onto itself.
expect_swift_whole() {
  s3api GET "/$bucket/$(key_path "$1")" -o "$work/large" 2>/dev/null || fail "cannot read $1"
  [ "$(cat "$work/large")" = "segment 1 of the large objectsegment 2 of the large object" ] ||
    fail "$1 does not hold its segments: $(head -c 100 "$work/large")"
  acl_grants "$1" | grep -qxF "$all_users READ" || fail "$1 lost its grants: $(acl_grants "$1")"
}

# No request of the relay's log carried x-amz-copy-source: no copy was sent.
expect_no_copy_sent() {
  ! grep -q $'\tx-amz-copy-source:' "$work/relay.log" ||
    fail "a copy was sent: $(grep $'\tx-amz-copy-source:' "$work/relay.log" | cut -f2)"
}

# The line that a copy with its metadata replaced of the Swift large object
# SOURCE (shown by HEADER) was not sent, with OUTCOME ("It was not copied."
# for setmeta, "No copy was made." for copy).
#   not_copied_line SOURCE HEADER OUTCOME
not_copied_line() {
  printf '%s' "$bucket/$1: file_err:1359 - $bucket/$1 is a Swift large object (its HEAD shows" \
    " $2), whose copy through S3 with its metadata replaced would be empty. $3 copy -keep:meta" \
    " copies it whole, with its metadata as it is; its metadata can be changed through the" \
    " Swift API."
}

# A Swift large object and this server's condition header. The server judges
# that header against the manifest, not the ETag a HEAD shows: it refuses
# every conditioned copy of one (412) though nothing changed. copy -keep
# (the COPY directive, which copies it whole) is refused so, and the line
# says that the object still holds the ETag read, and what copies it.
# Through a relay that refuses that header as a gateway does, copy -keep:acl
# (the REPLACE directive, which would make the copy empty) sends no copy: its
# HEAD showed the object a Swift large object.
#   case_swift_large FORM     (judged or ignored)
case_swift_large() {
  local src="sw-$1/large" dst="sw-$1/copy.bin"
  make_swift_large dlo "$src"
  if [ "$1" = judged ]; then
    use_relay
    run "$through_relay" "copy $bucket/$src $bucket/$dst -keep"
    expect_status 1
    expect_line "412 - PreconditionFailed"
    expect_line "$bucket/$src still holds the object read (its ETag is still '"
    expect_line "yet the service refused the copy for its condition on that ETag: the object meets it, so the refusal has another cause than a change of the object. No copy was made. $bucket/$src is a Swift large object (its HEAD shows X-Object-Manifest), and a service may judge the condition of its copy against its manifest, not the ETag its HEAD shows (RGW does): copy -keep:meta, which sends no condition, copies it whole, with its metadata as it is."
    expect_no_line "another writer's object"
    [ "$(grep -c $'\tx-amz-copy-source:' "$work/relay.log")" = 1 ] || fail "not one copy sent"
    expect_size "$dst" none
    expect_swift_whole "$src"
    return
  fi
  use_relay --refuse-header x-amz-copy-if-match
  run "$through_relay" "copy $bucket/$src $bucket/$dst -keep:acl"
  expect_status 1
  expect_line "$(not_copied_line "$src" X-Object-Manifest "No copy was made.")"
  expect_no_copy_sent
  expect_size "$dst" none
  expect_swift_whole "$src"
}

# Every copy of a Swift large object (FORM dlo or slo) on this server: it
# makes the copies with the REPLACE directive (copy, -keep:acl, setmeta)
# empty objects and names the MD5 of nothing for them, as for its whole
# copies (the COPY directive: -keep, -keep:meta). A copy with the REPLACE
# directive whose HEAD read before it shows a Swift large object (setmeta,
# -keep:acl) is not sent, straight, through a relay refusing this server's
# condition header as a gateway does, and behind a front end refusing it with
# a page of its own (HAProxy); the line names the object and what copies it.
# Plain copy reads no HEAD first: its empty copy is a failure that names the
# empty object and what copies it whole. A whole copy is done, with the ETag
# it shows. The copies conditioned on this server's own header (-keep) it
# refuses; through a relay refusing that header they go.
case_swift_large_copies() {
  local src="sl-$1/large" header=X-Object-Manifest etag
  [ "$1" = dlo ] || header=X-Object-Meta-Static-Large-Object
  make_swift_large "$1" "$src"
  etag="$(head_value "$src" ETag | tr -d '"')"
  local empty="The service made an empty copy of $bucket/$src, which held 58 bytes when read: "
  local swift="$bucket/$src is a Swift large object (its HEAD shows $header), which the service copies whole only with its metadata as it is: copy -keep:meta copies it whole."
  run "$direct" "copy $bucket/$src $bucket/sl-$1/plain"
  expect_status 1
  expect_line "$bucket/sl-$1/plain: file_err:1359 - $empty$bucket/sl-$1/plain holds 0 bytes, with its owner's grants only. $swift"
  expect_size "sl-$1/plain" 0
  run "$direct" "copy $bucket/$src $bucket/sl-$1/keep -keep"
  expect_status 1
  expect_line "412 - PreconditionFailed"
  expect_line "$bucket/$src is a Swift large object (its HEAD shows $header), and a service may judge the condition of its copy"
  expect_size "sl-$1/keep" none
  run "$direct" "copy $bucket/$src $bucket/sl-$1/meta -keep:meta"
  expect_status 0
  expect_line "Done. Copied $bucket/$src to $bucket/sl-$1/meta"
  expect_line "eTag       : $etag"
  expect_size "sl-$1/meta" 58
  # Straight to the server, through a relay that only logs.
  use_relay
  run "$through_relay" "setmeta $bucket/$src -meta:x-amz-meta-a:1" \
    "copy $bucket/$src $bucket/sl-$1/acl -keep:acl"
  expect_status 1
  expect_line "$(not_copied_line "$src" "$header" "It was not copied.")"
  expect_line "$(not_copied_line "$src" "$header" "No copy was made.")"
  expect_no_copy_sent
  expect_size "sl-$1/acl" none
  expect_swift_whole "$src"
  use_relay --refuse-header x-amz-copy-if-match
  run "$through_relay" "copy $bucket/$src $bucket/sl-$1/keep -keep"
  expect_status 0
  expect_line "eTag       : $etag"
  expect_size "sl-$1/keep" 58
  use_relay --refuse-header x-amz-copy-if-match
  run "$through_relay" "copy $bucket/$src $bucket/sl-$1/acl -keep:acl" \
    "setmeta $bucket/$src -meta:x-amz-meta-a:1"
  expect_status 1
  expect_line "$(not_copied_line "$src" "$header" "No copy was made.")"
  expect_line "$(not_copied_line "$src" "$header" "It was not copied.")"
  expect_no_copy_sent
  expect_size "sl-$1/acl" none
  expect_swift_whole "$src"
  # Behind a front end refusing this server's header with a page of its own,
  # which writes every header name in lower case: the line names the header
  # as the HEAD did.
  mkdir -p "$work/haproxy"
  start_front_end haproxy "$work/haproxy" "$CORVANTIS_TEST_S3_ENDPOINT"
  run "setopt -endpoint:$front_end_endpoint -protocol:http -retry:0" \
    "setmeta $bucket/$src -meta:x-amz-meta-n:1"
  expect_status 1
  expect_line "$(not_copied_line "$src" "${header,,}" "It was not copied.")"
  # HAProxy logs a request once it has answered it, its target as sent.
  wait_until "HAProxy never logged the HEAD" grep -q "^200 HEAD /$bucket/" "$work/haproxy/run.log"
  ! grep -q "^[0-9]* PUT " "$work/haproxy/run.log" ||
    fail "a copy went to the front end: $(cat "$work/haproxy/run.log")"
  expect_swift_whole "$src"
  [ -z "$(head_value "$src" x-amz-meta-n)" ] || fail "$src got x-amz-meta-n"
}

# A kept metadata entry with an empty value is on the object after a
# multipart put as after a single one (the copies onto itself keep it).
case_sent_empty_value() {
  local key
  local -a lines=("$direct")
  # Made by the program: it sends an empty value as the header signed.
  mkdir -p "$work/old-e"
  for key in e/one.txt e/two.bin; do
    printf 'old %s' "$key" >"$work/old-$key"
    lines+=("put $work/old-$key $bucket/$key \"-meta:x-amz-meta-shared:old|x-amz-meta-other:kept|x-amz-meta-empty:\"")
  done
  run "${lines[@]}"
  expect_status 0
  run "$direct" "put $work/one.txt $bucket/e/ $typed" "put $work/two.bin $bucket/e/ $typed -mul"
  expect_status 0
  for key in e/one.txt e/two.bin; do
    s3api HEAD "/$bucket/$(key_path "$key")" -I 2>/dev/null | tr -d '\r' >"$work/head" ||
      fail "no HEAD of $key"
    grep -qiE "^x-amz-meta-empty: ?$" "$work/head" || fail "$key lost x-amz-meta-empty: $(cat "$work/head")"
  done
  expect_kept "e/one.txt=$work/one.txt" "e/two.bin=$work/two.bin"
}

# --- Running the cases ---------------------------------------------------

# True when the case is asked for: no case was named, or it is named whole
# or by a leading part that ends before a "/".
chosen() {
  local name
  [ ${#selected[@]} -gt 0 ] || return 0
  for name in "${selected[@]}"; do
    [[ "$1" == "$name" || "$1" == "$name"/* ]] && return 0
  done
  return 1
}

failed=()
ran=0
# Runs the case (a function and its arguments) in a subshell of its own: a
# failed check ends that case only, and its relay and put with it.
run_case() {
  local name="$1" result started="${EPOCHREALTIME//[!0-9]/}" tenths
  shift
  chosen "$name" || return 0
  step "$name"
  ran=$((ran + 1))
  set +e
  (
    set -e
    trap stop_case_helpers EXIT
    "$@"
  )
  result=$?
  set -e
  tenths=$(((${EPOCHREALTIME//[!0-9]/} - started) / 100000))
  echo "  $name took $((tenths / 10)).$((tenths % 10)) s"
  [ "$result" = 0 ] || failed+=("$name")
}

run_case reader case_reader
run_case sent/single case_sent_single
run_case sent/multipart case_sent_multipart
run_case sent/copy case_sent_copy
run_case sent/empty-value case_sent_empty_value
for row in "${requests[@]}"; do
  request="${row%% *}"
  for rule in made unmade; do
    run_case "kill/$request-$rule" case_kill "$request" "$rule"
  done
done
for row in "${requests[@]}"; do
  run_case "fail/${row%% *}" case_fail "${row%% *}"
done
for form in plain keep; do
  run_case "foreign-upload/$form" case_foreign_upload "$form"
done
run_case putback/single case_putback_whole single one.txt ""
run_case putback/multipart case_putback_whole multipart two.bin -mul
run_case putback/copy-failed case_putback_copy_failed
run_case putback/reply-lost case_putback_reply_lost
run_case putback/started-refused case_putback_started_refused
run_case putback/started-gone case_putback_started_lost gone
run_case putback/started-taken case_putback_started_lost taken
run_case others-object/single case_others_object single one.txt \
  "put $work/one.txt $bucket/ow-single/ -keep"
run_case others-object/multipart case_others_object multipart two.bin \
  "put $work/two.bin $bucket/ow-multipart/ -keep -mul"
run_case others-object/setmeta case_others_object setmeta meta.txt \
  "setmeta $bucket/ow-setmeta/meta.txt -meta:x-amz-meta-a:1"
run_case others-object/copy case_others_object copy src.txt \
  "copy $bucket/ow-copy/src.txt $bucket/ow-copy/dst.txt -keep:acl" ow-copy/dst.txt
run_case others-object/lookup-throttled case_others_lookup_throttled
replaced_line="or another writer's object that has replaced it since"
run_case replaced/single case_replaced single one.txt \
  "put $work/one.txt $bucket/rp-single/ -keep" "$replaced_line" \
  --match "$(request_of rp-single/one.txt PUT '$')"
run_case replaced/setmeta case_replaced setmeta meta.txt \
  "setmeta $bucket/rp-setmeta/meta.txt -meta:x-amz-meta-a:1" "$replaced_line" \
  --match "$(request_of rp-setmeta/meta.txt PUT '$')"
run_case replaced/multipart case_replaced multipart two.bin \
  "put $work/two.bin $bucket/rp-multipart/ -keep -mul" \
  "$bucket/rp-multipart/two.bin holds another object now, not the uploaded file: the ACL it had was not put on it." \
  --match "$(request_of rp-multipart/two.bin PUT '$')" --header x-amz-copy-source
# The copies that take another writer's object: setmeta's, the other user
# replacing the key after its ACL read; a multipart put's copies onto itself,
# the other user replacing the key after the HEAD that reads the completed
# object (the second HEAD of the key, after the kept object's) or the one
# that reads the stamped object (the third).
rewritten_line="and the copy rewrote that object, which is this account's now, with its owner's grants only."
run_case replaced/before-setmeta-copy case_replaced_before_copy setcopy meta.txt \
  "setmeta $bucket/rp-setcopy/meta.txt -meta:x-amz-meta-a:1" \
  "another writer's object had replaced $bucket/rp-setcopy/meta.txt, $rewritten_line" \
  --match "$(request_of rp-setcopy/meta.txt GET '\?acl')"
run_case replaced/before-stamp-copy case_replaced_before_copy stamp two.bin \
  "put $work/two.bin $bucket/rp-stamp/ -keep -mul" \
  "another writer's object had replaced $bucket/rp-stamp/two.bin, $rewritten_line" \
  --match "$(request_of rp-stamp/two.bin HEAD '$')" --nth 2
run_case replaced/before-unstamp-copy case_replaced_before_copy unstamp two.bin \
  "put $work/two.bin $bucket/rp-unstamp/ -keep -mul" \
  "another writer's object had replaced $bucket/rp-unstamp/two.bin, $rewritten_line" \
  --match "$(request_of rp-unstamp/two.bin HEAD '$')" --nth 3
run_case replaced/before-copy case_replaced_copy ignored
run_case replaced/honoured-before-copy case_replaced_copy honoured
honoured_line="holds another writer's object now, not the object read: its ETag is no longer '"
run_case replaced/honoured-before-setmeta-copy case_honoured_before_copy setcopy-h meta.txt \
  "setmeta $bucket/rp-setcopy-h/meta.txt -meta:x-amz-meta-a:1" "$honoured_line" \
  --match "$(request_of rp-setcopy-h/meta.txt GET '\?acl')"
run_case replaced/honoured-before-stamp-copy case_honoured_before_copy stamp-h two.bin \
  "put $work/two.bin $bucket/rp-stamp-h/ -keep -mul" \
  "$bucket/rp-stamp-h/two.bin holds another writer's object now, not the uploaded file" \
  --match "$(request_of rp-stamp-h/two.bin HEAD '$')" --nth 2
run_case replaced/honoured-before-unstamp-copy case_honoured_before_copy unstamp-h two.bin \
  "put $work/two.bin $bucket/rp-unstamp-h/ -keep -mul" \
  "$bucket/rp-unstamp-h/two.bin holds another writer's object now, not the uploaded file" \
  --match "$(request_of rp-unstamp-h/two.bin HEAD '$')" --nth 3
run_case replaced/before-setmeta-copy-granted case_replaced_granted ignored
# This server judging its own condition header, the other user replacing the
# key before each copy: setmeta of an object uploaded in parts, copy
# -keep:acl from one, setmeta of an object whose ACL goes with the copy, and
# the stamping and un-stamping copies of a plain and a -keep multipart put
# (a plain put's HEADs of the completed and the stamped object are its first
# and second of the key).
run_case condition/setmeta-parts case_judged_in_parts setmeta-parts meta.txt \
  "setmeta $bucket/rp-setmeta-parts/meta.txt -meta:x-amz-meta-a:1" "$honoured_line" \
  --match "$(request_of rp-setmeta-parts/meta.txt GET '\?acl')"
run_case condition/copy-parts case_replaced_copy judged
run_case condition/setmeta-granted case_replaced_granted judged
run_case condition/plain-stamp case_judged_before_copy plain-stamp two.bin \
  "put $work/two.bin $bucket/rp-plain-stamp/ -mul" \
  "$bucket/rp-plain-stamp/two.bin holds another writer's object now, not the uploaded file" \
  --match "$(request_of rp-plain-stamp/two.bin HEAD '$')" --nth 1
run_case condition/plain-unstamp case_judged_before_copy plain-unstamp two.bin \
  "put $work/two.bin $bucket/rp-plain-unstamp/ -mul" \
  "$bucket/rp-plain-unstamp/two.bin holds another writer's object now, not the uploaded file" \
  --match "$(request_of rp-plain-unstamp/two.bin HEAD '$')" --nth 2
run_case condition/keep-stamp case_judged_before_copy keep-stamp two.bin \
  "put $work/two.bin $bucket/rp-keep-stamp/ -keep -mul" \
  "$bucket/rp-keep-stamp/two.bin holds another writer's object now, not the uploaded file" \
  --match "$(request_of rp-keep-stamp/two.bin HEAD '$')" --nth 2
run_case condition/keep-unstamp case_judged_before_copy keep-unstamp two.bin \
  "put $work/two.bin $bucket/rp-keep-unstamp/ -keep -mul" \
  "$bucket/rp-keep-unstamp/two.bin holds another writer's object now, not the uploaded file" \
  --match "$(request_of rp-keep-unstamp/two.bin HEAD '$')" --nth 3
run_case condition/swift-large-judged case_swift_large judged
run_case condition/swift-large-ignored case_swift_large ignored
for form in dlo slo; do
  run_case "swift-large/$form" case_swift_large_copies "$form"
done
run_case condition/gateway-501 case_gateway_refuses 501
run_case condition/gateway-400 case_gateway_refuses 400
for where in top folder other-bucket; do
  run_case "stamp-line/$where" case_stamp_line "$where"
done
for command in relay setmeta single multipart copy resume; do
  run_case "acl-disabled/$command" "case_acl_disabled_$command"
done

[ "$ran" -gt 0 ] || fail "no case is named ${selected[*]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: ${#failed[@]} of $ran cases: ${failed[*]}" >&2
  exit 1
fi
echo "put keep checks passed ($ran cases)"
