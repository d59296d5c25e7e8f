#!/usr/bin/env bash
# Whole commands on the test server (Ceph RGW, started here), best of 3:
# ls -s of 5000 objects next to `aws s3 ls --recursive` and `s3cmd ls -r`,
# and del -s -noconfirm of 1000 objects (its default worker threads and one
# thread) next to `aws s3 rm --recursive` and `s3cmd del -r`. awscli is
# installed from Debian's package when missing.
#   bench/object_commands_bench.sh [BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
corvantis="$(realpath "$build/corvantis")"
[ -x "$corvantis" ] || { echo "build $corvantis first" >&2; exit 1; }

if [ ! -x /usr/bin/aws ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends awscli \
    >/dev/null 2>&1 || echo "awscli could not be installed; left out" >&2
fi

work="$(mktemp -d)"
export CORVANTIS_TEST_S3_STATE="$work/server.state"
export CORVANTIS_TEST_S3_PORT="${CORVANTIS_TEST_S3_PORT:-19960}"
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
aws_cli() { /usr/bin/aws --endpoint-url "$CORVANTIS_TEST_S3_URL" "$@"; }
export CORVANTIS_HOME="$work/home" NO_COLOR=1
mkdir -p -m 700 "$CORVANTIS_HOME"
corv() { "$corvantis" -exit "$@" </dev/null; }
corv "saveauth $CORVANTIS_TEST_S3_KEY $CORVANTIS_TEST_S3_SECRET" \
  "setopt -endpoint:$CORVANTIS_TEST_S3_ENDPOINT -protocol:http -usepathstyle:on -proxyserver:direct" \
  >/dev/null

bucket=corv-bench-objects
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
report() { printf '%-44s %8.3f s\n' "$1" "$2"; }

echo "Uploading 5000 objects..."
upload list/ 5000
s3 ls -r "s3://$bucket/list/" >"$work/listed"
[ "$(wc -l <"$work/listed")" = 5000 ] || { echo "upload incomplete" >&2; exit 1; }
corv "ls $bucket/list/ -s -sum" >"$work/out"
grep -q "^5000 Files " "$work/out" || { echo "ls lists wrong: $(cat "$work/out")" >&2; exit 1; }

echo "== ls -s of 5000 objects (best of 3)"
ls_corvantis() { corv "ls $bucket/list/ -s"; }
ls_aws() { aws_cli s3 ls --recursive "s3://$bucket/list/"; }
ls_s3cmd() { s3 ls -r "s3://$bucket/list/"; }
for tool in corvantis aws s3cmd; do
  [ "$tool" = aws ] && [ ! -x /usr/bin/aws ] && continue
  times=(); for _ in 1 2 3; do times+=("$(seconds "ls_$tool")"); done
  case "$tool" in
    corvantis) label="corvantis ls -s" ;;
    aws) label="aws s3 ls --recursive" ;;
    s3cmd) label="s3cmd ls -r" ;;
  esac
  report "$label" "$(best "${times[@]}")"
done

echo "== del of 1000 objects (best of 3)"
delete_round() {
  local label="$1"; shift
  local times=() round
  for round in 1 2 3; do
    upload "del/" 1000
    times+=("$(seconds "$@")")
    s3 ls -r "s3://$bucket/del/" >"$work/left"
    [ ! -s "$work/left" ] || echo "$label left objects behind" >&2
  done
  report "$label" "$(best "${times[@]}")"
}
threads="$(corv "showopt -qmaxthreads" | grep -o '(-qmaxthreads) : [0-9]*' | grep -o '[0-9]*$')"
delete_round "corvantis del -s -noconfirm ($threads threads)" \
  corv "del $bucket/del/* -s -noconfirm -minoutput"
corv "setopt -qmaxthreads:1" >/dev/null
delete_round "corvantis del -s -noconfirm (1 thread)" \
  corv "del $bucket/del/* -s -noconfirm -minoutput"
corv "setopt -qmaxthreads:$threads" >/dev/null
if [ -x /usr/bin/aws ]; then
  delete_round "aws s3 rm --recursive" \
    aws_cli s3 rm --recursive --only-show-errors "s3://$bucket/del/"
fi
delete_round "s3cmd del -r" s3 del -r -q "s3://$bucket/del/"
