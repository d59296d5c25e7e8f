#!/usr/bin/env bash
# layout_calls.sh on libraries built here, one per floor: a call that runs
# down the floors passes; a call of the shell into a function only the
# program's entry defines fails, naming it; leaving a floor's library out
# (the entry's) is refused, since a call into it would pass unseen.
#   layout_calls_planted.sh C++_COMPILER ARCHIVER
set -euo pipefail
compiler="$1"
archiver="$2"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/layout_floor_table.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# Builds libcorv_FLOOR.a in the folder from the C++ text.
library() {
  local folder="$1" name="$2" text="$3"
  mkdir -p "$folder"
  printf '%s\n' "$text" >"$folder/planted_$name.cpp"
  "$compiler" -c -o "$folder/planted_$name.o" "$folder/planted_$name.cpp"
  rm -f "$folder/libcorv_$name.a"
  "$archiver" qc "$folder/libcorv_$name.a" "$folder/planted_$name.o"
}

# A set of libraries: every floor defines a function of its own; the
# program's entry also defines PlantedEntry() and calls the shell's function.
# Extra text for the shell's library comes as $2.
planted_set() {
  local folder="$1" shell_text="$2" name
  for name in "${!floor[@]}"; do
    [ "$name" = shell ] || [ "$name" = program ] ||
      library "$folder" "$name" "void Floor_$name() {}"
  done
  library "$folder" shell "void Floor_shell() {} $shell_text"
  library "$folder" program "void Floor_shell(); void PlantedEntry() {} void Floor_program() { Floor_shell(); }"
}

# Runs the check on the libraries of the folder named (all floors, or the
# floors given after it); output in $work/out, status in $status.
check() {
  local folder="$1" names=("${@:2}") files=() name
  [ ${#names[@]} -gt 0 ] || names=("${!floor[@]}")
  for name in "${names[@]}"; do files+=("$folder/libcorv_$name.a"); done
  status=0
  bash "$here/layout_calls.sh" "${files[@]}" >"$work/out" 2>&1 || status=$?
}

planted_set "$work/down" ""
check "$work/down"
[ "$status" = 0 ] || fail "calls down the floors were refused: $(cat "$work/out")"
grep -qxF "1 calls between the libraries run down the floors" "$work/out" ||
  fail "the call down was not counted: $(cat "$work/out")"

planted_set "$work/up" "void PlantedEntry(); void CallsTheEntry() { PlantedEntry(); }"
check "$work/up"
[ "$status" = 1 ] || fail "a call of the shell into the entry passed: $(cat "$work/out")"
grep -qxF "libcorv_shell.a(planted_shell.o): shell calls up or across into program: PlantedEntry()" \
  "$work/out" || fail "the call into the entry was not named: $(cat "$work/out")"

without_entry=()
for name in "${!floor[@]}"; do [ "$name" = program ] || without_entry+=("$name"); done
check "$work/up" "${without_entry[@]}"
[ "$status" = 2 ] || fail "a check without the entry's library ran: $(cat "$work/out")"
grep -qxF "no library is given for the floor 'program' (libcorv_program.a)" "$work/out" ||
  fail "the missing floor was not named: $(cat "$work/out")"
echo "layout.calls refuses a call into the program's entry and a floor left out"
