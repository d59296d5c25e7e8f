#!/usr/bin/env bash
# Uploads on the test server (Ceph RGW, started here), median of 3 runs, the
# program's put next to rclone, awscli and s3cmd:
#   - 1000 distinct files of 4 KiB: put -t:32, rclone copy --transfers 32,
#     aws s3 cp --recursive, s3cmd put -r;
#   - one file of 200 MiB: put -mul -t:8 next to the same three;
#   - the peak memory (RSS) of put -mul -t:8 of a 2 GiB file.
# rclone and awscli come from Debian's packages, installed here when missing.
#   bench/put_bench.sh [BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
corvantis="$(realpath "$build/corvantis")"
[ -x "$corvantis" ] || { echo "build $build/corvantis first" >&2; exit 1; }

source bench/bench_common.sh
bench_install_optional rclone awscli
bench_start_server 19920
bench_rclone_remote
bench_corvantis_home "$corvantis"

bucket=corv-put-bench
s3 mb "s3://$bucket" >/dev/null
mkdir -p "$work/small"
head -c $((1000 * 4096)) /dev/urandom | (cd "$work/small" && split -b 4096 -a 3 -d - f)
head -c $((200 * 1048576)) /dev/urandom >"$work/large.bin"

round=0
# Median of 3 runs of a command that uploads to the prefix given as {}.
measure() {
  local label="$1" times=() t
  shift
  for _ in 1 2 3; do
    round=$((round + 1))
    t=$(bench_seconds "${@//\{\}/r$round}")
    times+=("$t")
  done
  printf '  %-34s %8.2f s   (runs: %s)\n' "$label" "$(bench_median "${times[@]}")" "${times[*]}"
}

corvantis_put() { "$corvantis" -exit "$1"; }
have() { command -v "$1" >/dev/null; }

echo "1000 distinct files of 4 KiB (median of 3):"
measure "put -t:32" corvantis_put "put $work/small/ $bucket/{}/ -t:32 -minoutput"
have rclone && measure "rclone copy --transfers 32" \
  rclone copy --transfers 32 --s3-no-check-bucket "$work/small" "rgw:$bucket/{}"
have aws && measure "aws s3 cp --recursive" \
  aws_cli s3 cp --recursive --quiet "$work/small" "s3://$bucket/{}/"
measure "s3cmd put -r" s3 put -r -q "$work/small/" "s3://$bucket/{}/"

echo "One file of 200 MiB (median of 3):"
measure "put -mul -t:8" corvantis_put "put $work/large.bin $bucket/{}/ -mul -t:8 -minoutput"
have rclone && measure "rclone copy" \
  rclone copy --s3-no-check-bucket "$work/large.bin" "rgw:$bucket/{}"
have aws && measure "aws s3 cp" \
  aws_cli s3 cp --quiet "$work/large.bin" "s3://$bucket/{}/large.bin"
measure "s3cmd put" s3 put -q "$work/large.bin" "s3://$bucket/{}/large.bin"

# The server keeps objects in memory (4 GiB): a fresh one for the large file.
rm -f "$work/large.bin"
bash scripts/s3_test_server.sh stop >/dev/null
bash scripts/s3_test_server.sh start
s3 mb "s3://$bucket" >/dev/null
echo "Peak memory of put -mul -t:8 of a 2 GiB file (5 MiB parts):"
head -c $((2048 * 1048576)) /dev/zero | tr '\0' 'z' >"$work/huge.bin"
python3 - "$corvantis" "put $work/huge.bin $bucket/huge/ -mul -t:8 -minoutput" <<'PY'
import resource, subprocess, sys
result = subprocess.run([sys.argv[1], "-exit", sys.argv[2]], stdout=subprocess.DEVNULL)
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
limit = 64 + 8 * 5
print(f"  peak RSS {peak:.1f} MiB (limit 64 MiB + 8 slots x 5 MiB = {limit} MiB), status {result.returncode}")
PY
