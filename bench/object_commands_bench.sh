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

source bench/bench_common.sh
[ -x /usr/bin/aws ] || bench_install_optional awscli
bench_start_server 19960
bench_corvantis_home "$corvantis"
export NO_COLOR=1
corv() { "$corvantis" -exit "$@" </dev/null; }

bucket=corv-bench-objects
s3 mb "s3://$bucket" >/dev/null

report() { printf '%-44s %8.3f s\n' "$1" "$2"; }

echo "Uploading 5000 objects..."
bench_fill_bucket "$bucket" list/ 5000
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
  case "$tool" in
    corvantis) label="corvantis ls -s" ;;
    aws) label="aws s3 ls --recursive" ;;
    s3cmd) label="s3cmd ls -r" ;;
  esac
  report "$label" "$(bench_best_of 3 "ls_$tool")"
done

echo "== del of 1000 objects (best of 3)"
delete_round() {
  local label="$1"; shift
  local times=() round
  for round in 1 2 3; do
    bench_fill_bucket "$bucket" del/ 1000
    times+=("$(bench_seconds "$@")")
    s3 ls -r "s3://$bucket/del/" >"$work/left"
    [ ! -s "$work/left" ] || echo "$label left objects behind" >&2
  done
  report "$label" "$(bench_best "${times[@]}")"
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
