#!/usr/bin/env bash
# Stages the host for a whole-game run in <folder>/bin: the host with its
# extensions and the Steam client stand-in beside it, and the system's GL
# libraries in "GL". Then, with a module, a data folder and a script, a
# fresh copy of the data folder in <folder>/data holding them (no save,
# download or Steam state from an earlier run); the script goes in as
# <script name>, "whole_game.keys" unless given.
#   stage_host.sh <host> <folder> [<module> <data> <script> [<script name>]]
set -eu
host="$1"
folder="$2"
mkdir -p "$folder/bin/GL"
cp "$host" "$folder/bin/qvo_release"
cp -r "$(dirname "$host")/extensions" "$folder/bin/"
cp "$(dirname "$host")/libsteam_client.so" "$folder/bin/"
for library in libGLESv2.so.2 libEGL.so.1 libGLESv1_CM.so.1; do
  found=$(ldconfig -p | sed -n "s/^\t$library (libc6,x86-64) => \(.*\)/\1/p" | head -n 1)
  [ -n "$found" ] && ln -sf "$found" "$folder/bin/GL/$library"
done
[ $# -ge 5 ] || exit 0
copy="$folder/data"
rm -rf "$copy"
cp -r "$4" "$copy"
rm -rf "$copy/saves" "$copy/Saves" "$copy/steam_client.xml" "$copy/steam_overlay" "$copy"/crashlog-*.txt \
  "$copy"/track_techno_2048.dz* "$copy/debug_output.log"
cp "$3" "$copy/tolvane.q86"
cp "$5" "$copy/${6:-whole_game.keys}"
