#!/usr/bin/env bash
# Starts and stops moto's S3 server for the tests: the Python package that
# imitates AWS, which many Python projects test against in place of S3,
# listening on loopback only, on a free port. moto is a Python module: the
# Python the build found runs it, whatever the build folder. Nothing is
# installed here; where that Python has no moto, the moto tests say that they
# were not run (status 77) and how to get it.
#
#   moto_server.sh start           start it (stopping a left-over one first)
#   moto_server.sh stop            stop it
#   moto_server.sh env             print the variables the tests read
#   moto_server.sh run -- CMD...   run CMD with those variables set
#
# Settings (environment):
#   CORVANTIS_TEST_MOTO_PYTHON  the Python that runs moto and the tests'
#                               boto3 checks (default: python3)
#   CORVANTIS_TEST_MOTO_STATE   file that remembers its port and process
#                               (default: one per user under TMPDIR)
#   CORVANTIS_TEST_TIME_FACTOR  a whole number that stretches the start's
#                               deadline on a slow or busy machine (default 1)
# The tests reach it with the CORVANTIS_TEST_S3_* variables the tests of the
# main test server read. moto takes any keys.
set -euo pipefail

# shellcheck source=scripts/local_server_steps.sh
source "$(dirname "$0")/local_server_steps.sh"

PYTHON="${CORVANTIS_TEST_MOTO_PYTHON:-python3}"
STATE="${CORVANTIS_TEST_MOTO_STATE:-${TMPDIR:-/tmp}/corvantis-moto-$(id -u).state}"
KEY="testing"
SECRET="testing"
NOT_RUN=77

log() { echo "moto_server: $*" >&2; }

# True when the Python has moto's server and boto3 (which moto's server
# brings along, and the tests' checks use).
moto_installed() {
  "$PYTHON" -c 'import moto.server, boto3' >/dev/null 2>&1
}

say_not_run() {
  log "moto's server is not installed for ${PYTHON}: the moto tests are not run" \
    "(pip install \"moto[server]\" with that Python installs it)"
}

print_env() {
  print_s3_env
  echo "CORVANTIS_TEST_MOTO_PYTHON=${PYTHON}"
}

# moto on port 0: the system picks a free port, and the server names it
# once it listens. It serves until it is told to stop: the signals are
# blocked before the server's threads start, so that sigwait receives them
# whichever thread they reach.
SERVE='import signal
signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM, signal.SIGINT})
import moto
from moto.server import ThreadedMotoServer
server = ThreadedMotoServer(ip_address="127.0.0.1", port=0, verbose=False)
server.start()
port = server.get_host_and_port()[1]
print("moto %s listening on 127.0.0.1:%d" % (moto.__version__, port), flush=True)
signal.sigwait({signal.SIGTERM, signal.SIGINT})
server.stop()'

stop_server() {
  [ -f "$STATE" ] || return 0
  local log_file
  log_file="$(state_value log)"
  stop_started_process "$(state_value pid)" "ThreadedMotoServer"
  if [[ "$log_file" =~ ^/.*/corvantis-moto\.[A-Za-z0-9]{6}$ ]] && [ -f "$log_file" ] &&
    [ -O "$log_file" ]; then
    rm -f "$log_file"
  fi
  rm -f "$STATE"
}

start_server() {
  stop_server
  if ! moto_installed; then
    say_not_run
    return "$NOT_RUN"
  fi
  local log_file pid
  log_file="$(mktemp "${TMPDIR:-/tmp}/corvantis-moto.XXXXXX")"
  "$PYTHON" -c "$SERVE" >"$log_file" 2>&1 </dev/null &
  pid=$!
  printf 'pid=%s\nlog=%s\n' "$pid" "$log_file" >"$STATE"
  wait_for_port "$pid" "$log_file" \
    's/^moto [^ ]* listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' moto 60 || return 1
  log "$(head -n 1 "$log_file") (${PYTHON})"
}

case "${1:-}" in
  start) start_server ;;
  stop) stop_server ;;
  env) print_env ;;
  run)
    shift
    [ "${1:-}" = "--" ] && shift
    if [ -z "$(state_value port)" ]; then
      if ! moto_installed; then
        say_not_run
        exit "$NOT_RUN"
      fi
      log "moto is not running"
      exit 1
    fi
    exec_with_env "$@"
    ;;
  *)
    echo "usage: $0 start|stop|env|run -- COMMAND..." >&2
    exit 2
    ;;
esac
