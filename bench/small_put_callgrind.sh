#!/usr/bin/env bash
# The instructions small uploads cost, counted by callgrind on the test
# server (Ceph RGW, started here): one put of 1000 distinct files of 4 KiB
# with -t:32, and where the instructions went. Unlike CPU time the count
# hardly varies from run to run, so builds can be compared in one run each.
# The callgrind output stays in OUTPUT_FOLDER (default: a temporary folder,
# removed) for callgrind_annotate.
#   bench/small_put_callgrind.sh [BUILD_FOLDER] [OUTPUT_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
corvantis="$(realpath "$build/corvantis")"
[ -x "$corvantis" ] || { echo "build $build/corvantis first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 1; }
files=1000

source bench/bench_common.sh
bench_start_server 19970
bench_corvantis_home "$corvantis"
output="${2:-$work}"
mkdir -p "$output"
output="$(realpath "$output")"

bucket=corv-small-put-callgrind
s3api PUT "/$bucket" >/dev/null
mkdir -p "$work/small"
head -c $((files * 4096)) /dev/urandom | (cd "$work/small" && split -b 4096 -a 3 -d - f)

valgrind --tool=callgrind --callgrind-out-file="$output/callgrind.out" \
  "$corvantis" -exit "put $work/small/ $bucket/run/ -t:32" </dev/null >"$work/last" 2>&1 ||
  { tail -5 "$work/last" >&2; exit 1; }
# (curl signs the query as written: its names in order, the slash escaped)
stored="$(s3api GET "/$bucket?max-keys=$files&prefix=run%2F" | grep -o '<Key>' | wc -l)"
[ "$stored" = "$files" ] || { echo "put stored $stored of $files files" >&2; exit 1; }

# Exclusive counts per function, grouped (hashing is all of the crypto
# library, the request signature's HMACs and SHA-256 included); the digest
# of the bodies and the request signature are inclusive counts.
callgrind_annotate --threshold=100 --inclusive=no "$output/callgrind.out" >"$output/self.txt"
callgrind_annotate --threshold=100 --inclusive=yes "$output/callgrind.out" >"$output/inclusive.txt"
awk -v files="$files" '
  function figure(text) { gsub(",", "", text); return text + 0 }
  function share(name, n) {
    printf "%-28s %5.1f %%  %7d per file\n", name, 100 * n / total, n / files
  }
  FNR == 1 { inclusive = FILENAME ~ /inclusive/ }
  /PROGRAM TOTALS/ { total = figure($1); next }
  !/^ *[0-9,]+ \(/ { next }
  inclusive {
    if (!body && /:DigestFileRange\(/) body = figure($1)
    if (!signing && /:AWS::CalculateSignature\(/) signing = figure($1)
    next
  }
  { n = figure($1) }
  /:__memset_/ { memset += n; next }
  /libcrypto\.so/ { hashing += n; next }
  /libcurl\.so/ { curl += n; next }
  /malloc\/malloc\.c:|malloc\/arena\.c:|:operator (new|delete)/ { alloc += n; next }
  END {
    printf "instructions per file: %d (%d in all for %d files)\n", total / files, total, files
    share("memset", memset)
    share("hashing (crypto library)", hashing)
    share("curl library", curl)
    share("malloc/free", alloc)
    share("body digests (inclusive)", body)
    share("request signature (incl.)", signing)
  }' "$output/self.txt" "$output/inclusive.txt"
