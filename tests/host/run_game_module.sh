#!/usr/bin/env bash
# The host started in a data folder with the game module loads it, binds
# every name without a warning, starts the module's run-time layer, builds
# the arguments from the settings, runs the game's main and exits 0; the
# module exports exactly its three names.
set -u
host="$1"
module="$2"
exported=$(nm -D --defined-only "$module" | awk '{print $3}' | sort | tr '\n' ' ')
if [ "$exported" != "_QkAppEntry _QkAppVersionMajor _QkAppVersionMinor " ]; then
  echo "unexpected exports of the module: $exported"; exit 1
fi
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$module" "$folder/tolvane.q86"
printf '[QVO]\nSysStackSize = 0x40000\n[qvo]\nSysAppCaption = Tolvane\n' > "$folder/qvo.ycf"
printf '[commandline]\nargv[1] = one\nargv[2] = two\nargv[4] = four\n' > "$folder/app.ycf"
cd "$folder"
output=$(timeout 60 "$host" 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
  echo "exit status $status, expected 0"; echo "$output"; exit 1
fi
if grep -qF "Couldn't bind" <<<"$output"; then
  echo "the module did not bind every name:"; echo "$output"; exit 1
fi
expected="tolvane: the game is not built yet (3 arguments, caption Tolvane)"
if ! grep -qF "$expected" <<<"$output"; then
  echo "missing '$expected'; output was:"; echo "$output"; exit 1
fi
echo "host ran the game module and exited 0"
