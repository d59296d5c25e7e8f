#!/usr/bin/env bash
# Listing 5000 objects and deleting 1000 objects on the test server (Ceph RGW,
# started here), best of 3, the S3 client (through bench/s3_ops_driver) next
# to s3cmd, awscli and rclone (each when it is installed; awscli is installed
# here from Debian's package when missing).
#   bench/s3_ops_bench.sh [BUILD_FOLDER]   (built with -DCORVANTIS_BENCH=ON)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
driver="$build/bench/s3_ops_driver"
[ -x "$driver" ] || { echo "build $driver first (-DCORVANTIS_BENCH=ON)" >&2; exit 1; }

source bench/bench_common.sh
[ -x /usr/bin/aws ] || bench_install_optional awscli
bench_start_server 19880
bench_rclone_remote

bucket=corv-bench
s3 mb "s3://$bucket" >/dev/null

report() { printf '%-34s %8.3f s\n' "$1" "$2"; }

echo "Uploading 5000 objects..."
bench_fill_bucket "$bucket" list/ 5000
[ "$(s3 ls -r "s3://$bucket/list/" | wc -l)" = 5000 ] || { echo "upload incomplete" >&2; exit 1; }
[ "$("$driver" list "$bucket" list/ | wc -l)" = 5000 ] || { echo "driver lists wrong" >&2; exit 1; }

echo "== Listing 5000 objects (best of 3)"
report "corvantis ListObjects" "$(bench_best_of 3 "$driver" list "$bucket" list/)"
report "s3cmd ls -r" "$(bench_best_of 3 s3 ls -r "s3://$bucket/list/")"
if [ -x /usr/bin/aws ]; then
  report "aws s3api list-objects-v2" \
    "$(bench_best_of 3 aws_cli s3api list-objects-v2 --bucket "$bucket" --prefix list/)"
fi
if command -v rclone >/dev/null; then
  report "rclone ls" "$(bench_best_of 3 rclone ls "rgw:$bucket/list/")"
fi

echo "== Deleting 1000 objects (best of 3)"
delete_round() {
  local name="$1"; shift
  local times=() round
  for round in 1 2 3; do
    bench_fill_bucket "$bucket" "del-$round/" 1000
    times+=("$(bench_seconds "$@" "del-$round/")")
    [ -z "$(s3 ls -r "s3://$bucket/del-$round/")" ] || echo "$name left objects behind" >&2
  done
  report "$name" "$(bench_best "${times[@]}")"
}
delete_round "corvantis DeleteObjectMulti (20 thr)" "$driver" delete "$bucket"
s3_del() { s3 del -r -q "s3://$bucket/$1"; }
delete_round "s3cmd del -r" s3_del
if [ -x /usr/bin/aws ]; then
  aws_rm() { aws_cli s3 rm --recursive --only-show-errors "s3://$bucket/$1"; }
  delete_round "aws s3 rm --recursive" aws_rm
fi
