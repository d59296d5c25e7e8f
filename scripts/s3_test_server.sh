#!/usr/bin/env bash
# Starts and stops a throwaway S3 server for the tests: a one-node Ceph
# cluster (monitor, memory-backed OSD, RADOS Gateway) in a temporary folder,
# listening on loopback only. A second gateway on the same cluster encrypts
# every object it stores with a key made at the start (as sites that set
# "rgw crypt default encryption key" run it): this Ceph release refuses every
# copy of such an object (501 NotImplemented).
#
#   s3_test_server.sh start          start it (stopping a left-over one first)
#   s3_test_server.sh stop           kill its daemons and remove its folder
#   s3_test_server.sh env            print the variables the tests read
#   s3_test_server.sh run -- CMD...  run CMD with those variables set
#
# Settings (environment):
#   CORVANTIS_TEST_S3_PORT      first S3 port to try on 127.0.0.1 (default
#                               18480); when it or the monitor's port (S3 port
#                               + 10) is taken, the next pair 20 higher is tried;
#                               the encrypting gateway takes the first free port
#                               after the S3 port
#   CORVANTIS_TEST_S3_STATE     file that remembers the server's folder and port
#                               (default: one per user under TMPDIR)
#   CORVANTIS_TEST_TIME_FACTOR  a whole number that stretches the start's
#                               deadlines on a slow or busy machine (default 1)
# The keys are test-only values that mean nothing outside this server.
set -euo pipefail

PORT="${CORVANTIS_TEST_S3_PORT:-18480}"
STATE="${CORVANTIS_TEST_S3_STATE:-${TMPDIR:-/tmp}/corvantis-s3-test-$(id -u).state}"
# A loaded machine (a parallel build, other test suites) can take minutes;
# CORVANTIS_TEST_TIME_FACTOR (a whole number) stretches the wait further.
time_factor="${CORVANTIS_TEST_TIME_FACTOR:-1}"
[[ "$time_factor" =~ ^[1-9][0-9]*$ ]] || time_factor=1
START_TIMEOUT=$((75 * time_factor))
PORT_TRIES=100

OWNER_KEY="CORVTESTOWNERKEY0001"
OWNER_SECRET="corvantis-test-owner-secret-0001-not-real"
OTHER_KEY="CORVTESTOTHERKEY0002"
OTHER_SECRET="corvantis-test-other-secret-0002-not-real"
# The owner's user on the gateway's Swift API (for objects that only that API
# makes, such as Swift large objects).
SWIFT_USER="corvantis-owner:swift"
SWIFT_KEY="corvantis-test-swift-key-0003-not-real"

# Folder and port of the running server, from the state file.
state_value() {
  [ -f "$STATE" ] || return 0
  sed -n "s/^$1=//p" "$STATE" | head -n 1
}

print_env() {
  local running
  running="$(state_value port)"
  [ -n "$running" ] && PORT="$running"
  echo "CORVANTIS_TEST_S3_ENDPOINT=127.0.0.1:${PORT}"
  echo "CORVANTIS_TEST_S3_URL=http://127.0.0.1:${PORT}"
  # The same server by host name, for virtual-host addressing (BUCKET.localhost).
  echo "CORVANTIS_TEST_S3_VHOST_ENDPOINT=localhost:${PORT}"
  echo "CORVANTIS_TEST_S3_KEY=${OWNER_KEY}"
  echo "CORVANTIS_TEST_S3_SECRET=${OWNER_SECRET}"
  echo "CORVANTIS_TEST_S3_KEY2=${OTHER_KEY}"
  echo "CORVANTIS_TEST_S3_SECRET2=${OTHER_SECRET}"
  echo "CORVANTIS_TEST_SWIFT_USER=${SWIFT_USER}"
  echo "CORVANTIS_TEST_SWIFT_KEY=${SWIFT_KEY}"
  print_encrypting_env
}

log() { echo "s3_test_server: $*" >&2; }

# Kills the daemons whose pid files lie in folder $1, waits for them, removes it.
stop_in() {
  local dir="$1" pidfile pid
  [ -d "$dir" ] || return 0
  for pidfile in "$dir"/run/*.pid; do
    [ -f "$pidfile" ] || continue
    pid="$(cat "$pidfile" 2>/dev/null || true)"
    case "$pid" in '' | *[!0-9]*) continue ;; esac
    kill "$pid" 2>/dev/null || true
  done
  for pidfile in "$dir"/run/*.pid; do
    [ -f "$pidfile" ] || continue
    pid="$(cat "$pidfile" 2>/dev/null || true)"
    case "$pid" in '' | *[!0-9]*) continue ;; esac
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
  done
  rm -rf "$dir"
}

# True for a folder this script made: mktemp's name for it, and a real folder
# of this user's. A state file that names anything else (a shared folder, a
# link, nothing at all) never gets it removed.
made_here() {
  [[ "$1" =~ ^/.*/corvantis-s3\.[A-Za-z0-9]{6}$ ]] && [ -d "$1" ] && [ ! -L "$1" ] && [ -O "$1" ]
}

