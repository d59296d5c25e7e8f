#!/usr/bin/env bash
# The CPU cost of small uploads, on the test server (Ceph RGW, started here):
# 1000 distinct files of 4 KiB put with -t:32, next to curl sending the same
# 1000 signed PUTs (one process, 32 at once, Signature V4), rclone copy
# --transfers 32, aws s3 cp --recursive and s3cmd put -r (each when it is
# installed). Median CPU time (user + system) and peak memory of interleaved
# runs, each into a fresh prefix; the goal is put within 1.6 times curl's
# CPU. put also runs with its output on a pseudo-terminal (colours and line
# by line, as a user sees it). A second program (an earlier build) can be
# measured beside the first; with strace installed, the system calls per
# file of one run of each program are counted too. BENCH_CLIENTS names the
# other clients to measure beside curl (default "rclone aws s3cmd"; empty
# for none).
#   bench/small_put_cpu_bench.sh [BUILD_FOLDER] [OTHER_PROGRAM]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
corvantis="$(realpath "$build/corvantis")"
[ -x "$corvantis" ] || { echo "build $build/corvantis first" >&2; exit 1; }
other="${2:+$(realpath "$2")}"
rounds="${BENCH_ROUNDS:-5}"
files=1000
clients=" ${BENCH_CLIENTS-rclone aws s3cmd} "
wanted() { [[ "$clients" == *" $1 "* ]]; }

source bench/bench_common.sh
if wanted rclone; then bench_install_optional rclone; fi
bench_start_server 19940
bench_rclone_remote
bench_corvantis_home "$corvantis"

bucket=corv-small-put
s3api PUT "/$bucket" >/dev/null
mkdir -p "$work/small"
head -c $((files * 4096)) /dev/urandom | (cd "$work/small" && split -b 4096 -a 3 -d - f)

# Every run uploads into a prefix of its own: the labelled commands below
# take their prefix from a counter file, through a small wrapper.
cat >"$work/fresh" <<'SH'
#!/usr/bin/env bash
# Replaces {} in the arguments by a new prefix, then runs them.
counter="$(dirname "$0")/counter"
n=$(($(cat "$counter" 2>/dev/null || echo 0) + 1))
echo "$n" >"$counter"
exec "${@//\{\}/r$n}"
SH
chmod +x "$work/fresh"

# curl: the 1000 PUTs in one configuration file, the prefix filled in by
# the wrapper through a copy of the file.
{
  for f in "$work"/small/*; do
    printf 'url = "%s/%s/{}/%s"\nupload-file = "%s"\noutput = "/dev/null"\n' \
      "$CORVANTIS_TEST_S3_URL" "$bucket" "$(basename "$f")" "$f"
  done
} >"$work/curl.template"
cat >"$work/curl_put" <<SH
#!/usr/bin/env bash
sed "s|{}|\$1|" "$work/curl.template" >"$work/curl.config"
exec curl -sS -Z --parallel-max 32 --fail --aws-sigv4 "aws:amz:us-east-1:s3" \\
  --user "$CORVANTIS_TEST_S3_KEY:$CORVANTIS_TEST_S3_SECRET" \\
  -H "x-amz-content-sha256: UNSIGNED-PAYLOAD" -K "$work/curl.config"
SH
chmod +x "$work/curl_put"

labels=()
add_program() {
  local name="$1" program="$2"
  bench_command "$name" "$work/fresh" "$program" -exit \
    "put $work/small/ $bucket/{}/ -t:32"
  labels+=("$name")
}
add_program corvantis "$corvantis"
[ -n "$other" ] && add_program other "$other"
bench_command curl "$work/fresh" "$work/curl_put" "{}"
labels+=(curl)
if wanted rclone && command -v rclone >/dev/null; then
  bench_command rclone "$work/fresh" rclone copy --transfers 32 --s3-no-check-bucket \
    "$work/small" "rgw:$bucket/{}"
  labels+=(rclone)
fi
aws_program=/usr/bin/aws
[ -x "$aws_program" ] || aws_program="$(command -v aws || true)"
if wanted aws && [ -n "$aws_program" ]; then
  bench_command aws "$work/fresh" "$aws_program" --endpoint-url "$CORVANTIS_TEST_S3_URL" s3 cp \
    --recursive --quiet "$work/small" "s3://$bucket/{}/"
  labels+=(aws)
fi
if wanted s3cmd; then
  bench_command s3cmd "$work/fresh" s3cmd -c "$work/s3cfg" put -r -q "$work/small/" \
    "s3://$bucket/{}/"
  labels+=(s3cmd)
fi

# Checks that one run of a command stored every file.
check_upload() {
  local label="$1"
  local -n command_array="bench_cmd_$label"
  bench_cpu_rss "${command_array[@]}" >/dev/null
  local prefix="r$(cat "$work/counter")" stored
  # (curl signs the query as written: its names in order, the slash escaped)
  stored="$(s3api GET "/$bucket?max-keys=$files&prefix=$prefix%2F" | grep -o '<Key>' | wc -l)"
  [ "$stored" = "$files" ] || { echo "$label did not upload all $files files" >&2; exit 1; }
}
for label in "${labels[@]}"; do check_upload "$label"; done

echo "== CPU of $files uploads of 4 KiB on 32 connections (median of $rounds interleaved runs)"
bench_interleaved "$rounds" "$work/figures" "${labels[@]}"
report() {
  printf '%-40s %7.3f s CPU  %6.1f MiB peak' "$2" "$(bench_figure "$work/figures" "$1" 2)" \
    "$(bench_figure "$work/figures" "$1" 3)"
  if [ "$1" != curl ]; then
    printf '  (%.2fx curl)' "$(echo "$(bench_figure "$work/figures" "$1" 2) / \
      $(bench_figure "$work/figures" curl 2)" | bc -l)"
  fi
  printf '\n'
}
report corvantis "corvantis put -t:32"
[ -n "$other" ] && report other "other put -t:32"
report curl "curl -Z --parallel-max 32"
for label in rclone aws s3cmd; do
  case " ${labels[*]} " in *" $label "*) report "$label" "$label" ;; esac
done

tty_labels=(corvantis)
[ -n "$other" ] && tty_labels+=(other)
echo "== The same put with its output on a pseudo-terminal"
BENCH_ON_TTY=1 bench_interleaved "$rounds" "$work/tty" "${tty_labels[@]}"
for label in "${tty_labels[@]}"; do
  printf '%-40s %7.3f s CPU\n' "$label put -t:32 on a terminal" \
    "$(bench_figure "$work/tty" "$label" 2)"
done

if command -v strace >/dev/null; then
  echo "== System calls per file of one run (strace -f -c)"
  for label in "${tty_labels[@]}"; do
    declare -n command_array="bench_cmd_$label"
    strace -f -c -o "$work/strace.$label" "${command_array[@]}" </dev/null >/dev/null 2>&1 || true
    unset -n command_array
    awk -v files="$files" -v label="$label" '
      $NF ~ /^(clone|clone3|rt_sigaction|write|ioctl)$/ { calls[$NF] = $4 }
      END {
        printf "%-10s", label
        split("clone3 clone rt_sigaction write ioctl", names, " ")
        for (i = 1; i <= 5; i++) printf "  %s %.2f", names[i], calls[names[i]] / files
        printf "\n"
      }' "$work/strace.$label"
  done
fi
