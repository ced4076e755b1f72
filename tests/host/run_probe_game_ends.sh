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
# Each host must have ended by itself: none is left behind. Each end is
# timed from the line that says why it comes (the game's main returning,
# the refusal), not from the start, which a loaded machine can make slow.
#   run_probe_game_ends.sh <host> <probe> <silent display script>
set -u
source "$(dirname "$0")/probe_common.sh"
source "$(dirname "$0")/wait_common.sh"
silent_display="$3"
server=""
trap 'rm -rf "$root"; [ -n "$server" ] && kill "$server" 2>/dev/null' EXIT

# start <mode> <the line the end follows> [environment...]: runs the host,
# waiting at most a minute for its end; `status` and `output` then tell
# how, `took` the ms from its start to its end and `after` those from
# when the line was seen (none: the ms from the start).
start() {
  local folder="$root/$mode" line="$1" log="$root/$mode.log" pid begun seen="" ended
  shift
  probe_folder "$folder" "$mode"
  begun=$(now_ms)
  (cd "$folder" && exec env "$@" "$host") >"$log" 2>&1 &
  pid=$!
  wait_for_line "$log" "$line" "$pid" 60 && seen=$(now_ms)
  if ! wait_for_end "$pid" 60; then
    kill -KILL "$pid"
    output=$(cat "$log")
    fail "$mode: the host did not end within a minute"
  fi
  ended=$(now_ms)
  wait "$pid"
  status=$?
  output=$(cat "$log")
  took=$((ended - begun))
  after=$((ended - ${seen:-$begun}))
}

returns="PROBE: main returns with its thread running"
mode=idle-thread
start "$returns" SDL_VIDEODRIVER=dummy
[ "$status" -eq 0 ] || fail "$mode: exit status $status, expected 0"
grep -qF "$returns" <<<"$output" || fail "$mode: the game did not run"
# Sooner than the 5 s a thread that runs on is waited for.
[ "$after" -lt 4000 ] || fail "$mode: the end took $after ms after the game's main returned"
grep -qF "did not end" <<<"$output" && fail "$mode: the waiting thread was not ended"

mode=busy-thread
start "$returns" SDL_VIDEODRIVER=dummy
[ "$status" -eq 0 ] || fail "$mode: exit status $status, expected 0"
grep -qx "1 thread of the game did not end within 5 s of its end; the process ends without it" <<<"$output" ||
  fail "$mode: no line on standard error about the thread left"
[ "$took" -ge 5000 ] && [ "$after" -lt 9000 ] ||
  fail "$mode: the end took $took ms, $after ms after the game's main returned, expected 5 s and a little"

# An X server that takes the connection and never answers.
exec 3< <(exec python3 "$silent_display")
server=$!
read -r -t 60 number <&3 || fail "the silent display did not start"
mode=smoke
refused="No window can be made: the window system did not answer within 10 s"
start "$refused" -u SDL_VIDEODRIVER DISPLAY=":$number"
[ "$status" -eq 1 ] || fail "late window system: exit status $status, expected 1"
grep -qF "$refused" <<<"$output" || fail "late window system: no reason on standard error"
grep -qF "PROBE: argument" <<<"$output" && fail "late window system: the game ran without a window"
# The refusal at 10 s, not later; a start slowed by a loaded machine adds
# to that, a wait of its own would add another 10 s.
[ "$took" -lt 20000 ] && [ "$after" -lt 4000 ] ||
  fail "late window system: the end took $took ms, $after ms after the refusal"
echo "each start ended by itself, in time, with its reason"
