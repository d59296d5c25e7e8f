#!/usr/bin/env bash
# The request path end to end, next to botocore, on the local S3 server:
# 100 bucket create/remove pairs in one process, over plain HTTP and over
# HTTPS (stunnel in front of the server, its certificate from a throwaway CA
# that the benchmark build ships as its Corvantis.crt, so certificates are
# checked as always). For each run: the TCP connections made (connect calls
# counted with strace), wall time and CPU time (median of the runs). Then the
# signing benchmark (requests signed per second).
#
#   bash bench/request_path_bench.sh
#
# Settings (environment):
#   BENCH_RUNS        timed runs per figure (default 3; the median is shown)
#   BENCH_JOBS        build jobs (default 3)
#   BENCH_S3_PORT     first port for the S3 server (default 19700; the TLS
#                     front listens 3 above the port the server takes)
# Installs for the benchmark only: stunnel4, python3-boto3, strace.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
RUNS="${BENCH_RUNS:-3}"
JOBS="${BENCH_JOBS:-3}"
PAIRS=100

source bench/bench_common.sh

WORK="$(mktemp -d "${TMPDIR:-/tmp}/corvantis-bench.XXXXXX")"
STUNNEL_PID=""
export CORVANTIS_TEST_S3_PORT="${BENCH_S3_PORT:-19700}"
export CORVANTIS_TEST_S3_STATE="$WORK/s3.state"
cleanup() {
  [ -n "$STUNNEL_PID" ] && kill "$STUNNEL_PID" 2>/dev/null || true
  bash "$ROOT/scripts/s3_test_server.sh" stop >/dev/null 2>&1 || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# A CA and a server certificate for 127.0.0.1 and localhost, valid for a day.
make_certificates() {
  local d="$WORK/tls"
  mkdir -p "$d"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 \
    -subj "/CN=Corvantis bench CA" -keyout "$d/ca.key" -out "$d/ca.crt" 2>/dev/null
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=localhost" \
    -keyout "$d/server.key" -out "$d/server.csr" 2>/dev/null
  printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\n' >"$d/ext"
  openssl x509 -req -in "$d/server.csr" -CA "$d/ca.crt" -CAkey "$d/ca.key" -CAcreateserial \
    -days 1 -extfile "$d/ext" -out "$d/server.crt" 2>/dev/null
}

build_bench() {
  cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANTIS_BENCH=ON \
    -DCORVANTIS_CA_BUNDLE="$WORK/tls/ca.crt" >/dev/null
  cmake --build build-bench -j"$JOBS" --target corvantis signing_bench >"$WORK/build.log" 2>&1 ||
    { cat "$WORK/build.log" >&2; exit 1; }
}

start_tls_front() {
  cat >"$WORK/stunnel.conf" <<EOF
foreground = yes
pid =
[s3]
accept = 127.0.0.1:${TLS_PORT}
connect = 127.0.0.1:${S3_PORT}
cert = $WORK/tls/server.crt
key = $WORK/tls/server.key
EOF
  stunnel "$WORK/stunnel.conf" >"$WORK/stunnel.log" 2>&1 &
  STUNNEL_PID=$!
  for _ in $(seq 1 50); do
    curl -s -o /dev/null --cacert "$WORK/tls/ca.crt" "https://127.0.0.1:${TLS_PORT}/" && return 0
    sleep 0.1
  done
  echo "bench: the TLS front did not start" >&2
  cat "$WORK/stunnel.log" >&2
  exit 1
}

# The program's commands for one run into COMMANDS: PAIRS creations and
# removals of buckets named after $1.
make_commands() {
  local i
  COMMANDS=()
  for i in $(seq 1 "$PAIRS"); do COMMANDS+=("mkbkt $1-$i" "rmbkt $1-$i"); done
}

corvantis_home() {
  local protocol="$1" port="$2" home="$WORK/home-$1"
  mkdir -p "$home"
  CORVANTIS_HOME="$home" ./build-bench/corvantis -exit \
    "saveauth ${S3_KEY} ${S3_SECRET}" \
    "setopt -endpoint:127.0.0.1:${port} -protocol:${protocol} -usepathstyle:on -region:us-east-1 -proxyserver:direct -verbosity:1" \
    >/dev/null
  echo "$home"
}

BOTO_SCRIPT='
import os, sys, time
import boto3
from botocore.config import Config
url, verify, prefix, pairs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
client = boto3.session.Session(
    aws_access_key_id=os.environ["BENCH_KEY"], aws_secret_access_key=os.environ["BENCH_SECRET"],
    region_name="us-east-1").client(
    "s3", endpoint_url=url, verify=verify if verify != "-" else None,
    config=Config(signature_version="s3v4", s3={"addressing_style": "path"},
                  retries={"max_attempts": 1}))
for i in range(1, pairs + 1):
    client.create_bucket(Bucket=f"{prefix}-{i}")
    client.delete_bucket(Bucket=f"{prefix}-{i}")
'

# Runs the client of $1 ("corvantis" or "botocore") over $2 ("http" or
# "https") on the buckets named after $3 (for corvantis: the commands in
# COMMANDS); with $4 = strace, under strace into $WORK/strace.out.
run_client() {
  local client="$1" protocol="$2" prefix="$3" wrap="$4" port
  port="$S3_PORT"
  [ "$protocol" = https ] && port="$TLS_PORT"
  local tracer=()
  [ "$wrap" = strace ] && tracer=(strace -f -qq -e trace=connect -o "$WORK/strace.out")
  if [ "$client" = corvantis ]; then
    CORVANTIS_HOME="$WORK/home-$protocol" "${tracer[@]}" ./build-bench/corvantis -exit \
      "${COMMANDS[@]}" >"$WORK/out.txt"
    local made
    made="$(grep -c '^Done. Bucket created' "$WORK/out.txt" || true)"
    [ "$made" = "$PAIRS" ] || { echo "bench: corvantis created $made buckets" >&2; return 1; }
  else
    local verify="-"
    [ "$protocol" = https ] && verify="$WORK/tls/ca.crt"
    env -u AWS_CA_BUNDLE -u REQUESTS_CA_BUNDLE AWS_CONFIG_FILE=/dev/null \
      AWS_SHARED_CREDENTIALS_FILE=/dev/null BENCH_KEY="$S3_KEY" BENCH_SECRET="$S3_SECRET" \
      "${tracer[@]}" python3 -c "$BOTO_SCRIPT" "${protocol}://127.0.0.1:${port}" "$verify" \
      "$prefix" "$PAIRS"
  fi
}

# Connections to the server's (or the front's) port in the last strace run.
count_connections() {
  grep -c "sin_port=htons($1)" "$WORK/strace.out" || true
}

# One line of figures for a client and protocol: connections (one run under
# strace), then the median wall and CPU (user + system) seconds of the runs.
measure() {
  local client="$1" protocol="$2" port="$S3_PORT" walls=() cpus=() i prefix times
  [ "$protocol" = https ] && port="$TLS_PORT"
  prefix="bench-${client:0:4}-${protocol}"
  make_commands "$prefix"
  run_client "$client" "$protocol" "$prefix" strace >/dev/null
  local connections
  connections="$(count_connections "$port")"
  for i in $(seq 1 "$RUNS"); do
    times="$( { TIMEFORMAT='%R %U %S'; time run_client "$client" "$protocol" "$prefix" none \
      >/dev/null 2>"$WORK/err.txt"; } 2>&1)" || { cat "$WORK/err.txt" >&2; exit 1; }
    walls+=("$(echo "$times" | awk '{print $1}')")
    cpus+=("$(echo "$times" | awk '{printf "%.3f", $2 + $3}')")
  done
  local wall cpu
  wall="$(bench_median "${walls[@]}")"
  cpu="$(bench_median "${cpus[@]}")"
  printf '%-10s %-6s %12s %10s %10s\n' "$client" "$protocol" "$connections" "$wall" "$cpu"
  echo "$client $protocol $wall" >>"$WORK/walls"
}

ratio() {
  awk -v c="$1" -v a="$2" -v b="$3" '$1 == c && $2 == a {x=$3} $1 == c && $2 == b {y=$3}
    END {if (y > 0) printf "%.2f", x / y}' "$WORK/walls"
}

# TLS handshakes: a first ClientHello that is taken needs no second one.
client_hellos_per_connection() {
  local out="$WORK/hello.txt"
  CORVANTIS_HOME="$WORK/home-https" ./build-bench/corvantis -exit "setopt -verbosity:3" \
    "getbktinfo hello-check -versioning" "setopt -verbosity:1" >/dev/null 2>"$out" || true
  echo "ClientHello messages sent by corvantis for one HTTPS connection: $(grep -c 'Client hello' "$out" || true)"
}

main() {
  bench_install_missing stunnel4 python3-boto3 strace openssl curl
  make_certificates
  echo "bench: building build-bench (benchmark build with the bench CA as Corvantis.crt)" >&2
  build_bench
  bash scripts/s3_test_server.sh start >&2
  eval "$(bash scripts/s3_test_server.sh env)"
  S3_PORT="${CORVANTIS_TEST_S3_ENDPOINT##*:}"
  TLS_PORT=$((S3_PORT + 3))
  S3_KEY="$CORVANTIS_TEST_S3_KEY"
  S3_SECRET="$CORVANTIS_TEST_S3_SECRET"
  start_tls_front
  corvantis_home http "$S3_PORT" >/dev/null
  corvantis_home https "$TLS_PORT" >/dev/null

  echo
  echo "${PAIRS} bucket create/remove pairs in one process (wall and CPU seconds: median of ${RUNS})"
  printf '%-10s %-6s %12s %10s %10s\n' client proto connections wall cpu
  : >"$WORK/walls"
  for client in corvantis botocore; do
    for protocol in http https; do measure "$client" "$protocol"; done
  done
  echo
  echo "HTTPS / HTTP wall time: corvantis $(ratio corvantis https http), botocore $(ratio botocore https http)"
  client_hellos_per_connection
  echo
  echo "Request signing (items_per_second = requests signed per second):"
  ./build-bench/bench/signing_bench --benchmark_min_time=1 2>/dev/null | grep -E '^(BM_|Benchmark)'
}

main "$@"
