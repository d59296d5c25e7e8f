#!/usr/bin/env bash
# Runs a case file of the S3 suites a second time with the program talking to
# the test server through a relay that writes every reply header name in
# lower case ("etag:", "last-modified:", "x-amz-meta-color:"), as Envoy does
# for HTTP/1.1 and as servers built on hyper do. The case's statuses, lines
# and stored state must be those of the straight run; only the names of reply
# headers that the program prints (getmeta, ls -showmeta) keep the case they
# came in (run_cases.py expects them so). The case's setup and check scripts
# reach the server itself.
#   lower_case_names_rgw.sh PATH_TO_CORVANTIS CASE_FILE
set -euo pipefail
: "${CORVANTIS_TEST_S3_ENDPOINT:?}"
here="$(dirname "$0")"
corvantis="$1"
case_file="$2"
source "$here/program_runner.sh"

work="$(mktemp -d)"
relay_pid=""
stop_relay() {
  if [ -n "$relay_pid" ]; then
    kill "$relay_pid" 2>/dev/null || true
    wait "$relay_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap stop_relay EXIT

# python3 may be a launcher: the relay runs on the interpreter it finds.
python="$(python3 -c 'import sys; print(sys.executable)')"
"$python" "$here/fault_relay.py" --server "$CORVANTIS_TEST_S3_ENDPOINT" \
  --port-file "$work/port" --log "$work/relay.log" --lower-case-names &
relay_pid=$!
deadline=$((SECONDS + 60 * time_factor))
until [ -s "$work/port" ]; do
  kill -0 "$relay_pid" 2>/dev/null || fail "the relay ended before it listened"
  [ "$SECONDS" -lt "$deadline" ] || fail "the relay never listened"
  sleep 0.1
done
relay="127.0.0.1:$(cat "$work/port")"

# The relay must write the names in lower case, or the run shows nothing:
# the server's reply names some headers with capitals.
curl -sS -o /dev/null -D "$work/straight" "http://$CORVANTIS_TEST_S3_ENDPOINT/" ||
  fail "the server does not answer"
grep -q '^[A-Za-z-]*[A-Z][A-Za-z-]*:' "$work/straight" ||
  fail "the server's reply names no header with a capital letter: $(cat "$work/straight")"
curl -sS -o /dev/null -D "$work/relayed" "http://$relay/" || fail "the relay does not answer"
! grep -q '^[^:]*[A-Z][^:]*:' "$work/relayed" ||
  fail "the relay left a capital letter in a header name: $(cat "$work/relayed")"

export CORVANTIS_TEST_S3_SERVER_ENDPOINT="$CORVANTIS_TEST_S3_ENDPOINT"
export CORVANTIS_TEST_S3_ENDPOINT="$relay" CORVANTIS_TEST_S3_URL="http://$relay"
export CORVANTIS_TEST_S3_VHOST_ENDPOINT="localhost:${relay##*:}"
export CORVANTIS_TEST_REPLY_NAMES=lower
"$python" "$here/run_cases.py" --binary "$corvantis" "$case_file"
