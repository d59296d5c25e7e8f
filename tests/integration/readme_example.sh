#!/usr/bin/env bash
# Runs the README's commands as written: every indented command line that
# starts the program (each must end with status 0), then the worked example
# against the test S3 server that CTest started. The example's own lines that
# start and stop a server are left out, since the server running is CTest's.
#   readme_example.sh SOURCE_FOLDER PATH_TO_CORVANTIS
set -euo pipefail
: "${CORVANTIS_TEST_S3_ENDPOINT:?}"
source_folder="$1"
corvantis="$2"
readme="$source_folder/README.md"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
# The README writes the program as build/corvantis; the build folder here may differ.
program_lines() {
  sed "s#^build/corvantis #\"\$CORVANTIS\" #"
}

# Indented command lines (outside the example) that start the program.
sed -n 's/^    \(build\/corvantis .*\)$/\1/p' "$readme" | program_lines >"$work/commands"
[ -s "$work/commands" ] || fail "no program command lines in the README"
while IFS= read -r line; do
  (
    export CORVANTIS="$corvantis" CORVANTIS_HOME="$work/home-commands" NO_COLOR=1
    mkdir -p "$CORVANTIS_HOME"
    eval "$line" </dev/null >"$work/out" 2>&1
  ) || fail "the README line '$line' failed: $(cat "$work/out")"
done <"$work/commands"

sed -n '/^<!-- worked example -->$/,/^<!-- end of worked example -->$/p' "$readme" |
  grep -v -e '^<!--' -e '^```' -e 's3_test_server.sh start' -e 's3_test_server.sh stop' |
  program_lines >"$work/example.sh"
grep -q 'mkbkt' "$work/example.sh" || fail "no worked example in the README"
status=0
(
  cd "$source_folder"
  export CORVANTIS="$corvantis" NO_COLOR=1
  bash -euo pipefail "$work/example.sh"
) </dev/null >"$work/out" 2>&1 || status=$?
[ "$status" = 0 ] || fail "the worked example ended with $status: $(cat "$work/out")"
for expected in "Done. Bucket created: my-first-bucket" "my-first-bucket : location" \
  "Done. Bucket removed: my-first-bucket"; do
  grep -qF "$expected" "$work/out" || fail "the worked example did not print '$expected': $(cat "$work/out")"
done
echo "README commands and worked example ran as written"
