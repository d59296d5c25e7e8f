#!/usr/bin/env bash
# Requests sent by the commands that copy an object they read, on the test
# server (Ceph RGW, started here): setmeta of one object, copy -keep:acl, and
# put -mul -keep over an existing object (a file of two parts), each in a run
# of its own, then the three in one run. Straight to the server nothing is
# refused; behind HAProxy refusing x-amz-copy-if-match with its own page
# (tests/integration/front_ends.sh) a copy carrying it is refused. Each
# command goes through a relay that logs every request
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
source tests/integration/program_runner.sh
source tests/integration/front_ends.sh
bench_start_server 19940
# python3 may be a launcher: the relays run on the interpreter it finds.
python="$(python3 -c 'import sys; print(sys.executable)')"
relay_pids=()
stop_relays() {
  local pid
  for pid in "${relay_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  stop_front_end
  bench_cleanup
}
trap stop_relays EXIT

# A relay logging to $work/NAME.log in front of UPSTREAM; its address in
# relay_endpoint.
start_relay() {
  local name="$1" upstream="$2"
  "$python" tests/integration/fault_relay.py --server "$upstream" \
    --port-file "$work/$name.port" --log "$work/$name.log" &
  relay_pids+=($!)
  for _ in $(seq 1 100); do
    [ -s "$work/$name.port" ] && break
    sleep 0.1
  done
  [ -s "$work/$name.port" ] || { echo "the relay never listened" >&2; exit 1; }
  relay_endpoint="127.0.0.1:$(cat "$work/$name.port")"
}

start_relay direct "$CORVANTIS_TEST_S3_ENDPOINT"
direct="$relay_endpoint"
mkdir -p "$work/haproxy"
start_front_end haproxy "$work/haproxy" "$CORVANTIS_TEST_S3_ENDPOINT"
start_relay haproxy "$front_end_endpoint"
behind_haproxy="$relay_endpoint"

bucket=corv-copy-counts
s3 mb "s3://$bucket" >/dev/null
head -c 7340032 /dev/urandom >"$work/parts.bin"
echo "small object" >"$work/small.txt"

# The requests the command lines given send, in one run, through the relay
# NAME at ENDPOINT.
count() {
  local program="$1" name="$2" endpoint="$3"
  shift 3
  : >"$work/$name.log"
  "$program" -exit "setopt -endpoint:$endpoint -retry:0" "$@" </dev/null >"$work/last" 2>&1 ||
    { echo "failed: $*" >&2; tail -5 "$work/last" >&2; }
  wc -l <"$work/$name.log"
}

# The objects the commands start from, made straight on the server (not
# counted), under a prefix of their own.
make_objects() {
  s3 put -q "$work/small.txt" "s3://$bucket/$1/small.txt" >/dev/null
  s3 put -q "$work/small.txt" "s3://$bucket/$1/parts.bin" >/dev/null
}

printf '%-40s %-8s %8s %16s %18s %12s\n' program path setmeta "copy -keep:acl" \
  "put -mul:5 -keep" "all in a run"
round=0
for program in "${programs[@]}"; do
  bench_corvantis_home "$program"
  for path in direct haproxy; do
    endpoint="$direct"
    [ "$path" = direct ] || endpoint="$behind_haproxy"
    counts=()
    for together in no yes; do
      round=$((round + 1))
      prefix="round$round"
      make_objects "$prefix"
      setmeta="setmeta $bucket/$prefix/small.txt -meta:x-amz-meta-round:$round"
      copy="copy $bucket/$prefix/small.txt $bucket/$prefix/copy.txt -keep:acl"
      put="put $work/parts.bin $bucket/$prefix/ -mul:5 -keep"
      if [ "$together" = no ]; then
        counts+=("$(count "$program" "$path" "$endpoint" "$setmeta")")
        counts+=("$(count "$program" "$path" "$endpoint" "$copy")")
        counts+=("$(count "$program" "$path" "$endpoint" "$put")")
      else
        counts+=("$(count "$program" "$path" "$endpoint" "$setmeta" "$copy" "$put")")
      fi
    done
    printf '%-40s %-8s %8s %16s %18s %12s\n' "$program" "$path" "${counts[@]}"
  done
done
