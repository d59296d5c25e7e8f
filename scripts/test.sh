#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite: unit tests and the
# command-line cases against the real program (and the local S3 server).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
bash scripts/build.sh --tests
cd build
ctest --output-on-failure -j"$(nproc)" --timeout 900 --no-tests=error
