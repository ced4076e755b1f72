#!/usr/bin/env bash
# A game that never returns to its loop cannot close: each SIGTERM is one
# more close and the host goes on, until a signal comes when the first
# close has waited 5 s. That one ends the process at once, with a line on
# standard error and the status 128 + the signal (143 for SIGTERM).
# Each signal is sent once the host has said it took the one before: on a
# loaded machine a signal can be taken long after it was sent.
set -u
source "$(dirname "$0")/probe_common.sh"
source "$(dirname "$0")/wait_common.sh"

folder="$root/loop"
probe_folder "$folder" loop
log="$root/host.log"
(cd "$folder" && exec "$host") >"$log" 2>&1 &
pid=$!
output_now() { output=$(cat "$log"); }
ends_by_force() {
  kill -KILL "$pid" 2>/dev/null
  output_now
  fail "$1"
}
closes="SIGTERM: the game closes as by its window's close button"
wait_for_line "$log" "PROBE: looping" "$pid" || ends_by_force "the game did not start its loop"

kill -TERM "$pid"
wait_for_line "$log" "$closes" "$pid" || ends_by_force "the first close was not told"
# The host took the first close no later than now.
first=$(now_ms)
kill -TERM "$pid"  # within the 5 s: one more close
if ! wait_for_lines "$log" "$closes" 2 "$pid" || ! kill -0 "$pid" 2>/dev/null; then
  kill -0 "$pid" 2>/dev/null || { output_now; fail "a second signal within 5 s ended the process"; }
  ends_by_force "the second close was not told"
fi
# Past 5 s from the first close.
while [ $(($(now_ms) - first)) -lt 5300 ]; do sleep 0.1; done
kill -TERM "$pid"
sent=$(now_ms)
wait_for_end "$pid" 60 || ends_by_force "the signal after 5 s did not end the process"
ended=$(now_ms)
wait "$pid"
status=$?
output_now
[ "$status" -eq 143 ] || fail "exit status $status, expected 143"
# Sooner than another close's 5 s: the end does not wait again.
[ $((ended - sent)) -lt 5000 ] || fail "the end took $((ended - sent)) ms after the signal"
grep -qx "SIGTERM: the game did not close within 5 s of the first close request; the process ends now" "$log" ||
  fail "no line on standard error said why the process ended"
ls "$folder"/crashlog-*.txt >/dev/null 2>&1 && fail "a crash log was written"
echo "a looping game was ended by a signal after its close had waited 5 s"
