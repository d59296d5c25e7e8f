#!/usr/bin/env bash
# The CPU cost of a condition in a listing, on the test server (Ceph RGW,
# started here): ls -s of N objects (5000 unless BENCH_OBJECTS says) plain,
# with -cond:"s3_size > 1000" (which drops every object here) and with
# -cond:"s3_size >= 0" (which keeps them all), median CPU time (user +
# system) of interleaved runs; the goal is a filtered listing within 1.15
# times the CPU of the plain one. `aws s3 ls --recursive` and `s3cmd ls -r`
# list the same objects for scale. A second program (an earlier build) can
# be measured beside the first.
#   bench/condition_listing_bench.sh [BUILD_FOLDER] [OTHER_PROGRAM]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
corvantis="$(realpath "$build/corvantis")"
[ -x "$corvantis" ] || { echo "build $build/corvantis first" >&2; exit 1; }
other="${2:+$(realpath "$2")}"
count="${BENCH_OBJECTS:-5000}"
rounds="${BENCH_ROUNDS:-5}"

source bench/bench_common.sh
bench_start_server 19980
bench_corvantis_home "$corvantis"
export NO_COLOR=1

bucket=corv-bench-conditions
s3 mb "s3://$bucket" >/dev/null
echo "Uploading $count objects..."
bench_fill_with_put "$corvantis" "$bucket" list/ "$count"
"$corvantis" -exit "ls $bucket/list/ -s -sum" </dev/null >"$work/out"
grep -q "^$count Files " "$work/out" || { echo "ls lists wrong: $(cat "$work/out")" >&2; exit 1; }

labels=()
add_program() {
  local name="$1" program="$2"
  bench_command "${name}_plain" "$program" -exit "ls $bucket/list/ -s"
  bench_command "${name}_drop" "$program" -exit "ls $bucket/list/ -s -cond:\"s3_size > 1000\""
  bench_command "${name}_keep" "$program" -exit "ls $bucket/list/ -s -cond:\"s3_size >= 0\""
  labels+=("${name}_plain" "${name}_drop" "${name}_keep")
}
add_program corvantis "$corvantis"
[ -n "$other" ] && add_program other "$other"
aws_program=/usr/bin/aws
[ -x "$aws_program" ] || aws_program="$(command -v aws || true)"
if [ -n "$aws_program" ]; then
  bench_command aws "$aws_program" --endpoint-url "$CORVANTIS_TEST_S3_URL" s3 ls --recursive \
    "s3://$bucket/list/"
  labels+=(aws)
fi
bench_command s3cmd s3cmd -c "$work/s3cfg" ls -r "s3://$bucket/list/"
labels+=(s3cmd)

echo "== CPU of listing $count objects (median of $rounds interleaved runs)"
bench_interleaved "$rounds" "$work/figures" "${labels[@]}"
cpu() { bench_figure "$work/figures" "$1" 2; }
report_program() {
  local name="$1" title="$2" plain
  plain="$(cpu "${name}_plain")"
  printf '%-44s %7.3f s\n' "$title ls -s" "$plain"
  printf '%-44s %7.3f s  (%.2fx)\n' "$title ls -s -cond:\"s3_size > 1000\"" \
    "$(cpu "${name}_drop")" "$(echo "$(cpu "${name}_drop") / $plain" | bc -l)"
  printf '%-44s %7.3f s  (%.2fx)\n' "$title ls -s -cond:\"s3_size >= 0\"" \
    "$(cpu "${name}_keep")" "$(echo "$(cpu "${name}_keep") / $plain" | bc -l)"
}
report_program corvantis "corvantis"
[ -n "$other" ] && report_program other "other"
[ -n "$aws_program" ] && printf '%-44s %7.3f s\n' "aws s3 ls --recursive" "$(cpu aws)"
printf '%-44s %7.3f s\n' "s3cmd ls -r" "$(cpu s3cmd)"
