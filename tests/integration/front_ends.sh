# shellcheck shell=bash
# Sourced by the tests that reach the test S3 server through a real front end,
# as self-hosted services are often published:
#   caddy   Caddy serving HTTPS with a certificate made here (openssl), its
#           defaults otherwise: every reply carries Alt-Svc (HTTP/3), and
#           every header name is written as Go writes it ("Etag",
#           "X-Amz-Meta-Color");
#   nginx   nginx over plain HTTP adding X-Frame-Options to every reply;
#   nginx-copy-refused  the same, answering every request that carries
#           x-amz-copy-source with its own 403 page (return 403), as a
#           gateway or a policy refusing every copy does;
#   haproxy HAProxy over plain HTTP refusing every request that carries
#           x-amz-copy-if-match with its own error page (400), as a front
#           end that lets through only the headers it knows does; it logs
#           each request's status and request line to FOLDER/run.log.
# start_front_end KIND FOLDER UPSTREAM starts one on a free loopback port,
# its configuration, certificate, storage, pid and logs in FOLDER (which must
# exist), in front of UPSTREAM (HOST:PORT); it sets front_end_endpoint
# (127.0.0.1:PORT), front_end_protocol (http or https) and front_end_pid.
# stop_front_end stops it. make_front_end_work sets work to a new folder,
# removed with the front end stopped when the script exits. Needs fail() and
# $time_factor (program_runner.sh).
# Neither reaches the internet: no ACME, no automatic HTTPS, no admin
# endpoint.

front_end_pid=""
front_end_endpoint=""
front_end_protocol=""

# A loopback port that was free a moment ago (the front end may still lose it
# to another program: the start is then tried again).
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

write_caddy_config() {
  local folder="$1" port="$2" upstream="$3"
  if [ ! -f "$folder/cert.pem" ]; then
    openssl req -x509 -newkey rsa:2048 -nodes -keyout "$folder/key.pem" -out "$folder/cert.pem" \
      -days 1 -subj "/CN=127.0.0.1" \
      -addext "subjectAltName=IP:127.0.0.1,DNS:localhost,DNS:*.localhost" >/dev/null 2>&1 ||
      fail "openssl could not make the front end's certificate"
  fi
  # A client that names no host (an IP address) gets the certificate of
  # 127.0.0.1.
  cat >"$folder/Caddyfile" <<EOF
{
	admin off
	auto_https off
	default_sni 127.0.0.1
	storage file_system $folder/storage
	log {
		output file $folder/caddy.log
	}
}
https://127.0.0.1:$port, https://localhost:$port, https://*.localhost:$port {
	tls $folder/cert.pem $folder/key.pem
	reverse_proxy $upstream
}
EOF
}

write_nginx_config() {
  local folder="$1" port="$2" upstream="$3" refuse_copies="${4:-}" user="" copies=""
  # Started as root, the workers would take another account, which may not
  # reach the folder.
  [ "$(id -u)" -ne 0 ] || user="user root $(id -gn);"
  mkdir -p "$folder/logs" "$folder/temp"
  [ -z "$refuse_copies" ] || copies='if ($http_x_amz_copy_source) { return 403; }'
  # The Host header goes on as the client sent it (it is signed), the body
  # of a part of 5 MB is no exception, and the server gets HTTP/1.1.
  cat >"$folder/nginx.conf" <<EOF
daemon off;
$user
worker_processes 1;
pid $folder/nginx.pid;
error_log $folder/logs/error.log;
events {
  worker_connections 256;
}
http {
  access_log $folder/logs/access.log;
  client_body_temp_path $folder/temp/body;
  proxy_temp_path $folder/temp/proxy;
  fastcgi_temp_path $folder/temp/fastcgi;
  uwsgi_temp_path $folder/temp/uwsgi;
  scgi_temp_path $folder/temp/scgi;
  client_max_body_size 0;
  server {
    listen 127.0.0.1:$port;
    location / {
      $copies
      proxy_pass http://$upstream;
      proxy_http_version 1.1;
      proxy_set_header Host \$http_host;
      add_header X-Frame-Options DENY always;
    }
  }
}
EOF
}

write_haproxy_config() {
  local folder="$1" port="$2" upstream="$3"
  cat >"$folder/haproxy.cfg" <<EOF
global
  log stdout format raw local0
defaults
  mode http
  log global
  log-format "%ST %r"
  timeout connect 10s
  timeout client 300s
  timeout server 300s
frontend s3
  bind 127.0.0.1:$port
  http-request deny deny_status 400 if { req.hdr(x-amz-copy-if-match) -m found }
  default_backend test_server
backend test_server
  server test_server $upstream
EOF
}

# Starts the front end once on the port given; false when it ended before it
# answered (the port taken meanwhile, say).
try_front_end() {
  local kind="$1" folder="$2" port="$3" upstream="$4" deadline
  case "$kind" in
    caddy)
      write_caddy_config "$folder" "$port" "$upstream"
      HOME="$folder" XDG_DATA_HOME="$folder/data" XDG_CONFIG_HOME="$folder/config" \
        caddy run --config "$folder/Caddyfile" --adapter caddyfile >>"$folder/run.log" 2>&1 &
      front_end_protocol=https
      ;;
    nginx | nginx-copy-refused)
      write_nginx_config "$folder" "$port" "$upstream" "${kind#nginx}"
      nginx -p "$folder" -c "$folder/nginx.conf" -e "$folder/logs/error.log" \
        >>"$folder/run.log" 2>&1 &
      front_end_protocol=http
      ;;
    haproxy)
      write_haproxy_config "$folder" "$port" "$upstream"
      haproxy -db -f "$folder/haproxy.cfg" >>"$folder/run.log" 2>&1 &
      front_end_protocol=http
      ;;
    *) fail "no front end named $kind" ;;
  esac
  front_end_pid=$!
  front_end_endpoint="127.0.0.1:$port"
  deadline=$((SECONDS + 60 * time_factor))
  until curl -sk -o /dev/null "$front_end_protocol://$front_end_endpoint/"; do
    if ! kill -0 "$front_end_pid" 2>/dev/null; then
      wait "$front_end_pid" 2>/dev/null || true
      front_end_pid=""
      return 1
    fi
    [ "$SECONDS" -lt "$deadline" ] || fail "$kind never answered on port $port: $(cat "$folder/run.log")"
    sleep 0.1
  done
  # What answered may be another program that held the port, this one having
  # ended on it.
  kill -0 "$front_end_pid" 2>/dev/null && return 0
  wait "$front_end_pid" 2>/dev/null || true
  front_end_pid=""
  return 1
}

start_front_end() {
  local kind="$1" folder="$2" upstream="$3" try
  command -v "${kind%%-*}" >/dev/null ||
    fail "${kind%%-*} is not installed (scripts/setup.sh test installs it)"
  for try in 1 2 3 4 5; do
    try_front_end "$kind" "$folder" "$(free_port)" "$upstream" && return 0
  done
  fail "$kind did not start: $(tail -n 20 "$folder/run.log")"
}

stop_front_end() {
  [ -n "$front_end_pid" ] || return 0
  kill "$front_end_pid" 2>/dev/null || true
  wait "$front_end_pid" 2>/dev/null || true
  front_end_pid=""
}

make_front_end_work() {
  work="$(mktemp -d)"
  trap 'stop_front_end; rm -rf "$work"' EXIT
}
