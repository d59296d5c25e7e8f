#!/usr/bin/env bash
# -od runs the script beside the program's own file, however the program was
# started: through PATH from another folder (where a corvantis.ini of that
# folder must not run), by a relative path, and through a symbolic link (the
# script beside the file the link leads to).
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
echo "-od ran the script beside the program in every start"