stop_server() {
  [ -f "$STATE" ] || return 0
  local dir
  dir="$(state_value dir)"
  if made_here "$dir"; then stop_in "$dir"; fi
  rm -f "$STATE"
}

port_answers() {
  curl -s -o /dev/null --max-time 2 "http://127.0.0.1:${PORT}/"
}

# True when something accepts connections on the loopback port.
port_taken() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# Picks the first free pair of S3 and monitor ports from PORT on, so that
# several checkouts can run their tests on one machine at the same time.
choose_ports() {
  local try
  for try in $(seq 1 "$PORT_TRIES"); do
    if ! port_taken "$PORT" && ! port_taken $((PORT + 10)); then
      MON_PORT=$((PORT + 10))
      return 0
    fi
    PORT=$((PORT + 20))
  done
  log "no free pair of ports found"
  return 1
}

write_config() {
  local dir="$1" fsid="$2"
  cat >"$dir/ceph.conf" <<EOF
[global]
fsid = $fsid
mon host = [v1:127.0.0.1:${MON_PORT}]
mon initial members = a
auth cluster required = none
auth service required = none
auth client required = none
run dir = $dir/run
admin socket = $dir/run/\$name.asok
pid file = $dir/run/\$name.pid
log file = $dir/log/\$name.log
osd pool default size = 1
osd pool default min size = 1
mon allow pool size one = true
mon warn on pool no redundancy = false
osd objectstore = memstore
memstore device bytes = 4294967296
osd crush chooseleaf type = 0
ms bind ipv4 = true
ms bind ipv6 = false
mon data avail warn = 1
mon data avail crit = 0

[mon.a]
mon data = $dir/mon
public addr = 127.0.0.1

[osd.0]
osd data = $dir/osd0
public addr = 127.0.0.1
cluster addr = 127.0.0.1

[client.rgw.a]
rgw frontends = beast endpoint=127.0.0.1:${PORT}
rgw data = $dir/rgw
rgw dns name = localhost
EOF
}

# --- The encrypting gateway (client.rgw.b) ---------------------------------
# A second gateway of the same cluster (the same users and pools) that
# encrypts every object it stores with a key made for this start alone. It
# starts once the first gateway answers, which has made the zone and its
# pools by then: the two never race to make them.

print_encrypting_env() {
  local port
  port="$(state_value encport)"
  [ -n "$port" ] || return 0
  echo "CORVANTIS_TEST_S3_ENCRYPTING_ENDPOINT=127.0.0.1:${port}"
}

# The first free port after the S3 port (below the monitor's), remembered in
# the state file.
choose_encrypting_port() {
  local try
  for try in $(seq $((PORT + 1)) $((MON_PORT - 1))); do
    if ! port_taken "$try"; then
      ENC_PORT="$try"
      printf 'encport=%s\n' "$ENC_PORT" >>"$STATE"
      return 0
    fi
  done
  log "no free port for the encrypting gateway"
  return 1
}

write_encrypting_config() {
  local dir="$1" key
  key="$(head -c 32 /dev/urandom | base64)"
  mkdir -p "$dir/rgw-b"
  cat >>"$dir/ceph.conf" <<EOF

[client.rgw.b]
rgw frontends = beast endpoint=127.0.0.1:${ENC_PORT}
rgw data = $dir/rgw-b
rgw dns name = localhost
rgw crypt default encryption key = $key
rgw crypt require ssl = false
EOF
}

# Starts it and waits until it answers; false, with its log shown, when it
# does not.
start_encrypting_gateway() {
  local dir="$1" waited=0
  choose_encrypting_port
  write_encrypting_config "$dir"
  if ! radosgw -c "$dir/ceph.conf" -n client.rgw.b >>"$dir/log/start.log" 2>&1; then
    log "the encrypting gateway did not start"
    tail -n 20 "$dir/log/start.log" >&2 || true
    return 1
  fi
  until curl -s -o /dev/null --max-time 2 "http://127.0.0.1:${ENC_PORT}/"; do
    if [ "$waited" -ge $((START_TIMEOUT * 2)) ]; then
      log "no answer from the encrypting gateway on port ${ENC_PORT} after ${START_TIMEOUT} s"
      tail -n 20 "$dir/log/client.rgw.b.log" >&2 || true
      return 1
    fi
    sleep 0.5
    waited=$((waited + 1))
  done
}

