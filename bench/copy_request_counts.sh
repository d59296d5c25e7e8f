#!/usr/bin/env bash
# Requests sent by the commands that copy an object they read, where nothing
# is refused, on the test server (Ceph RGW, started here): setmeta of one
# object, copy -keep:acl, and put -mul -keep over an existing object (a file
# of two parts). Each command goes through a relay that logs every request
# (tests/integration/fault_relay.py, no rule), and its count is printed, for
# each program given, so that two builds can be compared side by side.
#   bench/copy_request_counts.sh [PROGRAM...]   (default: build/corvantis)
set -euo pipefail
cd "$(dirname "$0")/.."
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(build/corvantis)
for program in "${programs[@]}"; do
  [ -x "$program" ] || { echo "no program $program" >&2; exit 1; }
done

source bench/bench_common.sh
bench_start_server 19940
# python3 may be a launcher: the relay runs on the interpreter it finds.
python="$(python3 -c 'import sys; print(sys.executable)')"
relay_pid=""
stop_relay() {
  [ -z "$relay_pid" ] || kill "$relay_pid" 2>/dev/null || true
  bench_cleanup
}
trap stop_relay EXIT
"$python" tests/integration/fault_relay.py --server "$CORVANTIS_TEST_S3_ENDPOINT" \
  --port-file "$work/port" --log "$work/relay.log" &
relay_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/port" ] && break
  sleep 0.1
done
[ -s "$work/port" ] || { echo "the relay never listened" >&2; exit 1; }
relay="127.0.0.1:$(cat "$work/port")"

bucket=corv-copy-counts
s3 mb "s3://$bucket" >/dev/null
head -c 7340032 /dev/urandom >"$work/parts.bin"
echo "small object" >"$work/small.txt"

# The requests one command line sends through the relay.
count() {
  local program="$1" line="$2"
  : >"$work/relay.log"
  "$program" -exit "$line" </dev/null >"$work/last" 2>&1 ||
    { echo "failed: $line" >&2; tail -5 "$work/last" >&2; }
  wc -l <"$work/relay.log"
}

printf '%-40s %8s %16s %20s\n' program setmeta "copy -keep:acl" "put -mul:5 -keep"
run=0
for program in "${programs[@]}"; do
  run=$((run + 1))
  bench_corvantis_home "$program"
  "$program" -exit "setopt -endpoint:$relay -retry:0" </dev/null >/dev/null
  prefix="run$run"
  # Made straight on the server: not counted.
  s3 put -q "$work/small.txt" "s3://$bucket/$prefix/small.txt" >/dev/null
  s3 put -q "$work/small.txt" "s3://$bucket/$prefix/parts.bin" >/dev/null
  meta="$(count "$program" "setmeta $bucket/$prefix/small.txt -meta:x-amz-meta-run:$run")"
  acl="$(count "$program" "copy $bucket/$prefix/small.txt $bucket/$prefix/copy.txt -keep:acl")"
  put="$(count "$program" "put $work/parts.bin $bucket/$prefix/ -mul:5 -keep")"
  printf '%-40s %8s %16s %20s\n' "$program" "$meta" "$acl" "$put"
done
