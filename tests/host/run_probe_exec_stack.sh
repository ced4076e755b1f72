#!/usr/bin/env bash
# A game module that queues itself again runs twice: the second run reads
# the first run's exit code as device property 15, and the process still
# exits with status 0.
set -u
host="$1"
module="$2"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$module" "$folder/probe.q86"
printf '[QVO]\nSysStackSize = 0x40000\n' > "$folder/qvo.ycf"
printf '[commandline]\nargv[1] = queue\n' > "$folder/app.ycf"
cd "$folder"
output=$(timeout 60 "$host" 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
  echo "exit status $status, expected 0"; echo "$output"; exit 1
fi
for expected in "PROBE: argument queue" "PROBE: queued 0" "PROBE: argument second" \
    "PROBE: previous exit code 7"; do
  if ! grep -qF "$expected" <<<"$output"; then
    echo "missing '$expected'; output was:"; echo "$output"; exit 1
  fi
done
echo "the queued run saw the first run's exit code"
