#!/usr/bin/env bash
# The copies behind a front end that refuses RGW's condition header with a
# page of its own (HAProxy, front_ends.sh): setmeta, copy -keep:acl and
# put -mul -keep of objects granting the other account READ, in one run at
# verbosity 2. A page that names no header may be one event: the first two
# copies are refused once each and go again without x-amz-copy-if-match;
# after the second the line telling it comes, once, and every later copy
# goes without it from the start. Each command ends with status 0, and the
# test server itself shows the grants kept on every object.
#   front_end_refused_header.sh PATH_TO_CORVANTIS
set -euo pipefail
: "${CORVANTIS_TEST_S3_ENDPOINT:?}"
here="$(dirname "$0")"
corvantis="$(realpath "$1")"
source "$here/program_runner.sh"
source "$here/front_ends.sh"

make_front_end_work
source "$here/s3cmd_config.sh"
bucket=corv-fe-refusedheader
other_id="corvantis-other"
export CORVANTIS_HOME="$work/home" NO_COLOR=1 TZ=UTC
mkdir -p "$CORVANTIS_HOME"

step "objects granting $other_id READ"
s3 rb --recursive --force "s3://$bucket" >/dev/null 2>&1 || true
s3 mb "s3://$bucket" >/dev/null
printf 'a' >"$work/a.txt"
head -c 6000000 /dev/urandom >"$work/m.bin"
for key in meta.txt src.txt m.bin; do
  s3api PUT "/$bucket/$key" -T "$work/a.txt" -H "x-amz-grant-read: id=$other_id" \
    -H "x-amz-grant-full-control: id=corvantis-owner" >/dev/null
done

step "HAProxy refusing x-amz-copy-if-match with its own page"
start_front_end haproxy "$work" "$CORVANTIS_TEST_S3_ENDPOINT"
page="$(curl -sS -H 'x-amz-copy-if-match: "x"' -w '%{http_code}' \
  "http://$front_end_endpoint/$bucket/meta.txt")"
[[ "$page" == *"<h1>400 Bad request</h1>"*400 ]] || fail "HAProxy did not refuse the header: $page"
refused_before="$(grep -c '^400 ' "$work/run.log")"

step "setmeta, copy -keep:acl and put -mul -keep through it"
status=0
(cd "$work" && "$corvantis" -exit \
  "saveauth $CORVANTIS_TEST_S3_KEY $CORVANTIS_TEST_S3_SECRET" \
  "setopt -endpoint:$front_end_endpoint -protocol:http -usepathstyle:on -proxyserver:direct -verbosity:2" \
  "setmeta $bucket/meta.txt -meta:x-amz-meta-n:1" \
  "copy $bucket/src.txt $bucket/copied.txt -keep:acl" \
  "put m.bin $bucket/ -mul:5 -keep" \
  </dev/null >"$work/out" 2>&1) || status=$?
out="$(cat "$work/out")"
[ "$status" = 0 ] || fail "status $status: $out"
for line in "Done. Set \"x-amz-meta-n:1\" to \"$bucket/meta.txt\" (1 object)" \
  "Done. Copied $bucket/src.txt to $bucket/copied.txt"; do
  grep -qxF "$line" "$work/out" || fail "no line '$line': $out"
done
told="## The service at $front_end_endpoint refused a copy that carried x-amz-copy-if-match and"
told+=" took it without: the copies sent to it go without x-amz-copy-if-match from now on."
[ "$(grep -cxF "$told" "$work/out")" = 1 ] || fail "the line '$told' is not there once: $out"
# Two copies were refused (setmeta's and copy's); the put's went without the header.
refused=$(($(grep -c '^400 ' "$work/run.log") - refused_before))
[ "$refused" = 2 ] || fail "HAProxy refused $refused requests: $(cat "$work/run.log")"
setmeta_at="$(grep -nF 'Done. Set "x-amz-meta-n:1"' "$work/out" | cut -d: -f1)"
told_at="$(grep -nxF "$told" "$work/out" | cut -d: -f1)"
[ "$told_at" -gt "$setmeta_at" ] || fail "the line '$told' came before the second copy: $out"

step "the grants, read from the test server itself"
for key in meta.txt copied.txt m.bin; do
  acl="$(s3api GET "/$bucket/$key?acl=")"
  grep -q "<ID>$other_id</ID><DisplayName>[^<]*</DisplayName></Grantee><Permission>READ<" \
    <<<"$acl" || fail "$key lost the READ grant of $other_id: $acl"
done
s3 info "s3://$bucket/meta.txt" | grep -q 'x-amz-meta-n: 1' || fail "meta.txt has no x-amz-meta-n"
cmp <(s3api GET "/$bucket/m.bin") "$work/m.bin" || fail "m.bin does not hold the file"
s3 rb --recursive --force "s3://$bucket" >/dev/null 2>&1
