# shellcheck shell=bash
# Sourced by the scripts that start a local S3 server for the tests on a
# free loopback port (s3rver_server.sh, moto_server.sh): the steps they
# share. They set STATE (the file that remembers the server's process and
# port), KEY and SECRET, and define log(), print_env() and stop_server()
# first.

# The start's deadline in seconds: BASE times CORVANTIS_TEST_TIME_FACTOR (a
# whole number that stretches it on a slow or busy machine, 1 by default).
start_timeout() {
  local factor="${CORVANTIS_TEST_TIME_FACTOR:-1}"
  [[ "$factor" =~ ^[1-9][0-9]*$ ]] || factor=1
  echo $(($1 * factor))
}

# A value the state file remembers, or nothing.
state_value() {
  [ -f "$STATE" ] || return 0
  sed -n "s/^$1=//p" "$STATE" | head -n 1
}

# Waits until the server started as PID names its port in its output, which
# the sed expression reads, and adds the port to the state file. When it
# ends first or the start's deadline passes, its output is shown, it is
# stopped, and the result is false:
#   wait_for_port PID OUTPUT_FILE SED_EXPRESSION NAME BASE_SECONDS
wait_for_port() {
  local pid="$1" output="$2" expression="$3" name="$4" port=""
  local deadline=$((SECONDS + $(start_timeout "$5")))
  until [ -n "$port" ]; do
    port="$(sed -n "$expression" "$output")"
    [ -n "$port" ] && break
    if ! kill -0 "$pid" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
      log "$name did not start; its output:"
      cat "$output" >&2 || true
      stop_server
      return 1
    fi
    sleep 0.1
  done
  printf 'port=%s\n' "$port" >>"$STATE"
}

# Stops the process PID, only when its command line holds the text (the
# process started here, not another that took its number), waiting for it
# up to 10 s before it is killed:
#   stop_started_process PID TEXT
stop_started_process() {
  local pid="$1"
  [[ "$pid" =~ ^[0-9]+$ ]] || return 0
  tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "$2" || return 0
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
}

# The variables by which the tests reach the server: its address and the
# keys KEY and SECRET.
print_s3_env() {
  local port
  port="$(state_value port)"
  echo "CORVANTIS_TEST_S3_ENDPOINT=127.0.0.1:${port}"
  echo "CORVANTIS_TEST_S3_URL=http://127.0.0.1:${port}"
  echo "CORVANTIS_TEST_S3_KEY=${KEY}"
  echo "CORVANTIS_TEST_S3_SECRET=${SECRET}"
}

# Runs the command with the variables print_env names set.
exec_with_env() {
  while IFS= read -r line; do export "${line?}"; done < <(print_env)
  exec "$@"
}
