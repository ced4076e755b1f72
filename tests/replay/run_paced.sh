#!/usr/bin/env bash
# The replay paced as the game paces itself: the replay module runs the
# real game's first 300 frames (the preloader, then the main menu) with
# "Paced = 1", each frame followed by the rest of its 1/60 s in the host's
# waits. The run must end at frame 300 with exit status 0: the game's
# clock is the replay's frame clock, which stands still within a frame, so
# a wait that measured itself on it would never end. And the frames must
# have waited: from the first frame's swap to the last, at least 299
# frames of 16 ms (unpaced, each ends as soon as it is drawn).
#   run_paced.sh <host> <replay module> <data>
set -u
host="$1"
module="$2"
data="$3"
source="$(cd "$(dirname "$0")" && pwd)"
display="$source/../fixtures/virtual_display/xvfb_run.sh"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

fail() { echo "replay_paced: $1"; exit 1; }

: >"$folder/empty.keys"
bash "$source/stage_host.sh" "$host" "$folder" "$module" "$data" "$folder/empty.keys" ||
  fail "the host could not be staged"
copy="$folder/data"
printf '\n[Replay]\nPaced = 1\nFrameLog = 1\nLastFrame = 300\n' >>"$copy/qvo.ycf"

output=$(cd "$copy" && SDL_AUDIODRIVER=dummy QVO_NO_DIALOGS=1 LP_NUM_THREADS=1 timeout 120 \
  bash "$display" 1024x768x24 "$folder/bin/qvo_release" 2>&1)
status=$?
[ "$status" -eq 0 ] || { tail -n 20 <<<"$output"; fail "exit status $status, expected 0 (124: it hung)"; }
grep -q '^REPLAY: 300 ' <<<"$output" || { tail -n 20 <<<"$output"; fail "frame 300 was never reached"; }

read -r first last < <(awk 'NR == 1 { first = $2 } { last = $2 } END { print first, last }' "$copy/frames.log")
spanned_ms=$(((last - first) / 1000000))
echo "replay_paced: frames 1 to 300 took $spanned_ms ms"
[ "$spanned_ms" -ge $((299 * 16)) ] || fail "frames 1 to 300 took $spanned_ms ms: they did not wait out their 1/60 s"
