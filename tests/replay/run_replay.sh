#!/usr/bin/env bash
# The whole-game replay: the host runs the replay module twice on fresh
# copies of the data folder under a virtual X server (dummy audio, no
# dialogs) with the script whole_game.keys. Each run must end with exit
# status 0; the trace (a first line with a digest of the generated XML and
# move frame files, then the module's line per frame) must be the same
# bytes both times and equal golden.trace, else the first difference is
# printed. Milestones are checked on the trace apart from the golden.
# QVO_REPLAY_RECORD=1 writes golden.trace.new beside the golden and fails:
# a person reviews the difference and renames it. A missing golden fails.
# Each milestone's frame of the first run becomes a PNG picture in
# <output folder>/shots for a person to look at.
#   run_replay.sh <host> <module> <data> <replay folder> <output folder>
#                 <sample stage> <moves folder> <replay_shots>
set -u
host="$1"
module="$2"
data="$3"
source="$4"
out="$5"
stage="$6"
moves="$7"
shots="$8"
golden="$source/golden.trace"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir -p "$out"

fail() { echo "replay: $1"; exit 1; }

# The host with its extensions and the Steam client stand-in beside it,
# and the system's GL libraries in "GL".
mkdir -p "$folder/bin/GL"
cp "$host" "$folder/bin/qvo_release"
cp -r "$(dirname "$host")/extensions" "$folder/bin/"
cp "$(dirname "$host")/libsteam_client.so" "$folder/bin/"
for library in libGLESv2.so.2 libEGL.so.1 libGLESv1_CM.so.1; do
  found=$(ldconfig -p | sed -n "s/^\t$library (libc6,x86-64) => \(.*\)/\1/p" | head -n 1)
  [ -n "$found" ] && ln -s "$found" "$folder/bin/GL/$library"
done

# What the run reads that the tools generate, in a fixed order.
digest=$( (cd "$stage" && find . -type f \( -name '*.xml' -o -name '*.plist' \) | LC_ALL=C sort | xargs sha256sum;
           cd "$moves" && find . -type f | LC_ALL=C sort | xargs sha256sum) | sha256sum | cut -c1-16)

# One run on a fresh copy of the data folder: the trace into $1.
run_once() {
  local copy="$folder/data"
  rm -rf "$copy"
  cp -r "$data" "$copy"
  # No save, download or Steam state from an earlier run.
  rm -rf "$copy/saves" "$copy/Saves" "$copy/steam_client.xml" "$copy/steam_overlay" "$copy"/crashlog-*.txt
  cp "$module" "$copy/tolvane.q86"
  cp "$source/whole_game.keys" "$copy/whole_game.keys"
  # The data folder's own settings: 1024 x 768, the game's heap.
  local output status
  output=$(cd "$copy" && SDL_AUDIODRIVER=dummy QVO_NO_DIALOGS=1 timeout 300 \
    xvfb-run -a -s "-screen 0 1024x768x24" "$folder/bin/qvo_release" 2>&1)
  status=$?
  printf '%s\n' "$output" > "$1.log"
  { echo "digest $digest"; grep -oE 'REPLAY: .*' <<<"$output" | sed 's/^REPLAY: //'; } > "$1"
  [ "$status" -eq 0 ] || { tail -n 30 "$1.log"; fail "exit status $status, expected 0 (log: $1.log)"; }
  # The milestones' raw frames become pictures; the copy keeps the rest.
  local raw="$folder/raw"
  rm -rf "$raw"
  mkdir -p "$raw"
  find "$copy" -maxdepth 1 -iname 'shot_*.rgba' -exec mv {} "$raw/" \;
  [ -n "$(ls "$raw")" ] || fail "no milestone frames written"
  "$shots" "$raw" "$1.shots" >/dev/null || fail "the milestone frames could not be turned into pictures"
  rm -rf "$raw"
  cp -r "$copy" "$1.data"
}

rm -rf "$out"/run1* "$out"/run2*
run_once "$out/run1.trace"
run_once "$out/run2.trace"
cmp -s "$out/run1.trace" "$out/run2.trace" || {
  diff "$out/run1.trace" "$out/run2.trace" | head -n 6
  fail "two runs traced apart"
}
trace="$out/run1.trace"

# ---- milestones (the golden aside) ----
order="preloader main_menu options credits options main_menu shop shop_basket shop_basket+purchase shop_basket shop main_menu main_menu+quit_dialog"
squeezed=$(sed -n 's/^[0-9]* scene=\([^ ]*\) .*/\1/p' "$trace" | grep -vE '^(transition|other|none)$' | uniq | tr '\n' ' ')
[ "$squeezed" == "$order " ] || fail "screens in the order '$squeezed', expected '$order '"
grep -qE '^[0-9]+ quit$' "$trace" || fail "the game did not quit from its quit dialog"
grep -q ' music=menu.mp3 ' "$trace" || fail "the menu music was never asked for"
grep -q 'sounds=[^ ]*ui_click.wav' "$trace" || fail "no button clicked"
# Coins stay 0 (nothing is won or bought before the runs).
grep -vqE ' coins=0 ' <(grep ' scene=' "$trace") && fail "the profile's coins changed"
# The credits wrapped once: "Hypnotic", in the trace, the achievements'
# file and the Steam client stand-in's store.
[ "$(grep -c ' ach=Hypnotic$' "$trace")" -eq 1 ] || fail "the credits did not wrap once into Hypnotic"
grep -q 'value="Hypnotic"' "$(find "$trace.data" -ipath '*/saves/ach.sou' | head -n 1)" ||
  fail "Hypnotic is not in ./Saves/ach.sou"
grep -q 'Hypnotic' "$trace.data/steam_client.xml" || fail "Hypnotic did not reach the Steam client"
# The options' sound, 10 lower by a key, was saved with the record.
record=$(find "$trace.data" -ipath '*/saves/*.dat' | head -n 1)
[ -n "$record" ] || fail "no saved player record"
grep -q 'VolSound="0.9"' "$record" || fail "the sound volume was not saved at 0.9: $(grep -o 'VolSound="[^"]*"' "$record")"

# ---- the golden ----
if [ "${QVO_REPLAY_RECORD:-0}" == "1" ]; then
  cp "$trace" "$golden.new"
  fail "recorded $golden.new: review it against golden.trace and rename it"
fi
[ -f "$golden" ] || fail "no golden trace $golden (QVO_REPLAY_RECORD=1 records one for review)"
if ! cmp -s "$golden" "$trace"; then
  first=$(cmp "$golden" "$trace" 2>&1 | head -n 1)
  line=$(diff <(cat "$golden") "$trace" | head -n 4)
  fail "the trace differs from the golden: $first
$line"
fi
echo "replay: $(($(wc -l <"$trace") - 2)) frames equal the golden; screens: $squeezed; pictures in $trace.shots"
