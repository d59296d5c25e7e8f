#!/usr/bin/env bash
# The CPU a listing of many pages costs, next to another build (by default
# commit d34f470, which reads each reply with a nesting scan and Boost's XML
# reader and does not check that it is well-formed XML), which is built here
# from a temporary git worktree (never committed; kept for the next run when
# BENCH_OLD_TREE names a folder). On the test server (Ceph RGW, started
# here): ls -s over 5000 objects (five pages of 1000; BENCH_OBJECTS changes
# the count). Figures: callgrind's instruction count of the whole command
# (repeatable on a busy machine; median of three runs each), then the median
# CPU time (user + system) of interleaved runs. The goal is this build within
# 1.05 times the other one: it measures 449.3 M instructions against 465.9 M
# for d34f470 (0.96 times). Over 10 000 objects (BENCH_OBJECTS=10000) next
# to 774776b, which bounds no namespace's length, it measures 840.7 M
# against 837.6 M (1.004 times; the goal there is 1.01 times).
#   bench/listing_cpu_bench.sh [BUILD_FOLDER] [OLD_COMMIT]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
corvantis="$(realpath "$build/corvantis")"
[ -x "$corvantis" ] || { echo "build $build/corvantis first" >&2; exit 1; }
commit="${2:-d34f470}"
objects="${BENCH_OBJECTS:-5000}"
rounds="${BENCH_ROUNDS:-7}"
source bench/bench_common.sh
bench_install_missing valgrind

# The other build, in its own worktree beside this checkout's.
old_tree="${BENCH_OLD_TREE:-}"
keep_old_tree=1
if [ -z "$old_tree" ]; then
  old_tree="$(mktemp -d)/old"
  keep_old_tree=0
fi
remove_old_tree() {
  [ "$keep_old_tree" = 1 ] && return 0
  git worktree remove --force "$old_tree" >/dev/null 2>&1 || true
  rm -rf "$(dirname "$old_tree")"
}
trap remove_old_tree EXIT
if [ ! -x "$old_tree/build/corvantis" ]; then
  [ -d "$old_tree" ] || git worktree add --detach "$old_tree" "$commit" >/dev/null
  echo "Building $commit in $old_tree..."
  if ! {
    cmake -S "$old_tree" -B "$old_tree/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCORVANTIS_TESTS=OFF &&
      cmake --build "$old_tree/build" -j"${BENCH_JOBS:-4}" --target corvantis
  } >"$old_tree/build.log" 2>&1; then
    tail -20 "$old_tree/build.log" >&2
    exit 1
  fi
fi
old="$old_tree/build/corvantis"

bench_start_server 19977
trap 'bench_cleanup; remove_old_tree' EXIT
bench_corvantis_home "$corvantis"
export NO_COLOR=1

bucket=corv-bench-listing-cpu
s3 mb "s3://$bucket" >/dev/null
echo "Uploading $objects objects..."
bench_fill_with_put "$corvantis" "$bucket" "n/" "$objects"
listing="ls $bucket/n/ -s"

# Instructions of one run of the listing, as callgrind counts them.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" -exit "$listing" \
    </dev/null 2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
median_instructions() {
  bench_median "$(instructions "$1")" "$(instructions "$1")" "$(instructions "$1")"
}

# Both print the same listing.
stamps='s/[0-9]\{4\}-[0-9][0-9]-[0-9][0-9][T ][0-9][0-9]:[0-9][0-9]:[0-9][0-9][.0-9]*/STAMP/g'
if [ "$("$corvantis" -exit "$listing" </dev/null 2>&1 | sed "$stamps")" != \
  "$("$old" -exit "$listing" </dev/null 2>&1 | sed "$stamps")" ]; then
  echo "the two builds list differently" >&2
fi

pages=$(((objects + 999) / 1000))
echo "== Instructions of $listing ($pages pages; median of 3 runs under callgrind)"
new_ir="$(median_instructions "$corvantis")"
old_ir="$(median_instructions "$old")"
printf '%-10s %14d\n' "$commit" "$old_ir" this "$new_ir"
printf 'this build: %.3f times %s; %+.2f M instructions a page\n' \
  "$(echo "$new_ir / $old_ir" | bc -l)" "$commit" \
  "$(echo "($new_ir - $old_ir) / $pages / 1000000" | bc -l)"

echo "== CPU time of $listing (user + system, median of $rounds interleaved runs)"
bench_command old "$old" -exit "$listing"
bench_command new "$corvantis" -exit "$listing"
bench_interleaved "$rounds" "$work/figures" old new
old_cpu="$(bench_figure "$work/figures" old 2)"
new_cpu="$(bench_figure "$work/figures" new 2)"
printf '%-10s %8.3f s\n' "$commit" "$old_cpu" this "$new_cpu"
printf 'this build: %.3f times %s\n' "$(echo "$new_cpu / $old_cpu" | bc -l)" "$commit"
