#!/usr/bin/env bash
# Sets up, builds and starts Corvantis at its prompt. Arguments go to the
# program. Set-up and build progress go to the error stream, so that the
# program's own output can still be redirected on its own.
# The status is the program's (0 or 1); when the set-up or the build fails,
# the program is not started and the status is that step's own, after a line
# that says so.
set -euo pipefail
cd "$(dirname "$0")/.."

run_step() {
  local status=0
  "$@" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "run.sh: '$*' failed with status $status: Corvantis was not started." >&2
    exit "$status"
  fi
}

run_step bash scripts/setup.sh
run_step bash scripts/build.sh >&2
exec build/corvantis "$@"
