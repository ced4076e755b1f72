#!/usr/bin/env bash
# The host started in a data folder with a game module loads it, binds it,
# runs its main and exits with status 0, whatever the game's exit code.
set -u
host="$1"
module="$2"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$module" "$folder/probe.q86"
printf '[QVO]\nSysStackSize = 0x40000\n' > "$folder/qvo.ycf"
printf '[commandline]\nargv[1] = smoke\n' > "$folder/app.ycf"
cd "$folder"
output=$("$host" 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
  echo "exit status $status, expected 0"; echo "$output"; exit 1
fi
for expected in "PROBE: bound 542/542" "PROBE: argument smoke"; do
  if ! grep -qF "$expected" <<<"$output"; then
    echo "missing '$expected'; output was:"; echo "$output"; exit 1
  fi
done
echo "host ran the module and exited 0"
