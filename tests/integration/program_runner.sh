# shellcheck shell=bash
# Sourced by the shell tests that run the program against the test S3 server:
# step(), fail(), run() and use_test_server(), and $time_factor. Needs $work
# (the program's output goes to $work/out), $corvantis and the
# CORVANTIS_TEST_S3_* variables.

# Deadlines only keep a broken run from hanging (every wait is for a
# condition); CORVANTIS_TEST_TIME_FACTOR, a whole number set by CTest from the
# build's setting, stretches them on a slow or busy machine.
time_factor="${CORVANTIS_TEST_TIME_FACTOR:-1}"
[[ "$time_factor" =~ ^[1-9][0-9]*$ ]] || time_factor=1

# Prints the step the test is at, with the time: a run stopped by its
# time-out shows where it stood.
step() { printf '[%(%H:%M:%S)T] %s\n' -1 "$*"; }

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# Runs the program with the command lines given: output in $work/out, exit
# status in $status, standard input empty.
run() {
  status=0
  "$corvantis" -exit "$@" >"$work/out" 2>&1 </dev/null || status=$?
}

# Saves the owner's keys and the server's address in the program's settings;
# setopt flags given are added to the server's.
use_test_server() {
  local settings="setopt -endpoint:${CORVANTIS_TEST_S3_ENDPOINT} -protocol:http -usepathstyle:on"
  settings+=" -proxyserver:direct"
  [ $# -eq 0 ] || settings+=" $*"
  run "saveauth ${CORVANTIS_TEST_S3_KEY} ${CORVANTIS_TEST_S3_SECRET}" "$settings"
  [ "$status" = 0 ] || fail "setup: $(cat "$work/out")"
}
