#!/usr/bin/env bash
# -od runs the script beside the program's own file, however the program was
# started: through PATH from another folder (where a corvantis.ini of that
# folder must not run), by a relative path, and through a symbolic link (the
# script beside the file the link leads to). When the program's own path
# cannot be read (it is longer than the system reads), no script runs, and
# the program says so and fails; htmlhelp there says why it cannot find the
# manual beside the program, and fails.
#   start_script_through_path.sh PATH_TO_CORVANTIS
set -euo pipefail
corvantis="$(realpath "$1")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
mkdir -p "$work/bin" "$work/links" "$work/elsewhere"
mkdir -m 700 "$work/home"
# The program in a folder of its own, so that a script can lie beside it.
ln "$corvantis" "$work/bin/corvantis" 2>/dev/null || cp "$corvantis" "$work/bin/corvantis"
ln -s "$work/bin/corvantis" "$work/links/cv"
echo "mimetype beside-the-program.txt" >"$work/bin/corvantis.ini"
echo "mimetype planted-in-the-current-folder.txt" >"$work/elsewhere/corvantis.ini"
echo "mimetype beside-the-link.txt" >"$work/links/cv.ini"

# Runs the program from $work/elsewhere as given ($@) and checks that the
# script beside the program ran, and nothing else.
check_start() {
  local label="$1" status=0
  shift
  (
    cd "$work/elsewhere"
    export CORVANTIS_HOME="$work/home" NO_COLOR=1 PATH="$work/bin:$work/links:$PATH"
    "$@" -od -exit </dev/null >"$work/out" 2>&1
  ) || status=$?
  [ "$status" = 0 ] || fail "$label: status $status: $(cat "$work/out")"
  grep -qxF "/>exec \"$work/bin/corvantis.ini\"" "$work/out" ||
    fail "$label: the script beside the program was not run: $(cat "$work/out")"
  grep -qxF "/>mimetype beside-the-program.txt" "$work/out" ||
    fail "$label: the script's line did not run: $(cat "$work/out")"
  if grep -q "planted-in-the-current-folder\|beside-the-link" "$work/out"; then
    fail "$label: another folder's script ran: $(cat "$work/out")"
  fi
}

check_start "through PATH" corvantis
check_start "by a relative path" ../bin/corvantis
check_start "through a link on PATH" cv
# A folder deeper than the longest path the system gives (4096 bytes): the
# program runs there, but its own path cannot be read.
segment="$(printf 'd%.0s' {1..200})"
status=0
(
  mkdir "$work/deep"
  cd "$work/deep"
  for _ in $(seq 22); do
    mkdir "$segment"
    cd "$segment"
  done
  ln "$work/bin/corvantis" corvantis 2>/dev/null || cp "$work/bin/corvantis" corvantis
  echo "mimetype beside-the-deep-program.txt" >corvantis.ini
  echo "mimetype from-the-ini-option.txt" >start.txt
  export CORVANTIS_HOME="$work/home" NO_COLOR=1
  ./corvantis -od -ini:start.txt -exit "mimetype after-the-start.txt" </dev/null >"$work/out" 2>&1
) || status=$?
[ "$status" = 1 ] || fail "unreadable path: status $status: $(cat "$work/out")"
grep -qxF "No start script ran: -od runs the script beside the program's own file, whose path could not be read (/proc/self/exe: File name too long). -od replaces -ini:start.txt, which did not run either." "$work/out" ||
  fail "unreadable path: no line says why no script ran: $(cat "$work/out")"
grep -qxF "/>mimetype after-the-start.txt" "$work/out" ||
  fail "unreadable path: the argument line did not run: $(cat "$work/out")"
if grep -q "beside-the-deep-program\|from-the-ini-option" "$work/out"; then
  fail "unreadable path: a script ran: $(cat "$work/out")"
fi
status=0
(
  cd "$work/deep"
  for _ in $(seq 22); do
    cd "$segment"
  done
  export CORVANTIS_HOME="$work/home" NO_COLOR=1
  ./corvantis -exit htmlhelp </dev/null >"$work/out" 2>&1
) || status=$?
[ "$status" = 1 ] || fail "htmlhelp with an unreadable path: status $status: $(cat "$work/out")"
grep -qxF "The manual could not be found: it is looked for beside the program's own file, whose path could not be read (/proc/self/exe: File name too long)." "$work/out" ||
  fail "htmlhelp with an unreadable path: no line says why: $(cat "$work/out")"
echo "-od ran the script beside the program in every start, and -od and htmlhelp said why when its path could not be read"
