#!/usr/bin/env bash
# Sets up, builds and starts Corvantis at its prompt. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh >/dev/null
exec build/corvantis "$@"
