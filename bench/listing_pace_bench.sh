#!/usr/bin/env bash
# The wall time of a listing of many pages, on the test server (Ceph RGW,
# started here): `ls B/ -s` of 30 000 objects (30 pages; BENCH_OBJECTS
# changes the count) beside `rclone ls` of the same folder, as whole
# commands with their output going to /dev/null; medians of interleaved
# rounds (BENCH_ROUNDS, default 5) and the ratio to rclone. The goal is a
# ratio of 1.00 or less. `ls -s -sum`, which prints only the totals, shows
# how much of the time goes to printing. With a second program (an earlier
# build), its figures come beside.
#   bench/listing_pace_bench.sh [BUILD_FOLDER] [OTHER_PROGRAM]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/bench_common.sh
bench_programs "$@"
objects="${BENCH_OBJECTS:-30000}"
rounds="${BENCH_ROUNDS:-5}"
bench_install_optional rclone
command -v rclone >/dev/null || { echo "rclone is needed as the baseline" >&2; exit 1; }
bench_start_server 19990
bench_corvantis_home "$corvantis"
bench_rclone_remote
export NO_COLOR=1

bucket=corv-bench-pace
s3 mb "s3://$bucket" >/dev/null
echo "Uploading $objects objects..."
bench_fill_with_put "$corvantis" "$bucket" "p/" "$objects"

# Seconds of one run, its output thrown away; a failure stops the bench.
wall_seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" </dev/null >/dev/null 2>"$work/stderr" || {
    echo "failed: $*" >&2
    tail -5 "$work/stderr" >&2
    exit 1
  }
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

labels=(corvantis corvantis_sum rclone)
bench_command corvantis "$corvantis" -exit "ls $bucket/p/ -s"
bench_command corvantis_sum "$corvantis" -exit "ls $bucket/p/ -s -sum"
bench_command rclone rclone ls "rgw:$bucket/p/"
if [ -n "$other" ]; then
  labels+=(other other_sum)
  bench_command other "$other" -exit "ls $bucket/p/ -s"
  bench_command other_sum "$other" -exit "ls $bucket/p/ -s -sum"
fi

# Every client lists the folder whole: the same count of lines from each.
[ "$("$corvantis" -exit "ls $bucket/p/ -s" </dev/null | grep -c "^o[0-9]* ")" -eq "$objects" ]
[ "$(rclone ls "rgw:$bucket/p/" | wc -l)" -eq "$objects" ]

declare -A times=()
for _ in $(seq 1 "$rounds"); do
  for label in "${labels[@]}"; do
    declare -n command_array="bench_cmd_$label"
    times[$label]+="$(wall_seconds "${command_array[@]}") "
    unset -n command_array
  done
done

median() {
  # shellcheck disable=SC2086
  bench_median ${times[$1]}
}
baseline="$(median rclone)"
echo "== Wall time of a listing of $objects objects ($(((objects + 999) / 1000)) pages), median of $rounds interleaved rounds"
row() {
  local label="$1" text="$2" seconds
  seconds="$(median "$label")"
  printf '%-34s %7.2f s  %5.2fx rclone\n' "$text" "$seconds" "$(echo "$seconds / $baseline" | bc -l)"
}
row corvantis "corvantis ls -s"
row corvantis_sum "corvantis ls -s -sum"
if [ -n "$other" ]; then
  row other "other ls -s"
  row other_sum "other ls -s -sum"
fi
row rclone "rclone ls"
