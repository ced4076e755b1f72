#!/usr/bin/env bash
# Every start ends, and ends soon:
# - the game's main returns while a thread it made waits on a semaphore
#   nobody will post: the thread is cancelled there and the host ends at
#   once, with status 0;
# - while a thread it made runs on and never calls the host: the host
#   waits 5 s for it, says so on standard error and ends with status 0;
# - the X server takes the connection and never answers: after its 10 s
#   the host says on standard error that no window can be made and ends
#   with status 1, without running the game.
# Each host must have ended by itself: none is left behind.
#   run_probe_game_ends.sh <host> <probe> <silent display script>
set -u
source "$(dirname "$0")/probe_common.sh"
silent_display="$3"
server=""
trap 'rm -rf "$root"; [ -n "$server" ] && kill "$server" 2>/dev/null' EXIT

ms() { echo $(( $(date +%s%N) / 1000000 )); }

# start <mode> <most seconds> [environment...]: runs the host, waiting at
# most that long for its end; `status` and `took` (ms) then tell how.
start() {
  local folder="$root/$1" limit="$2"
  shift 2
  probe_folder "$folder" "$mode"
  local begun
  begun=$(ms)
  output=$(cd "$folder" && env "$@" timeout -s KILL "$limit" "$host" 2>&1)
  status=$?
  took=$(( $(ms) - begun ))
  [ "$status" -ne 137 ] || fail "$mode: the host did not end within $limit s"
}

mode=idle-thread
start idle 20 SDL_VIDEODRIVER=dummy
[ "$status" -eq 0 ] || fail "$mode: exit status $status, expected 0"
grep -qF "PROBE: main returns with its thread running" <<<"$output" || fail "$mode: the game did not run"
[ "$took" -lt 3000 ] || fail "$mode: the end took $took ms"
grep -qF "did not end" <<<"$output" && fail "$mode: the waiting thread was not ended"

mode=busy-thread
start busy 20 SDL_VIDEODRIVER=dummy
[ "$status" -eq 0 ] || fail "$mode: exit status $status, expected 0"
grep -qx "1 thread of the game did not end within 5 s of its end; the process ends without it" <<<"$output" ||
  fail "$mode: no line on standard error about the thread left"
[ "$took" -ge 5000 ] && [ "$took" -lt 8000 ] || fail "$mode: the end took $took ms, expected 5 s and a little"

# An X server that takes the connection and never answers.
exec 3< <(exec python3 "$silent_display")
server=$!
read -r -t 10 number <&3 || fail "the silent display did not start"
mode=smoke
start late 20 -u SDL_VIDEODRIVER DISPLAY=":$number"
[ "$status" -eq 1 ] || fail "late window system: exit status $status, expected 1"
grep -qF "No window can be made: the window system did not answer within 10 s" <<<"$output" ||
  fail "late window system: no reason on standard error"
grep -qF "PROBE: argument" <<<"$output" && fail "late window system: the game ran without a window"
[ "$took" -lt 13000 ] || fail "late window system: the end took $took ms"
echo "each start ended by itself, in time, with its reason"
