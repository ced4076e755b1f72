#!/usr/bin/env bash
# A game module that queues itself again runs twice: the second run reads
# the first run's exit code as device property 15, and the process still
# exits with status 0.
set -u
source "$(dirname "$0")/probe_common.sh"
probe_folder "$root" queue
output=$(cd "$root" && timeout 60 "$host" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
for expected in "PROBE: argument queue" "PROBE: queued 0" "PROBE: argument second" \
    "PROBE: previous exit code 7"; do
  grep -qF "$expected" <<<"$output" || fail "missing '$expected'"
done
echo "the queued run saw the first run's exit code"
