#!/usr/bin/env bash
# Configures and builds Corvantis into build/, showing CMake's progress.
#   build.sh           the program and its manual (build/corvantis and
#                      build/corvantis.html); the tests are configured too
#                      when GoogleTest is installed
#   build.sh --tests   the program, every test program and every benchmark
#                      program (GoogleTest and Google Benchmark needed); the
#                      benchmarks are only compiled, running them is manual
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  "") tests=AUTO bench=OFF target=(--target corvantis) ;;
  --tests) tests=ON bench=ON target=() ;;
  *)
    echo "usage: $0 [--tests]" >&2
    exit 2
    ;;
esac
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANTIS_TESTS="$tests" \
  -DCORVANTIS_BENCH="$bench" >/dev/null
cmake --build build -j"$(nproc)" "${target[@]}"
