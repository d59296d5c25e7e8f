#!/usr/bin/env bash
# Sets up, builds and starts Corvantis at its prompt. Arguments go to the
# program. Set-up and build progress go to the error stream, so that the
# program's own output can still be redirected on its own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh >&2
exec build/corvantis "$@"
