# shellcheck shell=bash
# Sourced by the benchmark scripts that time whole clients on the test server
# (Ceph RGW), from the source tree's root: installing the reference clients,
# starting the server with a temporary folder, the clients' settings for its
# owner, and timing helpers.

# Installs those of the Debian packages given that are missing; fails when
# they cannot be installed.
bench_install_missing() {
  local wanted=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
      wanted+=("$p")
  done
  [ ${#wanted[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "bench: installing ${wanted[*]}" >&2
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=600 "${wanted[@]}" >/dev/null
}

# The reference clients that may be missing: left out of the figures then.
bench_install_optional() {
  bench_install_missing "$@" || echo "could not install $*; left out" >&2
}

# The program of a build folder as $corvantis ($1, default build) and an
# earlier build's program as $other ($2; empty when not given).
#   bench_programs [BUILD_FOLDER] [OTHER_PROGRAM]
bench_programs() {
  corvantis="$(realpath "${1:-build}/corvantis")"
  [ -x "$corvantis" ] || { echo "build ${1:-build}/corvantis first" >&2; exit 1; }
  other="${2:+$(realpath "$2")}"
}

# Stops the server and removes $work: the EXIT trap of bench_start_server.
bench_cleanup() {
  bash scripts/s3_test_server.sh stop || true
  rm -rf "$work"
}

# A temporary folder ($work, removed at the end) and the test server started
# in it, first trying CORVANTIS_TEST_S3_PORT or else the port given; the
# server's address and keys exported as CORVANTIS_TEST_S3_*, s3cmd (s3) and
# awscli (aws_cli, plus its AWS_* settings) set up for the server's owner.
bench_start_server() {
  work="$(mktemp -d)"
  export CORVANTIS_TEST_S3_STATE="$work/server.state"
  export CORVANTIS_TEST_S3_PORT="${CORVANTIS_TEST_S3_PORT:-$1}"
  trap bench_cleanup EXIT
  bash scripts/s3_test_server.sh start
  local line
  while IFS= read -r line; do export "${line?}"; done < <(bash scripts/s3_test_server.sh env)
  source tests/integration/s3cmd_config.sh
  export AWS_ACCESS_KEY_ID="$CORVANTIS_TEST_S3_KEY" AWS_SECRET_ACCESS_KEY="$CORVANTIS_TEST_S3_SECRET"
  export AWS_DEFAULT_REGION=us-east-1 AWS_CONFIG_FILE=/dev/null AWS_SHARED_CREDENTIALS_FILE=/dev/null
}

# awscli for the server: Debian's when it is there.
aws_cli() {
  local program=/usr/bin/aws
  [ -x "$program" ] || program=aws
  "$program" --endpoint-url "$CORVANTIS_TEST_S3_URL" "$@"
}

# rclone's remote "rgw:" for the server's owner.
bench_rclone_remote() {
  export RCLONE_CONFIG_RGW_TYPE=s3 RCLONE_CONFIG_RGW_PROVIDER=Ceph \
    RCLONE_CONFIG_RGW_ACCESS_KEY_ID="$CORVANTIS_TEST_S3_KEY" \
    RCLONE_CONFIG_RGW_SECRET_ACCESS_KEY="$CORVANTIS_TEST_S3_SECRET" \
    RCLONE_CONFIG_RGW_ENDPOINT="$CORVANTIS_TEST_S3_URL" RCLONE_CONFIG=/dev/null
}

# The program's settings (in $work/home, exported as CORVANTIS_HOME) for the
# server's owner; $1 is the program.
bench_corvantis_home() {
  export CORVANTIS_HOME="$work/home"
  mkdir -p -m 700 "$CORVANTIS_HOME"
  "$1" -exit "saveauth $CORVANTIS_TEST_S3_KEY $CORVANTIS_TEST_S3_SECRET" \
    "setopt -endpoint:$CORVANTIS_TEST_S3_ENDPOINT -protocol:http -usepathstyle:on -proxyserver:direct" \
    </dev/null >/dev/null
}

# COUNT small objects under s3://BUCKET/PREFIX, six s3cmd processes at once.
#   bench_fill_bucket BUCKET PREFIX COUNT
bench_fill_bucket() {
  local bucket="$1" prefix="$2" count="$3" dir="$work/files" p i
  rm -rf "$dir"
  for p in 0 1 2 3 4 5; do mkdir -p "$dir/$p"; done
  for i in $(seq 1 "$count"); do echo "$i" >"$dir/$((i % 6))/o$i"; done
  for p in 0 1 2 3 4 5; do s3 sync -q --no-preserve "$dir/$p/" "s3://$bucket/$prefix" & done
  wait
}

# Seconds a command takes; its output goes to $work/last, and a failure is
# reported with the output's last lines.
bench_seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >"$work/last" 2>&1 || { echo "failed: $*" >&2; tail -5 "$work/last" >&2; }
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

bench_best() { printf '%s\n' "$@" | sort -g | head -n 1; }
# The fewest seconds a command takes over N runs.
#   bench_best_of N COMMAND...
bench_best_of() {
  local runs="$1" times=() i
  shift
  for i in $(seq 1 "$runs"); do times+=("$(bench_seconds "$@")"); done
  bench_best "${times[@]}"
}
bench_median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

# CPU time (user + system, seconds) and peak memory (RSS, KiB) of one run of
# a program (not a shell function), as "CPU RSS"; its output goes to
# $work/last. With BENCH_ON_TTY=1 the output goes to a pseudo-terminal
# instead, read to the end, as an interactive user sees it.
#   bench_cpu_rss PROGRAM ARGUMENTS...
bench_cpu_rss() {
  python3 - "$work/last" "${BENCH_ON_TTY:-0}" "$@" <<'PY'
import os, pty, subprocess, sys
log, on_tty, command = sys.argv[1], sys.argv[2] == "1", sys.argv[3:]
with open(log, "wb") as out:
    if on_tty:
        pid, fd = pty.fork()
        if pid == 0:
            os.execvp(command[0], command)
        while True:
            try:
                data = os.read(fd, 65536)
            except OSError:
                break
            if not data:
                break
            out.write(data)
    else:
        pid = subprocess.Popen(command, stdout=out, stderr=subprocess.STDOUT,
                               stdin=subprocess.DEVNULL).pid
    _, status, usage = os.wait4(pid, 0)
if status != 0:
    print(f"failed ({status}): {' '.join(command)}", file=sys.stderr)
print(f"{usage.ru_utime + usage.ru_stime:.3f} {usage.ru_maxrss}")
PY
}

# Interleaved runs of labelled commands: ROUNDS rounds, each running every
# command once, then per command the median CPU seconds and the median peak
# RSS in MiB, as "LABEL<TAB>CPU<TAB>RSS" lines into the file given.
# Commands are given as labels; the command of label L is in the array
# variable named bench_cmd_L (set with bench_command L PROGRAM ARGS...).
#   bench_interleaved ROUNDS OUTPUT_FILE LABEL...
bench_command() {
  local label="$1"
  shift
  declare -g -a "bench_cmd_$label"
  local -n command_array="bench_cmd_$label"
  command_array=("$@")
}
bench_interleaved() {
  local rounds="$1" output="$2" label round
  shift 2
  declare -A cpu=() rss=()
  for round in $(seq 1 "$rounds"); do
    for label in "$@"; do
      local -n command_array="bench_cmd_$label"
      local figures
      figures="$(bench_cpu_rss "${command_array[@]}")"
      cpu[$label]+="${figures% *} "
      rss[$label]+="${figures#* } "
      unset -n command_array
    done
  done
  : >"$output"
  for label in "$@"; do
    # shellcheck disable=SC2086
    printf '%s\t%s\t%s\n' "$label" "$(bench_median ${cpu[$label]})" \
      "$(echo "$(bench_median ${rss[$label]}) / 1024" | bc -l)" >>"$output"
  done
}

# The figure of a label in a file of bench_interleaved: column 2 (CPU) or 3
# (RSS).
#   bench_figure FILE LABEL COLUMN
bench_figure() {
  awk -F '\t' -v label="$2" -v column="$3" '$1 == label { print $column }' "$1"
}

# COUNT distinct small files uploaded to s3://BUCKET/PREFIX by the program's
# put on 32 threads (much faster than s3cmd for tens of thousands).
#   bench_fill_with_put PROGRAM BUCKET PREFIX COUNT
bench_fill_with_put() {
  local program="$1" bucket="$2" prefix="$3" count="$4" dir="$work/fill" i
  rm -rf "$dir"
  mkdir -p "$dir"
  for i in $(seq 1 "$count"); do echo "$i" >"$dir/o$i"; done
  "$program" -exit "put $dir/ $bucket/$prefix -t:32 -minoutput -noautostatus" </dev/null \
    >"$work/fill.log" 2>&1 || { tail -5 "$work/fill.log" >&2; return 1; }
  rm -rf "$dir"
}
