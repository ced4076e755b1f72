#!/usr/bin/env bash
# Configures the build folder $1 for Ninja with the CMake options that
# follow. A folder that another generator made is removed first: CMake
# refuses to switch generators in place.
set -euo pipefail
folder="$1"
shift
cache="$folder/CMakeCache.txt"
if [ -f "$cache" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache"; then
  echo "configure: $folder was made by another generator; starting it afresh"
  rm -rf "$folder"
fi
cmake -S "$(dirname "$0")/.." -B "$folder" -G Ninja "$@" >/dev/null
