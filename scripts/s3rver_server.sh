#!/usr/bin/env bash
# Installs, starts and stops s3rver for the tests: the npm package of a small
# S3 server that many projects develop and test against, listening on
# loopback only, on a free port, its objects in a temporary folder.
#
#   s3rver_server.sh install [FOLDER]  install s3rver into FOLDER (default:
#                                      test-servers/s3rver of the checkout)
#                                      with npm, at the versions
#                                      tests/integration/s3rver_package pins
#                                      (npm's cache there too); nothing to do
#                                      when they are there already
#   s3rver_server.sh start             start it (stopping a left-over one first)
#   s3rver_server.sh stop              stop it and remove its folder
#   s3rver_server.sh env               print the variables the tests read
#   s3rver_server.sh run -- CMD...     run CMD with those variables set
#
# Settings (environment):
#   CORVANTIS_TEST_S3RVER_HOME   the folder it was installed into (default:
#                                test-servers/s3rver of the checkout, which
#                                every build folder's tests use)
#   CORVANTIS_TEST_S3RVER_STATE  file that remembers its folder, port and
#                                process (default: one per user under TMPDIR)
#   CORVANTIS_TEST_TIME_FACTOR   a whole number that stretches the start's
#                                deadline on a slow or busy machine (default 1)
# The tests reach it with the CORVANTIS_TEST_S3_* variables the tests of the
# main test server read, and read the objects it stores in
# CORVANTIS_TEST_S3RVER_DATA. Its keys are its own fixed ones.
set -euo pipefail

# shellcheck source=scripts/local_server_steps.sh
source "$(dirname "$0")/local_server_steps.sh"

VERSION="3.7.1"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
# One installation for the checkout, outside every build folder, so that a
# build folder made later (build-sanitize/, say) finds it too.
DEFAULT_HOME="$ROOT/test-servers/s3rver"
HOME_FOLDER="${CORVANTIS_TEST_S3RVER_HOME:-$DEFAULT_HOME}"
STATE="${CORVANTIS_TEST_S3RVER_STATE:-${TMPDIR:-/tmp}/corvantis-s3rver-$(id -u).state}"
KEY="S3RVER"
SECRET="S3RVER"

log() { echo "s3rver_server: $*" >&2; }

# The package file and lock that pin s3rver and everything it needs.
PACKAGE_FOLDER="$ROOT/tests/integration/s3rver_package"

# True when the folder holds s3rver of this version, installed from this lock.
installed_in() {
  grep -qs "\"version\": \"${VERSION}\"" "$1/node_modules/s3rver/package.json" &&
    cmp -s "$PACKAGE_FOLDER/package-lock.json" "$1/package-lock.json"
}

install_s3rver() {
  local folder="$1"
  installed_in "$folder" && return 0
  if ! command -v npm >/dev/null; then
    log "npm is missing: scripts/setup.sh test installs it"
    return 1
  fi
  mkdir -p "$folder"
  cp "$PACKAGE_FOLDER/package.json" "$PACKAGE_FOLDER/package-lock.json" "$folder/"
  log "installing s3rver ${VERSION} into $folder"
  # npm ci installs exactly what the lock names, checked by its hashes.
  npm ci --prefix "$folder" --cache "$folder/npm-cache" --no-audit --no-fund \
    --no-update-notifier --loglevel=error >&2
  installed_in "$folder" || {
    log "npm did not install s3rver ${VERSION} into $folder"
    return 1
  }
}

print_env() {
  print_s3_env
  echo "CORVANTIS_TEST_S3RVER_DATA=$(state_value dir)/data"
}

# True for a folder this script made: mktemp's name for it, and a real folder
# of this user's. A state file that names anything else never gets it removed.
made_here() {
  [[ "$1" =~ ^/.*/corvantis-s3rver\.[A-Za-z0-9]{6}$ ]] && [ -d "$1" ] && [ ! -L "$1" ] && [ -O "$1" ]
}

stop_server() {
  [ -f "$STATE" ] || return 0
  local dir pid
  dir="$(state_value dir)"
  pid="$(state_value pid)"
  if made_here "$dir"; then stop_started_process "$pid" "-d $dir/data"; fi
  if made_here "$dir"; then rm -rf "$dir"; fi
  rm -f "$STATE"
}

start_server() {
  stop_server
  if [ -z "$HOME_FOLDER" ] || ! installed_in "$HOME_FOLDER"; then
    log "s3rver ${VERSION} is not installed in '${HOME_FOLDER}': scripts/setup.sh test installs it"
    return 1
  fi
  command -v node >/dev/null || {
    log "node is missing: scripts/setup.sh test installs it"
    return 1
  }
  local dir pid
  dir="$(mktemp -d "${TMPDIR:-/tmp}/corvantis-s3rver.XXXXXX")"
  mkdir -p "$dir/data"
  : >"$dir/s3rver.log"
  # Port 0: the system picks a free one, and s3rver names it when it listens.
  node "$HOME_FOLDER/node_modules/s3rver/bin/s3rver.js" -d "$dir/data" -a 127.0.0.1 -p 0 \
    >"$dir/s3rver.log" 2>&1 </dev/null &
  pid=$!
  printf 'dir=%s\npid=%s\n' "$dir" "$pid" >"$STATE"
  wait_for_port "$pid" "$dir/s3rver.log" \
    's/^S3rver listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' s3rver 60 || return 1
  log "s3rver ${VERSION} ready on http://127.0.0.1:$(state_value port) (folder $dir)"
}

case "${1:-}" in
  install)
    [ $# -le 2 ] || {
      echo "usage: $0 install [FOLDER]" >&2
      exit 2
    }
    install_s3rver "${2:-$DEFAULT_HOME}"
    ;;
  start) start_server ;;
  stop) stop_server ;;
  env) print_env ;;
  run)
    shift
    [ "${1:-}" = "--" ] && shift
    [ -n "$(state_value port)" ] || {
      log "s3rver is not running"
      exit 1
    }
    exec_with_env "$@"
    ;;
  *)
    echo "usage: $0 install [FOLDER]|start|stop|env|run -- COMMAND..." >&2
    exit 2
    ;;
esac
