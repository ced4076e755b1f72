#!/usr/bin/env bash
# The Steam check module on the real host under a virtual X server, with
# HalvikSteam from the extensions folder over the Steam client stand-in:
# the extension starts (0) and takes the overlay handler; a frame later the
# game's "Lazy" lands in "./Saves/ach.sou" and, achieved, in the client's
# "steam_client.xml"; "1" in "steam_overlay" runs the module's handler on
# its engine thread within two frames.
set -u
host="$1"
module="$2"
display="$(cd "$(dirname "$0")/../fixtures/virtual_display" && pwd)/xvfb_run.sh"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$module" "$folder/steam_check.q86"
printf '[QVO]\nSysStackSize = 0x40000\n' > "$folder/qvo.ycf"

fail() { echo "$1"; echo "output was:"; echo "$output"; exit 1; }
output=$(cd "$folder" && QVO_NO_DIALOGS=1 SDL_AUDIODRIVER=dummy timeout 120 bash "$display" 1280x1024x24 "$host" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
for line in "STEAMCHECK: init 0" "STEAMCHECK: register 0" "STEAMCHECK: unlocked Lazy" "STEAMCHECK: overlay file written" \
  "STEAMCHECK: terminate 0" "STEAMCHECK: done"; do
  grep -qF "$line" <<<"$output" || fail "missing: $line"
done
grep -qF "overlay handler at frame" <<<"$output" || fail "the overlay handler never ran"
grep -F "overlay handler at frame" <<<"$output" | grep -qvF "on the engine thread" && fail "the handler ran off the engine thread"
after=$(sed -n 's/.*STEAMCHECK: overlay handled \([0-9-]*\) frames after.*/\1/p' <<<"$output" | head -1)
[ -n "$after" ] && [ "$after" -ge 1 ] && [ "$after" -le 2 ] || fail "the overlay was handled $after frames after it was shown"
grep -qF "Stored Achievement for Steam" <<<"$output" || fail "the client never confirmed the achievement"

# The host folds path names to lower case.
expected=$(printf '%s\n' '<?xml version="1.0"?>' '<Activated>' '	<Achievement value="Lazy" />' '</Activated>')
[ "$(cat "$folder/saves/ach.sou" 2>&1)" == "$expected" ] || fail "ach.sou holds: $(cat "$folder/saves/ach.sou" 2>&1)"
grep -qE '<Achievement Name="Lazy" Achieved="true"' "$folder/steam_client.xml" ||
  fail "the client's store lacks Lazy achieved: $(cat "$folder/steam_client.xml" 2>&1)"
echo "the module's Lazy reached ach.sou and the client's store; the overlay reached its engine thread in $after frame(s)"
