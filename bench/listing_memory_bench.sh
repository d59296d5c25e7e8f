#!/usr/bin/env bash
# The memory of a long listing, on the test server (Ceph RGW, started here):
# peak RSS of ls -s over 2000 and over 20000 objects (BENCH_SMALL and
# BENCH_LARGE change the counts), medians of interleaved runs; the goal is
# the large listing within 1.1 times the peak of the small one. From the two
# figures, the memory per object and what ten million objects would take.
# With a second program (an earlier build), its figures come beside and the
# outputs of both are compared byte for byte: ls in several forms, and put's
# report (times and speeds masked).
#   bench/listing_memory_bench.sh [BUILD_FOLDER] [OTHER_PROGRAM]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
corvantis="$(realpath "$build/corvantis")"
[ -x "$corvantis" ] || { echo "build $build/corvantis first" >&2; exit 1; }
other="${2:+$(realpath "$2")}"
small="${BENCH_SMALL:-2000}"
large="${BENCH_LARGE:-20000}"
rounds="${BENCH_ROUNDS:-5}"

source bench/bench_common.sh
bench_start_server 19960
bench_corvantis_home "$corvantis"
export NO_COLOR=1

bucket=corv-bench-listing
s3 mb "s3://$bucket" >/dev/null
for count in "$small" "$large"; do
  echo "Uploading $count objects..."
  bench_fill_with_put "$corvantis" "$bucket" "n$count/" "$count"
done

labels=()
add_program() {
  local name="$1" program="$2" count
  for count in "$small" "$large"; do
    bench_command "${name}_$count" "$program" -exit "ls $bucket/n$count/ -s"
    labels+=("${name}_$count")
  done
}
add_program corvantis "$corvantis"
[ -n "$other" ] && add_program other "$other"
bench_command rclone_$large rclone lsl "rgw:$bucket/n$large/"
if command -v rclone >/dev/null; then
  bench_rclone_remote
  labels+=("rclone_$large")
fi

echo "== Peak RSS of ls -s (median of $rounds interleaved runs)"
bench_interleaved "$rounds" "$work/figures" "${labels[@]}"
rss() { bench_figure "$work/figures" "$1" 3; }
report_program() {
  local name="$1" a b
  a="$(rss "${name}_$small")"
  b="$(rss "${name}_$large")"
  printf '%-10s %6d objects %7.1f MiB   %6d objects %7.1f MiB   (%.2fx)\n' "$name" "$small" \
    "$a" "$large" "$b" "$(echo "$b / $a" | bc -l)"
  printf '%-10s %.3f KiB per object; 10 million objects: about %.0f MiB\n' "" \
    "$(echo "($b - $a) * 1024 / ($large - $small)" | bc -l)" \
    "$(echo "a = $a + ($b - $a) * (10000000 - $small) / ($large - $small); if (a < $a) a = $a; a" |
      bc -l)"
}
report_program corvantis
[ -n "$other" ] && report_program other
case " ${labels[*]} " in
  *" rclone_$large "*) printf '%-10s %6d objects %7.1f MiB\n' rclone "$large" "$(rss "rclone_$large")" ;;
esac

[ -z "$other" ] && exit 0
echo "== Outputs of both programs compared"
same=0
differ=0
# The start and end times a command prints are masked.
stamps='s/[0-9]\{4\}-[0-9][0-9]-[0-9][0-9][T ][0-9][0-9]:[0-9][0-9]:[0-9][0-9][.0-9]*/STAMP/g'
compare() {
  local command="$1" a b
  a="$("$corvantis" -exit "$command" </dev/null 2>&1 | sed "$stamps")" || true
  b="$("$other" -exit "$command" </dev/null 2>&1 | sed "$stamps")" || true
  if [ "$a" == "$b" ]; then
    same=$((same + 1))
  else
    differ=$((differ + 1))
    echo "differs: $command"
    diff <(echo "$b") <(echo "$a") | head -10 || true
  fi
}
for form in "-s" "-s -sum" "-s -bytes -md5" "-s -cond:\"s3_size > 3\"" "-s -cond:\"s3_size >= 0\"" \
  "-s -cond:\"s3_size == 4\" -sum" "-s -cond:\"s3_size == 4\"" "-s -grp:ext" "-s -grp:ym -sum" "-s -d" "-s -od" "" "-d"; do
  compare "ls $bucket/n$small/ $form"
  compare "ls $bucket/n$large/ $form"
done
compare "ls $bucket/ -s -sum"
compare "ls $bucket/nothing/ -s"
compare "ls $bucket/n$small/ -s -cond:\"s3_size >\""
# put's report, each program into a prefix of its own with the same files:
# the prefix, times and speeds are masked.
mkdir -p "$work/tree/sub"
for i in $(seq 1 40); do head -c $((i * 97)) /dev/urandom >"$work/tree/f$i"; done
for i in $(seq 1 5); do head -c 3000 /dev/urandom >"$work/tree/sub/g$i"; done
mask="$stamps"'; s/put[ab]/putX/g; s/[0-9][0-9.]* *[KMG]\?B\/s/RATE/g; s/[0-9][0-9]:[0-9][0-9]:[0-9][0-9][.0-9]*/TIME/g'
a="$("$corvantis" -exit "put $work/tree/ $bucket/puta/ -t:4" </dev/null 2>&1 | sed "$mask")" || true
b="$("$other" -exit "put $work/tree/ $bucket/putb/ -t:4" </dev/null 2>&1 | sed "$mask")" || true
a_sorted="$(echo "$a" | sort)"
b_sorted="$(echo "$b" | sort)"
if [ "$a_sorted" == "$b_sorted" ]; then
  echo "put report: same lines (in the order the uploads ended)"
  same=$((same + 1))
else
  differ=$((differ + 1))
  echo "differs: put"
  diff <(echo "$b_sorted") <(echo "$a_sorted") | head -20 || true
fi
echo "$same outputs identical, $differ differ"
