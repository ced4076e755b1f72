#!/usr/bin/env bash
# A game that never returns to its loop cannot close: each SIGTERM is one
# more close and the host goes on, until a signal comes when the first
# close has waited 5 s. That one ends the process at once, with a line on
# standard error and the status 128 + the signal (143 for SIGTERM).
set -u
source "$(dirname "$0")/probe_common.sh"

folder="$root/loop"
probe_folder "$folder" loop
log="$root/host.log"
(cd "$folder" && exec "$host") >"$log" 2>&1 &
pid=$!
output_now() { output=$(cat "$log"); }
for _ in $(seq 200); do
  grep -qF "PROBE: looping" "$log" && break
  sleep 0.05
done
output_now
grep -qF "PROBE: looping" "$log" || { kill -KILL "$pid"; fail "the game did not start its loop"; }

kill -TERM "$pid"
first=$(date +%s%N)
sleep 1
kill -TERM "$pid"  # within the 5 s: one more close
sleep 1
kill -0 "$pid" 2>/dev/null || { output_now; fail "a second signal within 5 s ended the process"; }
# Past 5 s from the first close.
while [ $(( ($(date +%s%N) - first) / 1000000 )) -lt 5300 ]; do sleep 0.1; done
kill -TERM "$pid"
sent=$(date +%s%N)
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$pid" 2>/dev/null; then
  kill -KILL "$pid"
  output_now
  fail "the signal after 5 s did not end the process"
fi
wait "$pid"
status=$?
output_now
[ "$status" -eq 143 ] || fail "exit status $status, expected 143"
[ $(( ($(date +%s%N) - sent) / 1000000 )) -lt 2000 ] || fail "the end took more than 2 s"
[ "$(grep -c 'SIGTERM: the game closes as by its window' "$log")" -ge 2 ] || fail "the closes were not told"
grep -qx "SIGTERM: the game did not close within 5 s of the first close request; the process ends now" "$log" ||
  fail "no line on standard error said why the process ended"
ls "$folder"/crashlog-*.txt >/dev/null 2>&1 && fail "a crash log was written"
echo "a looping game was ended by a signal after its close had waited 5 s"
