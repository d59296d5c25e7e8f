#!/usr/bin/env bash
# Holds the floors of the source folders by their includes: a file includes
# files of its own folder and of the floors below it, never one of a floor
# above, nor one of the folder beside it on its floor (upload and selftest
# share a floor). From the bottom:
#   platform, foundation, s3client, shell, conditions, upload | selftest, commands
# The shell fills its command table without including a command (see
# commands/command_words.cpp).
#   layout_floors.sh [SOURCE_ROOT]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

declare -A floor=([platform]=0 [foundation]=1 [s3client]=2 [shell]=3 [conditions]=4
  [upload]=5 [selftest]=5 [commands]=6)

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
