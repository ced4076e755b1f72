#!/usr/bin/env bash
# The game crashes on purpose: the crash module (crash_key_main.cpp) runs
# the real game on a fresh copy of the data folder under a virtual X server
# until its main menu shows and its save writer has written, then makes a
# null access on the key K. The host must write its crash log and end with
# the crash status 2 soon after it, although the save writer's thread still
# waits for work: within ten seconds, a bound that tells a process hanging
# on that thread from one that a busy machine ends slowly (idle, it ends a
# few hundred milliseconds after its log); the crash log's stack must
# resolve, through tools/crashlog_lines.sh, to the null access's file and
# line.
#   run_crash_key.sh <host> <crash module> <data> <stage script> <crashlog_lines.sh> <module source>
set -u
host="$1"
module="$2"
data="$3"
stage="$4"
lines_tool="$5"
source_file="$6"
display="$(cd "$(dirname "$0")/../fixtures/virtual_display" && pwd)/xvfb_run.sh"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

fail() { echo "crash_key: $1"; exit 1; }

: >"$folder/empty.keys"
bash "$stage" "$host" "$folder" "$module" "$data" "$folder/empty.keys" || fail "the host could not be staged"
copy="$folder/data"

# The exit is stamped inside the virtual display's session, before the
# display itself goes down.
output=$(cd "$copy" && SDL_AUDIODRIVER=dummy QVO_NO_DIALOGS=1 LP_NUM_THREADS=1 timeout 120 \
  bash "$display" 1024x768x24 \
  bash -c '"$1"; status=$?; echo "EXIT: $status at $(date +%s%N)"' _ "$folder/bin/qvo_release" 2>&1)
echo "$output" | grep -E '^(CRASH_KEY|EXIT): ' || true

key=$(sed -n 's/^CRASH_KEY: [0-9]* K at \([0-9]*\) .*/\1/p' <<<"$output")
[ -n "$key" ] || { tail -n 20 <<<"$output"; fail "the key was never pressed"; }
grep -qE '^CRASH_KEY: .* saves=[1-9][0-9]* writer=1$' <<<"$output" ||
  fail "the save writer had not written when the key came"
read -r status ended < <(sed -n 's/^EXIT: \([0-9]*\) at \([0-9]*\)$/\1 \2/p' <<<"$output")
[ "$status" == "2" ] || { tail -n 20 <<<"$output"; fail "exit status $status, expected 2"; }
grep -qE '^Memory exception \(11\) attempting to access: 0x00000000 \[ip=0x[0-9a-f]+\]$' <<<"$output" ||
  fail "no crash text on the debugger output"

log=$(ls "$copy"/crashlog-*.txt 2>/dev/null | head -n 1)
[ -n "$log" ] || fail "no crash log"
# The log's last write, to the nanosecond, is when it was written.
logged=$(stat -c %.9Y "$log" | tr -d .)
after_log_ms=$(((ended - logged) / 1000000))
after_key_ms=$(((ended - key) / 1000000))
echo "crash_key: the log written $(((logged - key) / 1000000)) ms after the key, the process ended $after_log_ms ms after the log"
[ "$after_log_ms" -lt 10000 ] ||
  fail "the process ended $after_log_ms ms after its crash log was written, not within ten seconds"
resolved=$(bash "$lines_tool" "$log") || fail "the crash log's stack did not resolve: $(cat "$log")"
echo "$resolved"
line=$(grep -n 'the null access the test names by its line' "$source_file" | cut -d: -f1)
first=$(head -n 1 <<<"$resolved")
[[ "$first" == "#0 tolvane.q86+0x"*": "*" at "*"/$(basename "$source_file"):$line"* ]] ||
  fail "frame #0 is '$first', expected $(basename "$source_file"):$line"
# The key's way in: the keypad dispatcher and the view's key handler.
grep -q 'CCKeypadDispatcher::dispatchKey' <<<"$resolved" || fail "the dispatcher is not on the stack"
grep -q 'CCEGLView::onKeyEvent' <<<"$resolved" || fail "the view's key handler is not on the stack"
echo "crash_key: exit status 2 ${after_key_ms} ms after the key; frame #0 at $(basename "$source_file"):$line"
