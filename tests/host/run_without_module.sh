#!/usr/bin/env bash
# The host started in a data folder without a game module boots, says so,
# shuts down and exits with status 1: no game could be started.
set -u
host="$1"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
output=$("$host" 2>&1)
status=$?
expected='No executable to load. Place an executable (.q86) file in your data directory or use the YCF file setting [QVO] GameExecutable=x'
if [ "$status" -ne 1 ]; then
  echo "exit status $status, expected 1"; echo "$output"; exit 1
fi
if ! grep -qF "$expected" <<<"$output"; then
  echo "missing report; output was:"; echo "$output"; exit 1
fi
echo "host exited 1 and reported the missing module"
