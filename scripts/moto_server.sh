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

PYTHON="${CORVANTIS_TEST_MOTO_PYTHON:-python3}"
STATE="${CORVANTIS_TEST_MOTO_STATE:-${TMPDIR:-/tmp}/corvantis-moto-$(id -u).state}"
time_factor="${CORVANTIS_TEST_TIME_FACTOR:-1}"
[[ "$time_factor" =~ ^[1-9][0-9]*$ ]] || time_factor=1
START_TIMEOUT=$((60 * time_factor))
KEY="testing"
SECRET="testing"
NOT_RUN=77

log() { echo "moto_server: $*" >&2; }

state_value() {
  [ -f "$STATE" ] || return 0
  sed -n "s/^$1=//p" "$STATE" | head -n 1
}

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
  local port
  port="$(state_value port)"
  echo "CORVANTIS_TEST_S3_ENDPOINT=127.0.0.1:${port}"
  echo "CORVANTIS_TEST_S3_URL=http://127.0.0.1:${port}"
  echo "CORVANTIS_TEST_S3_KEY=${KEY}"
  echo "CORVANTIS_TEST_S3_SECRET=${SECRET}"
  echo "CORVANTIS_TEST_MOTO_PYTHON=${PYTHON}"
}

# moto on port 0: the system picks a free port, and the server names it
# once it listens. It serves until it is told to stop.
SERVE='import signal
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
  local pid log_file
  pid="$(state_value pid)"
  log_file="$(state_value log)"
  # Only the process started here, as its command line shows it.
  if [[ "$pid" =~ ^[0-9]+$ ]] &&
    tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "ThreadedMotoServer"; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
  fi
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
  local log_file pid port=""
  log_file="$(mktemp "${TMPDIR:-/tmp}/corvantis-moto.XXXXXX")"
  # Signals blocked before the server's threads start, so that sigwait
  # receives them whichever thread they reach.
  "$PYTHON" -c "import signal; signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM, signal.SIGINT})
${SERVE}" >"$log_file" 2>&1 </dev/null &
  pid=$!
  printf 'pid=%s\nlog=%s\n' "$pid" "$log_file" >"$STATE"
  local deadline=$((SECONDS + START_TIMEOUT))
  until [ -n "$port" ]; do
    port="$(sed -n 's/^moto [^ ]* listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$log_file")"
    [ -n "$port" ] && break
    if ! kill -0 "$pid" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
      log "moto did not start; its output:"
      cat "$log_file" >&2 || true
      stop_server
      return 1
    fi
    sleep 0.1
  done
  printf 'port=%s\n' "$port" >>"$STATE"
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
    while IFS= read -r line; do export "${line?}"; done < <(print_env)
    exec "$@"
    ;;
  *)
    echo "usage: $0 start|stop|env|run -- COMMAND..." >&2
    exit 2
    ;;
esac
