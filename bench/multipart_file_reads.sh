#!/usr/bin/env bash
# How often a put in parts reads its file: one put -mul of a 64 MiB file of
# distinct bytes on the test server (Ceph RGW) and on s3rver, both started
# here, each into a fresh bucket (no copy from the MD5 index). Per program
# and server: the bytes read from the file (strace) as whole reads of it, and
# the instructions of the run (callgrind; left out without valgrind). The
# earlier build's program, when given, runs beside this one.
# s3rver comes from the build folder (scripts/setup.sh test installs it).
#   bench/multipart_file_reads.sh [BUILD_FOLDER] [OTHER_PROGRAM]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
command -v strace >/dev/null || { echo "strace is needed" >&2; exit 1; }

source bench/bench_common.sh
bench_programs "$build" "${2:-}"
export CORVANTIS_TEST_S3RVER_HOME="${CORVANTIS_TEST_S3RVER_HOME:-$(realpath "$build")/s3rver}"
bench_start_server 19990
export CORVANTIS_TEST_S3RVER_STATE="$work/s3rver.state"
trap 'bash scripts/s3rver_server.sh stop || true; bench_cleanup' EXIT
bash scripts/s3rver_server.sh start
s3rver_endpoint="$(bash scripts/s3rver_server.sh env | sed -n 's/^CORVANTIS_TEST_S3_ENDPOINT=//p')"

size=$((64 * 1048576))
file="$work/large.bin"
head -c "$size" /dev/urandom >"$file"

# The program's settings for a server, in a folder of their own under $work.
#   home_for PROGRAM FOLDER ENDPOINT KEY SECRET
home_for() {
  export CORVANTIS_HOME="$work/home-$2"
  [ -d "$CORVANTIS_HOME" ] && return 0
  mkdir -m 700 "$CORVANTIS_HOME"
  "$1" -exit "saveauth $4 $5" \
    "setopt -endpoint:$3 -protocol:http -usepathstyle:on -proxyserver:direct" </dev/null >/dev/null
}

run=0
# One put in parts into a fresh bucket, under the tool given (strace or
# valgrind with its options), its output in $work/last.
#   put_in_parts PROGRAM TOOL...
put_in_parts() {
  local program="$1"
  shift
  run=$((run + 1))
  local bucket="corv-mul-reads-$run"
  "$program" -exit "mkbkt $bucket" </dev/null >"$work/last" 2>&1
  "$@" "$program" -exit "put $file $bucket/ -mul -minoutput" </dev/null >"$work/last" 2>&1 ||
    { tail -5 "$work/last" >&2; return 1; }
  grep -q "Compl. Files: 1 of 1" "$work/last" || { tail -5 "$work/last" >&2; return 1; }
}

# Bytes read from the file over the run, as whole reads of it.
file_reads() {
  put_in_parts "$1" strace -f -y -s 0 -o "$work/strace" \
    -e trace=read,pread64,readv,preadv,preadv2 -e signal=none
  awk -v file="<$file>" -v size="$size" '
    index($0, file) && / = [0-9]+$/ { bytes += $NF }
    END { printf "%.2f", bytes / size }' "$work/strace"
}

instructions() {
  command -v valgrind >/dev/null || { echo "-"; return 0; }
  put_in_parts "$1" valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out"
  sed -n 's/^summary: *//p' "$work/callgrind.out"
}

printf '%-8s %-10s %12s %16s\n' server program "file reads" instructions
for server in rgw s3rver; do
  for program in "$corvantis" ${other:+"$other"}; do
    label=this
    [ "$program" = "$other" ] && label=other
    if [ "$server" = rgw ]; then
      home_for "$program" "rgw-$label" "$CORVANTIS_TEST_S3_ENDPOINT" "$CORVANTIS_TEST_S3_KEY" \
        "$CORVANTIS_TEST_S3_SECRET"
    else
      home_for "$program" "s3rver-$label" "$s3rver_endpoint" S3RVER S3RVER
    fi
    printf '%-8s %-10s %12s %16s\n' "$server" "$label" "$(file_reads "$program")" \
      "$(instructions "$program")"
  done
done
