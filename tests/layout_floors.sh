#!/usr/bin/env bash
# Holds the floors of the source folders by their includes: a file includes
# files of its own folder and of the floors below it, never one of a floor
# above, nor one of the folder beside it on its floor (upload and selftest,
# program and manual share a floor). The floors are in layout_floor_table.sh;
# layout_calls.sh holds the built libraries to them by their calls. The shell
# reaches the commands through its command table alone, which the program's
# entry (program/program_entry.cpp) fills.
#   layout_floors.sh [SOURCE_ROOT]
set -euo pipefail
source "$(dirname "$0")/layout_floor_table.sh"
cd "${1:-$(dirname "$0")/..}"

checked=0
broken=0
for folder in "${!floor[@]}"; do
  while IFS=: read -r file line text; do
    target=${text#*\"}
    target=${target%%/*}
    [ -n "${floor[$target]:-}" ] || continue
    checked=$((checked + 1))
    if [ "$target" != "$folder" ] && ((floor[$target] >= floor[$folder])); then
      echo "$file:$line: $folder includes $target: $text"
      broken=$((broken + 1))
    fi
  done < <(grep -rn --include='*.cpp' --include='*.hpp' '^#include "[a-z0-9_]*/' "$folder")
done

if ((checked == 0)); then
  echo "no includes found under $(pwd)" >&2
  exit 1
fi
if ((broken > 0)); then
  echo "$broken include(s) run up or across a floor ($checked checked)" >&2
  exit 1
fi
echo "$checked includes run down the floors"
