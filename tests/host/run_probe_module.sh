#!/usr/bin/env bash
# The host started in a data folder with a game module loads it, binds it,
# runs its main and exits with status 0, whatever the game's exit code.
set -u
source "$(dirname "$0")/probe_common.sh"
probe_folder "$root" smoke
output=$(cd "$root" && "$host" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
for expected in "PROBE: bound 542/542" "PROBE: argument smoke"; do
  grep -qF "$expected" <<<"$output" || fail "missing '$expected'"
done
echo "host ran the module and exited 0"
