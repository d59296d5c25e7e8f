#!/usr/bin/env bash
# Multipart puts behind a front end that answers every copy with its own 403
# page (nginx, return 403 for requests carrying x-amz-copy-source), as a
# gateway or a policy refusing copies does. The copy onto itself that would
# re-hash the upload's ETag is refused; the HEAD after it shows the upload,
# which is stored whole: -keep puts back the ACL it kept (another account's
# WRITE grant, which no grant header carries), -move deletes the files, and
# the put warns. The same refusal met by two copies in a row stops the
# put's further copies. The test server itself shows what each key holds.
#   front_end_copy_refused.sh PATH_TO_CORVANTIS
set -euo pipefail
: "${CORVANTIS_TEST_S3_ENDPOINT:?}"
here="$(dirname "$0")"
corvantis="$(realpath "$1")"
source "$here/program_runner.sh"
source "$here/front_ends.sh"

make_front_end_work
source "$here/s3cmd_config.sh"
bucket=corv-fe-copyrefused
owner_id="corvantis-owner"
other_id="corvantis-other"
all_users=http://acs.amazonaws.com/groups/global/AllUsers
export CORVANTIS_HOME="$work/home" NO_COLOR=1 TZ=UTC
mkdir -p "$CORVANTIS_HOME"

expect_line() { grep -qF -- "$1" "$work/out" || fail "no line '$1': $(cat "$work/out")"; }
expect_no_line() { ! grep -qF -- "$1" "$work/out" || fail "the line '$1': $(cat "$work/out")"; }
lines_with() { grep -cF -- "$1" "$work/out" || true; }
# The ETag of the key as the test server shows it, without quotes.
etag_of() {
  s3api HEAD "/$bucket/$1" -I 2>/dev/null | tr -d '\r"' |
    awk 'tolower($1) == "etag:" { print $2; exit }'
}
# The grants of the key's ACL, "GRANTEE PERMISSION" lines, sorted.
grants_of() { s3api GET "/$bucket/$1?acl=" | grants_in; }
# The copies the front end refused so far (its access log).
copies_refused() { grep -c '"PUT [^"]*" 403 ' "$work/logs/access.log" || true; }
run_through() {
  status=0
  (cd "$work" && "$corvantis" -exit \
    "saveauth $CORVANTIS_TEST_S3_KEY $CORVANTIS_TEST_S3_SECRET" \
    "setopt -endpoint:$front_end_endpoint -protocol:http -usepathstyle:on -proxyserver:direct" \
    "$@" </dev/null >"$work/out" 2>&1) || status=$?
}

step "an object granting $other_id WRITE and all users READ, and the files"
s3 rb --recursive --force "s3://$bucket" >/dev/null 2>&1 || true
s3 mb "s3://$bucket" >/dev/null
printf 'old' >"$work/old"
s3api PUT "/$bucket/keep/m.bin" -T "$work/old" >/dev/null
grant='<Grant><Grantee xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:type="%s">%s'
grant+='</Grantee><Permission>%s</Permission></Grant>'
# shellcheck disable=SC2059
acl="<AccessControlPolicy><Owner><ID>$owner_id</ID></Owner><AccessControlList>$(
  printf "$grant" CanonicalUser "<ID>$owner_id</ID>" FULL_CONTROL
  printf "$grant" CanonicalUser "<ID>$other_id</ID>" WRITE
  printf "$grant" Group "<URI>$all_users</URI>" READ
)</AccessControlList></AccessControlPolicy>"
printf '%s' "$acl" | s3api PUT "/$bucket/keep/m.bin?acl=" --data-binary @- >/dev/null
kept="$(printf '%s\n' "$all_users READ" "$other_id WRITE" "$owner_id FULL_CONTROL" | LC_ALL=C sort)"
[ "$(grants_of keep/m.bin)" = "$kept" ] || fail "the old keep/m.bin has $(grants_of keep/m.bin)"
mkdir "$work/mv"
for name in m.bin mv/1.bin mv/2.bin mv/3.bin; do
  head -c $((5242880 + 65536)) /dev/urandom >"$work/$name"
done
cp -r "$work/mv" "$work/mv-copy"

step "nginx answering every copy with its own 403 page"
start_front_end nginx-copy-refused "$work" "$CORVANTIS_TEST_S3_ENDPOINT"
page="$(s3curl -H "x-amz-copy-source: /$bucket/keep/m.bin" -X PUT -w '%{http_code}' \
  "http://$front_end_endpoint/$bucket/probe.bin")"
[[ "$page" == *"<h1>403 Forbidden</h1>"*403 ]] || fail "nginx did not refuse the copy: $page"
[[ "$page" != *"<Error>"* ]] || fail "the refusal is an S3 document: $page"

step "put -mul -keep over it: stored whole, the kept grants put back"
run_through "put m.bin $bucket/keep/ -mul:5 -keep"
[ "$status" = 0 ] || fail "status $status: $(cat "$work/out")"
expect_line "WARNING - The copy of $bucket/keep/m.bin onto itself was answered 403 and not made, \
so its ETag was not re-hashed: it is stored whole and keeps the ETag of its parts \
'$(etag_of keep/m.bin)'."
expect_line "Re-applying original ACL ..."
expect_line "Compl. Files: 1 of 1 "
expect_no_line "Error recalculating MD5"
cmp <(s3api GET "/$bucket/keep/m.bin") "$work/m.bin" || fail "keep/m.bin does not hold the file"
[ "$(grants_of keep/m.bin)" = "$kept" ] || fail "keep/m.bin has the grants $(grants_of keep/m.bin)"

step "put -mul -move of three files: stored and deleted, the third not copied"
refused_before="$(copies_refused)"
run_through "put mv/* $bucket/mv/ -mul:5 -move"
[ "$status" = 0 ] || fail "status $status: $(cat "$work/out")"
[ -z "$(ls -A "$work/mv")" ] || fail "files left: $(ls -A "$work/mv")"
for name in 1.bin 2.bin 3.bin; do
  cmp <(s3api GET "/$bucket/mv/$name") "$work/mv-copy/$name" || fail "mv/$name is not the file"
done
[ "$(lines_with "Deleting after successful upload (-move)...")" = 3 ] || fail "not all deleted"
[ "$(lines_with " onto itself was answered 403 and not made")" = 4 ] ||
  fail "not two warnings (and their summary lines): $(cat "$work/out")"
[ "$(lines_with "No further file of this put is copied onto itself.")" = 2 ] ||
  fail "the second refusal did not stop the copies: $(cat "$work/out")"
# Each refused copy went twice (the second time without x-amz-copy-if-match).
refused=$(($(copies_refused) - refused_before))
[ "$refused" = 4 ] || fail "nginx refused $refused copies: $(cat "$work/logs/access.log")"
s3 rb --recursive --force "s3://$bucket" >/dev/null 2>&1
