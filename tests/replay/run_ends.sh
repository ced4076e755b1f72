#!/usr/bin/env bash
# The replay ended by "LastFrame" must end the process, whatever the frame:
# the game ends as its quit dialog ends it, its scenes cleaned up and gone,
# and with them the threads they own, which the host waits for before it
# exits. The host runs the replay module with no script until <last frame>;
# that frame must be traced on <screens> (so that the case keeps testing
# what it names), none after it, and the process must end with status 0
# (137: it hung and was killed).
#
# With "paced", the frames are paced as the game paces itself ("Paced = 1"):
# each is followed by the rest of its 1/60 s in the host's waits. The run
# must still end: the game's clock is the replay's frame clock, which
# stands still within a frame, so a wait that measured itself on it would
# never end. And the frames must have waited: from the first frame's swap
# to the last, at least 16 ms a frame (unpaced, each ends as soon as it is
# drawn).
#
# With "no-bus", the desktop has no session bus, and the host's start must
# not launch one: libdbus would fork the host to run dbus-launch and SDL's
# start would wait on the child, for ever if it never ends. A dbus-launch
# of our own, found first on PATH, leaves a mark if it is ever run.
#   run_ends.sh <host> <replay module> <data> <last frame> <screens> [paced|no-bus]
set -u
host="$1"
module="$2"
data="$3"
last="$4"
screens="$5"
mode="${6:-}"
source="$(cd "$(dirname "$0")" && pwd)"
display="$source/../fixtures/virtual_display/xvfb_run.sh"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

fail() { echo "replay_ends: $1"; exit 1; }

: >"$folder/empty.keys"
bash "$source/stage_host.sh" "$host" "$folder" "$module" "$data" "$folder/empty.keys" ||
  fail "the host could not be staged"
copy="$folder/data"
printf '\n[Replay]\nLastFrame = %d\n' "$last" >>"$copy/qvo.ycf"
[ "$mode" == "paced" ] && printf 'Paced = 1\nFrameLog = 1\n' >>"$copy/qvo.ycf"

environment=(SDL_AUDIODRIVER=dummy QVO_NO_DIALOGS=1 LP_NUM_THREADS=1)
mark="$folder/dbus-launch-ran"
if [ "$mode" == "no-bus" ]; then
  mkdir -p "$folder/fake_bin" "$folder/runtime"
  printf '#!/bin/sh\necho "$@" >>"%s"\nexit 1\n' "$mark" >"$folder/fake_bin/dbus-launch"
  chmod +x "$folder/fake_bin/dbus-launch"
  environment=(-u DBUS_SESSION_BUS_ADDRESS "${environment[@]}" XDG_RUNTIME_DIR="$folder/runtime" PATH="$folder/fake_bin:$PATH")
fi

# The time limit on the host itself: a hung host ignores the end of the
# X server and would hold the output open.
output=$(cd "$copy" && env "${environment[@]}" bash "$display" 1024x768x24 timeout -s KILL 120 "$folder/bin/qvo_release" 2>&1)
status=$?
[ "$status" -eq 0 ] || { tail -n 20 <<<"$output"; fail "exit status $status, expected 0 (137: it hung)"; }
traced=$(grep -oE '^REPLAY: [0-9]+ scene=[^ ]+' <<<"$output" | tail -n 1 | sed 's/^REPLAY: //')
[ "$traced" == "$last scene=$screens" ] || fail "the last frame traced is '$traced', expected '$last scene=$screens'"
echo "replay_ends: the replay ended at frame $last on $screens and the process with it"
if [ "$mode" == "no-bus" ]; then
  [ ! -e "$mark" ] || fail "the host ran dbus-launch ($(head -n 1 "$mark"))"
  echo "replay_ends: no session bus was launched"
fi
[ "$mode" == "paced" ] || exit 0

read -r first final < <(awk 'NR == 1 { first = $2 } { final = $2 } END { print first, final }' "$copy/frames.log")
spanned_ms=$(((final - first) / 1000000))
echo "replay_ends: frames 1 to $last took $spanned_ms ms"
[ "$spanned_ms" -ge $(((last - 1) * 16)) ] || fail "frames 1 to $last took $spanned_ms ms: they did not wait out their 1/60 s"
