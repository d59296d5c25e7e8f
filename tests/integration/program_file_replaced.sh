#!/usr/bin/env bash
# The program's own file removed, then replaced (as a package upgrade does),
# while the program runs: what it looks for beside itself (the manual that
# htmlhelp opens) is still looked for under the program's own name, never
# under the kernel's "corvantis (deleted)".
#   program_file_replaced.sh PATH_TO_CORVANTIS
set -euo pipefail
source "$(dirname "$0")/program_runner.sh"
corvantis="$(realpath "$1")"

work="$(mktemp -d)"
program_pid=""
cleanup() {
  exec 3>&- 2>/dev/null || true
  if [ -n "$program_pid" ]; then kill -9 "$program_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/home"
mkdir "$work/bin" "$work/opener"
cp "$corvantis" "$work/bin/corvantis"
cp "$(dirname "$corvantis")/corvantis.html" "$work/bin/corvantis.html"
# The desktop's opener: one line per call, the page it was given.
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s/opened"\n' "$work" >"$work/opener/xdg-open"
chmod +x "$work/opener/xdg-open"
touch "$work/opened"

mkfifo "$work/input"
(
  cd "$work"
  export CORVANTIS_HOME="$work/home" NO_COLOR=1 PATH="$work/opener:/usr/bin:/bin"
  exec "$work/bin/corvantis" <"$work/input" >"$work/out" 2>&1
) &
program_pid=$!
exec 3>"$work/input"

# Waits until the check holds, at most a deadline that only keeps a broken
# run from hanging.
wait_until() {
  local what="$1" deadline=$((SECONDS + 60 * time_factor))
  shift
  until "$@"; do
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended before: $what: $(cat "$work/out")"
    [ "$SECONDS" -lt "$deadline" ] || fail "$what: $(cat "$work/out")"
    sleep 0.1
  done
}
started() { grep -q "  Started : " "$work/out"; }
opened_times() { [ "$(wc -l <"$work/opened")" = "$1" ]; }

# Opens the manual and checks the page the opener was given.
check_htmlhelp() {
  local label="$1" calls="$2"
  echo htmlhelp >&3
  wait_until "$label: the opener was not called" opened_times "$calls"
  [ "$(tail -n 1 "$work/opened")" = "$work/bin/corvantis.html" ] ||
    fail "$label: the opener was given $(tail -n 1 "$work/opened")"
}

wait_until "the program did not start" started
step "the program's file removed"
rm "$work/bin/corvantis"
check_htmlhelp "removed" 1
step "the program's file replaced"
cp "$corvantis" "$work/bin/corvantis.new"
mv "$work/bin/corvantis.new" "$work/bin/corvantis"
check_htmlhelp "replaced" 2

echo q >&3
exec 3>&-
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" = 0 ] || fail "status $status: $(cat "$work/out")"
if grep -q "(deleted)\|not found" "$work/out"; then
  fail "a path with the kernel's mark was used: $(cat "$work/out")"
fi
echo "htmlhelp found the manual beside the program's removed and replaced file"
