#!/usr/bin/env bash
# Holds the floors of the built libraries by their calls: every symbol that a
# library's objects use and some library of the project defines must be
# defined in that library itself or in one on a floor below it. Includes alone
# do not show a call: a function declared in a lower header and defined above
# links only while the optimiser happens to drop the call. Symbols that no
# library of the project defines (the system's and third-party libraries')
# are not looked at, so every floor's library must be given, the program's
# entry's too: a lower library's call into a library left out would pass
# unseen. The floors are in layout_floor_table.sh.
#   layout_calls.sh LIBRARY...      each named libcorv_FOLDER.a, one per floor
set -euo pipefail
source "$(dirname "$0")/layout_floor_table.sh"

if (($# == 0)); then
  echo "usage: $0 LIBRARY..." >&2
  exit 2
fi

declare -A given=()
for library in "$@"; do
  name=$(basename "$library" .a)
  given[${name#libcorv_}]=1
done
for name in "${!floor[@]}"; do
  if [ -z "${given[$name]:-}" ]; then
    echo "no library is given for the floor '$name' (libcorv_$name.a)" >&2
    exit 2
  fi
done

symbols=$(mktemp)
trap 'rm -f "$symbols"' EXIT
# One line per global symbol: "D library floor symbol" for a definition,
# "U library floor member symbol" for a use.
for library in "$@"; do
  name=$(basename "$library" .a)
  name=${name#libcorv_}
  if [ -z "${floor[$name]:-}" ]; then
    echo "$library: no floor is named '$name'" >&2
    exit 2
  fi
  nm -P -g "$library" | awk -v library="$name" -v level="${floor[$name]}" '
    /:$/ { member = $1; sub(/^.*\[/, "", member); sub(/\]:$/, "", member); next }
    $2 == "U" { print "U", library, level, member, $1; next }
    # A weak reference without a value may stay unresolved: it is no call.
    ($2 == "w" || $2 == "v") && NF == 2 { next }
    { print "D", library, level, $1 }' >>"$symbols"
done

awk '
  NR == FNR {
    if ($1 == "D") {
      defined[$4] = defined[$4] " " $2
      if (!($4 in lowest) || $3 < lowest[$4]) { lowest[$4] = $3; owner[$4] = $2 }
      here[$2 SUBSEP $4] = 1
    }
    next
  }
  $1 == "U" && ($5 in lowest) {
    checked++
    if ((($2 SUBSEP $5) in here) || lowest[$5] < $3) next
    printf "libcorv_%s.a(%s): %s calls up or across into%s: %s\n", $2, $4, $2, defined[$5], $5
    broken++
  }
  END {
    if (checked == 0) { print "no call between the libraries was found" > "/dev/stderr"; exit 1 }
    if (broken > 0) {
      printf "%d call(s) run up or across a floor (%d checked)\n", broken, checked > "/dev/stderr"
      exit 1
    }
    printf "%d calls between the libraries run down the floors\n", checked
  }' "$symbols" "$symbols" | c++filt |
  sed "s/std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >/std::string/g"
