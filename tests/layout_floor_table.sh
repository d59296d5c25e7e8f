# The floors of the source folders and of their libraries (corv_FOLDER), from
# the bottom; folders on one floor (upload and selftest; program and manual)
# stand side by side and use nothing of each other. Sourced by
# layout_floors.sh and layout_calls.sh.
#   platform, foundation, s3client, shell, conditions, upload | selftest,
#   commands, program (the program's entry: main(), which fills the command
#   table and starts the shell) | manual (the build's writer of the manual,
#   which reads the commands' help)
# shellcheck disable=SC2034
declare -A floor=([platform]=0 [foundation]=1 [s3client]=2 [shell]=3 [conditions]=4
  [upload]=5 [selftest]=5 [commands]=6 [program]=7 [manual]=7)
