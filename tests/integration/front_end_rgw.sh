#!/usr/bin/env bash
# Runs a case file of the S3 suites a second time with the program talking to
# the test server through a real front end (front_ends.sh): Caddy serving
# HTTPS, whose replies carry Alt-Svc and name every header as Go writes it,
# or nginx adding X-Frame-Options to every reply. The case's statuses, lines
# and stored state must be those of the straight run; only the names of the
# reply headers the program prints (getmeta) keep the letter case they came
# in (run_cases.py expects them so). The case's setup and check scripts reach
# the server itself.
#   front_end_rgw.sh caddy|nginx PATH_TO_CORVANTIS CASE_FILE
set -euo pipefail
: "${CORVANTIS_TEST_S3_ENDPOINT:?}"
here="$(dirname "$0")"
kind="$1"
corvantis="$2"
case_file="$3"
source "$here/program_runner.sh"
source "$here/front_ends.sh"

make_front_end_work

start_front_end "$kind" "$work" "$CORVANTIS_TEST_S3_ENDPOINT"
url="$front_end_protocol://$front_end_endpoint"

# The front end must show in its replies what it adds, or the run shows
# nothing.
curl -sSk -o /dev/null -D "$work/reply" "$url/" || fail "$kind does not answer"
case "$kind" in
  caddy) grep -qi '^alt-svc: h3=' "$work/reply" || fail "Caddy sent no Alt-Svc: $(cat "$work/reply")" ;;
  nginx)
    grep -qi '^x-frame-options: DENY' "$work/reply" ||
      fail "nginx added no X-Frame-Options: $(cat "$work/reply")"
    ;;
esac

# The case as written, its program runs speaking the front end's protocol
# (over HTTPS the front end's certificate is its own, made above).
cases="$work/cases"
mkdir "$cases"
sed "/^args:/s/-protocol:http\b/-protocol:$front_end_protocol -disablecertvalidation:on/g" \
  "$case_file" >"$cases/$(basename "$case_file")"

export CORVANTIS_TEST_S3_SERVER_ENDPOINT="$CORVANTIS_TEST_S3_ENDPOINT"
export CORVANTIS_TEST_S3_ENDPOINT="$front_end_endpoint" CORVANTIS_TEST_S3_URL="$url"
export CORVANTIS_TEST_S3_VHOST_ENDPOINT="localhost:${front_end_endpoint##*:}"
[ "$kind" != caddy ] || export CORVANTIS_TEST_REPLY_NAMES=capitalised
# run_cases.py finds its helpers beside itself, not beside the case.
"$(python3 -c 'import sys; print(sys.executable)')" "$here/run_cases.py" --binary "$corvantis" \
  "$cases/$(basename "$case_file")"