create_user() {
  local conf="$1" uid="$2" name="$3" key="$4" secret="$5"
  radosgw-admin -c "$conf" user create --uid="$uid" --display-name="$name" \
    --access-key="$key" --secret-key="$secret" >/dev/null
}

start_attempt() {
  stop_server
  choose_ports
  local dir fsid conf
  dir="$(mktemp -d "${TMPDIR:-/tmp}/corvantis-s3.XXXXXX")"
  printf 'dir=%s\nport=%s\n' "$dir" "$PORT" >"$STATE"
  mkdir -p "$dir/run" "$dir/log" "$dir/mon" "$dir/osd0" "$dir/rgw"
  fsid="$(cat /proc/sys/kernel/random/uuid)"
  conf="$dir/ceph.conf"
  write_config "$dir" "$fsid"

  if ! (
    set -e
    exec >"$dir/log/start.log" 2>&1
    monmaptool -c "$conf" --create --addv a "[v1:127.0.0.1:${MON_PORT}]" --fsid "$fsid" "$dir/monmap"
    ceph-mon -c "$conf" --mkfs -i a --monmap "$dir/monmap"
    ceph-mon -c "$conf" -i a
    # Every later command must reach this cluster's monitor, never another's.
    [ "$(ceph -c "$conf" --connect-timeout $((20 * time_factor)) fsid)" = "$fsid" ]
    # The storage daemon is registered under one id, made with the same id,
    # and placed in the map before it starts, so that its own start-up
    # requests never race ours.
    osd_uuid="$(cat /proc/sys/kernel/random/uuid)"
    ceph -c "$conf" osd create "$osd_uuid"
    ceph-osd -c "$conf" -i 0 --mkfs --osd-uuid "$osd_uuid"
    ceph -c "$conf" osd crush add-bucket localhost host
    ceph -c "$conf" osd crush move localhost root=default
    ceph -c "$conf" osd crush add osd.0 1.0 host=localhost
    ceph-osd -c "$conf" -i 0
    radosgw -c "$conf" -n client.rgw.a
  ); then
    log "cluster start failed; see below"
    cat "$dir/log/start.log" >&2 || true
    stop_server
    return 1
  fi

  local waited=0
  until port_answers; do
    if grep -qs "wrong fsid" "$dir/log/osd.0.log"; then
      log "the storage daemon was refused by the monitor"
      stop_server
      return 1
    fi
    if [ "$waited" -ge $((START_TIMEOUT * 2)) ]; then
      log "no answer on port ${PORT} after ${START_TIMEOUT} s"
      tail -n 20 "$dir"/log/*.log >&2 || true
      stop_server
      return 1
    fi
    sleep 0.5
    waited=$((waited + 1))
  done

  create_user "$conf" corvantis-owner "Corvantis Test Owner" "$OWNER_KEY" "$OWNER_SECRET"
  create_user "$conf" corvantis-other "Corvantis Test Other" "$OTHER_KEY" "$OTHER_SECRET"
  radosgw-admin -c "$conf" subuser create --uid=corvantis-owner --subuser="$SWIFT_USER" \
    --access=full --key-type=swift --secret="$SWIFT_KEY" >/dev/null
  if ! start_encrypting_gateway "$dir"; then
    stop_server
    return 1
  fi
  log "S3 server ready on http://127.0.0.1:${PORT} (folder $dir)"
  log "encrypting S3 server ready on http://127.0.0.1:${ENC_PORT}"
}

# A start that fails on a busy machine is tried again from scratch.
start_server() {
  local attempt
  for attempt in 1 2 3; do
    if start_attempt; then return 0; fi
    log "start attempt ${attempt} failed"
  done
  return 1
}

case "${1:-}" in
  start) start_server ;;
  stop) stop_server ;;
  env) print_env ;;
  run)
    shift
    [ "${1:-}" = "--" ] && shift
    while IFS= read -r line; do export "${line?}"; done < <(print_env)
    exec "$@"
    ;;
  *)
    echo "usage: $0 start|stop|env|run -- COMMAND..." >&2
    exit 2
    ;;
esac
