#!/usr/bin/env bash
# A hand run of the replay module at any window size, for a person to look
# at: the game runs a script of keys and clicks (the format of
# whole_game.keys) on a fresh copy of the data folder and stops 40 frames
# after the script's last input (or at its quit), and each milestone's
# frame (each input, each new screen) becomes
# a PNG picture in <output folder>. Nothing is checked.
#   hand_run.sh <build folder> <script> <width> <height> <output folder>
set -eu
build=$(realpath "$1")
script=$(realpath "$2")
width="$3"
height="$4"
out="$5"
source=$(dirname "$(realpath "$0")")
data="$source/../../data"
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT

bash "$source/stage_host.sh" "$build/bin/qvo_release" "$run" "$build/tests/modules/replay.q86" "$data" "$script"
sed -i -e "s/^WinWidth = .*/WinWidth = $width/" -e "s/^WinHeight = .*/WinHeight = $height/" "$run/data/qvo.ycf"
last=$(awk '$1 ~ /^[0-9]+$/ && $1 > last { last = $1 } END { print last + 40 }' "$script")
printf '\n[Replay]\nLastFrame = %d\n' "$last" >> "$run/data/qvo.ycf"
status=0
# The trace lines are the module's debugger output: to the terminal.
(cd "$run/data" && SDL_AUDIODRIVER=dummy QVO_NO_DIALOGS=1 QVO_DEBUG_OUTPUT=1 timeout 900 \
  bash "$source/../fixtures/virtual_display/xvfb_run.sh" "${width}x${height}x24" "$run/bin/qvo_release" > "$run/log" 2>&1) || status=$?
mkdir -p "$run/raw" "$out"
find "$run/data" -maxdepth 1 -iname 'shot_*.rgba' -exec mv {} "$run/raw/" \;
"$build/bin/replay_shots" "$run/raw" "$out"
grep -oE 'REPLAY: .*' "$run/log" | sed 's/^REPLAY: //' > "$out/trace"
echo "exit status $status; the trace in $out/trace"
