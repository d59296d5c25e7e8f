#!/usr/bin/env bash
# Installs the Debian packages that Corvantis needs (Debian 12, apt-get).
#   setup.sh          what building and running the program need
#   setup.sh test     that, and what the tests need on top (GoogleTest, the
#                     local S3 server, reference clients, tmux, ...), and
#                     s3rver from npm into test-servers/s3rver, which the
#                     tests of every build folder use
#   setup.sh [test] PACKAGE...   also the packages named (tools of one script)
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

RUN_PACKAGES=(
  build-essential cmake pkg-config ca-certificates
  libcurl4-openssl-dev libcurlpp-dev libssl-dev
  libboost-thread-dev libboost-date-time-dev libboost-regex-dev
  libboost-filesystem-dev libboost-locale-dev libboost-system-dev
  libboost-dev
  libcrypto++-dev libpoco-dev libmuparserx-dev libutfcpp-dev libexpat1-dev
  libreadline-dev
  # The 7-Zip encryption preset runs 7z.
  7zip p7zip-full
)

TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev python3 tmux curl openssl clang-format
  s3cmd awscli radosgw ceph-mon ceph-osd
  # Real front ends before the test server: Caddy over HTTPS, nginx, and
  # HAProxy refusing a header with its own page.
  caddy nginx haproxy
)

wanted=("${RUN_PACKAGES[@]}")
test_setup=""
if [ "${1:-}" = "test" ]; then
  wanted+=("${TEST_PACKAGES[@]}")
  test_setup=1
  shift
  # The s3rver tests run it on Node.js: Debian's, unless the machine has node
  # and npm already (packaged otherwise, which Debian's npm would clash with).
  command -v node >/dev/null || wanted+=(nodejs)
  command -v npm >/dev/null || wanted+=(npm)
fi
for p in "$@"; do
  case "$p" in
    [a-z0-9]*) wanted+=("$p") ;;
    *)
      echo "usage: $0 [test] [PACKAGE...]" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# s3rver, from npm, into its folder of the checkout (nothing to do when it is
# there).
install_npm_packages() {
  [ -n "$test_setup" ] || return 0
  bash "$(dirname "$0")/s3rver_server.sh" install
}

if [ ${#missing[@]} -eq 0 ]; then
  install_npm_packages
  exit 0
fi

echo "setup: installing ${missing[*]}" >&2
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "setup: run this as root, or install sudo, to install: ${missing[*]}" >&2
    exit 1
  fi
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 \
  "${missing[@]}" >/dev/null
install_npm_packages
