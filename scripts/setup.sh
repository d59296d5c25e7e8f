#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Corvantis need,
# and the extra packages named as arguments (tools of one script only).
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config clang-format
  libcurl4-openssl-dev libcurlpp-dev libssl-dev
  libboost-thread-dev libboost-date-time-dev libboost-regex-dev
  libboost-filesystem-dev libboost-locale-dev libboost-system-dev
  libboost-dev
  libcrypto++-dev libpoco-dev libmuparserx-dev libutfcpp-dev
  libreadline-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  s3cmd 7zip p7zip-full tmux python3
  radosgw ceph-mon ceph-osd
  "$@"
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
