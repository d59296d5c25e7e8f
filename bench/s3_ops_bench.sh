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

if [ ! -x /usr/bin/aws ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends awscli \
    >/dev/null 2>&1 || echo "awscli could not be installed; left out" >&2
fi

work="$(mktemp -d)"
export CORVANTIS_TEST_S3_STATE="$work/server.state"
export CORVANTIS_TEST_S3_PORT="${CORVANTIS_TEST_S3_PORT:-19880}"
cleanup() {
  bash scripts/s3_test_server.sh stop || true
  rm -rf "$work"
}
trap cleanup EXIT
bash scripts/s3_test_server.sh start
while IFS= read -r line; do export "${line?}"; done < <(bash scripts/s3_test_server.sh env)
source tests/integration/s3cmd_config.sh
export AWS_ACCESS_KEY_ID="$CORVANTIS_TEST_S3_KEY" AWS_SECRET_ACCESS_KEY="$CORVANTIS_TEST_S3_SECRET"
export AWS_DEFAULT_REGION=us-east-1 AWS_CONFIG_FILE=/dev/null AWS_SHARED_CREDENTIALS_FILE=/dev/null
endpoint="$CORVANTIS_TEST_S3_URL"
aws_cli() { /usr/bin/aws --endpoint-url "$endpoint" "$@"; }
export RCLONE_CONFIG_RGW_TYPE=s3 RCLONE_CONFIG_RGW_PROVIDER=Ceph \
  RCLONE_CONFIG_RGW_ACCESS_KEY_ID="$CORVANTIS_TEST_S3_KEY" \
  RCLONE_CONFIG_RGW_SECRET_ACCESS_KEY="$CORVANTIS_TEST_S3_SECRET" \
  RCLONE_CONFIG_RGW_ENDPOINT="$endpoint" RCLONE_CONFIG=/dev/null

bucket=corv-bench
s3 mb "s3://$bucket" >/dev/null

# count files under s3://$bucket/$prefix, six s3cmd processes at once.
upload() {
  local prefix="$1" count="$2" dir="$work/files" p
  rm -rf "$dir"
  for p in 0 1 2 3 4 5; do mkdir -p "$dir/$p"; done
  for i in $(seq 1 "$count"); do echo "$i" >"$dir/$((i % 6))/o$i"; done
  for p in 0 1 2 3 4 5; do s3 sync -q --no-preserve "$dir/$p/" "s3://$bucket/$prefix" & done
  wait
}

# Seconds a command takes (output discarded).
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

best() { printf '%s\n' "$@" | sort -g | head -n 1; }

report() { printf '%-34s %8.3f s\n' "$1" "$2"; }

echo "Uploading 5000 objects..."
upload list/ 5000
[ "$(s3 ls -r "s3://$bucket/list/" | wc -l)" = 5000 ] || { echo "upload incomplete" >&2; exit 1; }
[ "$("$driver" list "$bucket" list/ | wc -l)" = 5000 ] || { echo "driver lists wrong" >&2; exit 1; }

echo "== Listing 5000 objects (best of 3)"
times=(); for _ in 1 2 3; do times+=("$(seconds "$driver" list "$bucket" list/)"); done
report "corvantis ListObjects" "$(best "${times[@]}")"
times=(); for _ in 1 2 3; do times+=("$(seconds s3 ls -r "s3://$bucket/list/")"); done
report "s3cmd ls -r" "$(best "${times[@]}")"
if [ -x /usr/bin/aws ]; then
  times=()
  for _ in 1 2 3; do
    times+=("$(seconds aws_cli s3api list-objects-v2 --bucket "$bucket" --prefix list/)")
  done
  report "aws s3api list-objects-v2" "$(best "${times[@]}")"
fi
if command -v rclone >/dev/null; then
  times=(); for _ in 1 2 3; do times+=("$(seconds rclone ls "rgw:$bucket/list/")"); done
  report "rclone ls" "$(best "${times[@]}")"
fi

echo "== Deleting 1000 objects (best of 3)"
delete_round() {
  local name="$1"; shift
  local times=() round
  for round in 1 2 3; do
    upload "del-$round/" 1000
    times+=("$(seconds "$@" "del-$round/")")
    [ -z "$(s3 ls -r "s3://$bucket/del-$round/")" ] || echo "$name left objects behind" >&2
  done
  report "$name" "$(best "${times[@]}")"
}
delete_round "corvantis DeleteObjectMulti (20 thr)" "$driver" delete "$bucket"
s3_del() { s3 del -r -q "s3://$bucket/$1"; }
delete_round "s3cmd del -r" s3_del
if [ -x /usr/bin/aws ]; then
  aws_rm() { aws_cli s3 rm --recursive --only-show-errors "s3://$bucket/$1"; }
  delete_round "aws s3 rm --recursive" aws_rm
fi
