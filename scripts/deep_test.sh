#!/usr/bin/env bash
# The deep check a release is made with, slower than scripts/test.sh:
#  1. the whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer
#     (build-sanitize/, CMake option CORVANTIS_SANITIZE) and run;
#  2. every fuzz target built with clang and libFuzzer (build-fuzz/) and run
#     for a set time, starting from its seed corpus in fuzz/corpus/NAME/.
#
#   bash scripts/deep_test.sh [SECONDS_PER_TARGET]     (default 60)
#
# CORVANTIS_DEEP_JOBS sets the number of build and test jobs (default: all
# cores). The inputs each target finds grow in build-fuzz/corpus/NAME/; an
# input that breaks a target is kept in build-fuzz/artifacts/ and named at the
# end: once fixed, copy it into fuzz/corpus/NAME/ so that the normal test
# command replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."

FUZZ_SECONDS="${1:-60}"
JOBS="${CORVANTIS_DEEP_JOBS:-$(nproc)}"
if ! [[ "$FUZZ_SECONDS" =~ ^[0-9]+$ ]] || [ "$FUZZ_SECONDS" -eq 0 ]; then
  echo "usage: $0 [SECONDS_PER_TARGET]" >&2
  exit 2
fi

# clang and its libFuzzer runtime are needed by this script only.
bash scripts/setup.sh test clang libclang-rt-dev

# A finding stops the program with a report; a crash report of the program
# itself is not waited for.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_stack_use_after_return=1:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export CORVANTIS_CRASH_WAIT_MS=0

echo "== deep_test: suite with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANTIS_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$JOBS"
suite_status=0
(cd build-sanitize && ctest --output-on-failure -j"$JOBS" --timeout 900) || suite_status=$?

echo "== deep_test: fuzz targets, ${FUZZ_SECONDS} s each"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVANTIS_SANITIZE=ON -DCORVANTIS_FUZZ=ON >/dev/null
targets=()
for folder in fuzz/corpus/*/; do targets+=("$(basename "$folder")"); done
cmake --build build-fuzz -j"$JOBS" --target "${targets[@]/#/fuzz_}"
mkdir -p build-fuzz/artifacts
failed_targets=()
for name in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$name"
  echo "-- fuzz_$name"
  if ! "build-fuzz/fuzz/fuzz_$name" -max_total_time="$FUZZ_SECONDS" -timeout=30 \
      -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/artifacts/$name-" \
      "build-fuzz/corpus/$name" "fuzz/corpus/$name" 2>"build-fuzz/fuzz_$name.log"; then
    failed_targets+=("$name")
    tail -n 60 "build-fuzz/fuzz_$name.log"
  fi
  grep -E "^stat::number_of_executed_units|^stat::new_units_added" "build-fuzz/fuzz_$name.log" |
    sed "s/^/   /" || true
done

echo "== deep_test: results"
if [ "$suite_status" -eq 0 ]; then
  echo "sanitizer suite: passed"
else
  echo "sanitizer suite: FAILED (ctest status $suite_status)"
fi
if [ ${#failed_targets[@]} -eq 0 ]; then
  echo "fuzz targets: ${#targets[@]} passed, 0 failed"
else
  echo "fuzz targets: FAILED: ${failed_targets[*]} (inputs in build-fuzz/artifacts/)"
fi
[ "$suite_status" -eq 0 ] && [ ${#failed_targets[@]} -eq 0 ]
