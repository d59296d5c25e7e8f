#!/usr/bin/env bash
# The instructions a listing with one HEAD request per object costs, counted
# by callgrind on the test server (Ceph RGW, started here): ls -showmeta over
# 1000 small objects, and the share of reading the HTTP dates of the replies
# (HTTP_Date_2_PTime, inclusive). Unlike CPU time the count hardly varies
# from run to run, so builds can be compared in one run each. With a stream
# and facet made for every date, the command took 821.5 M instructions, of
# which 363 000 a date (44.2 %); with one per thread, 448.5 M and 12 900 a
# date (2.9 %; the 20 threads' first reads, which make them, included). The
# callgrind output stays in OUTPUT_FOLDER (default: a temporary folder,
# removed) for callgrind_annotate.
#   bench/showmeta_callgrind.sh [BUILD_FOLDER] [OUTPUT_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/bench_common.sh
bench_programs "${1:-build}"
objects="${BENCH_OBJECTS:-1000}"
bench_install_missing valgrind
bench_start_server 19973
bench_corvantis_home "$corvantis"
export NO_COLOR=1
output="${2:-$work}"
mkdir -p "$output"
output="$(realpath "$output")"

bucket=corv-showmeta-callgrind
s3 mb "s3://$bucket" >/dev/null
bench_fill_with_put "$corvantis" "$bucket" "n/" "$objects"

valgrind --tool=callgrind --callgrind-out-file="$output/callgrind.out" \
  "$corvantis" -exit "ls $bucket/n/ -showmeta" </dev/null >"$output/listing.txt" 2>&1 ||
  { tail -5 "$output/listing.txt" >&2; exit 1; }
# Every object listed, each with the date its HEAD reply carried.
shown="$(grep -c ' Last-Modified:[A-Z][a-z][a-z], ' "$output/listing.txt" || true)"
[ "$shown" = "$objects" ] || { echo "ls showed $shown of $objects HEAD replies" >&2; exit 1; }

# The tree of callers gives the calls of the date reader (the "(1,000x)" of
# its callers' lines, above the function's own "*" line) and its inclusive
# count; code inlined into it from headers shows as entries of its own
# without callers.
callgrind_annotate --threshold=100 --inclusive=yes --tree=caller "$output/callgrind.out" \
  >"$output/callers.txt"
awk -v objects="$objects" '
  function figure(text) { gsub(",", "", text); return text + 0 }
  /PROGRAM TOTALS/ { total = figure($1); next }
  /^ *[0-9,]+ .*< .*\([0-9,]+x\)/ {
    match($0, /\([0-9,]+x\)/)
    pending += figure(substr($0, RSTART + 1, RLENGTH - 3))
    next
  }
  /^ *[0-9,]+ .*\* .*:HTTP_Date_2_PTime\(/ && pending && !calls {
    dates = figure($1)
    calls = pending
  }
  /^ *$/ { pending = 0 }
  END {
    printf "instructions of the command: %d (%d per object, %d objects)\n", total,
      total / objects, objects
    if (!calls) { print "HTTP_Date_2_PTime: no calls found"; exit }
    printf "HTTP_Date_2_PTime (inclusive): %d calls, %d instructions per call, %.1f %%\n",
      calls, dates / calls, 100 * dates / total
  }' "$output/callers.txt"
