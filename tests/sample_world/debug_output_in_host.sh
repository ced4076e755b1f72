#!/usr/bin/env bash
# The real host's debugger output: without QVO_DEBUG_OUTPUT the module's
# debug lines go to debug_output.log in the folder the host was started in
# (made afresh at each start), never to standard error, while the notices
# (here the window that cannot be made without a display) reach standard
# error and the log; with QVO_DEBUG_OUTPUT=1 the debug lines go to
# standard error and no log is made, and under a tracer they go to
# standard error too.
#   debug_output_in_host.sh <host> <probe module>
set -u
source "$(dirname "$0")/../host/probe_common.sh"
probe_folder "$root" smoke
log="$root/debug_output.log"
debug_line="PROBE: bound 542/542"
notice="The main window could not be created"

printf 'a line of the last session\n' > "$log"
output=$(cd "$root" && env -u QVO_DEBUG_OUTPUT -u DISPLAY -u WAYLAND_DISPLAY "$host" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
grep -qF "$debug_line" <<<"$output" && fail "a debug line reached the terminal"
grep -qF "$notice" <<<"$output" || fail "the notice did not reach the terminal"
[ -f "$log" ] || fail "no log was made"
grep -qF "$debug_line" "$log" || fail "the log lacks the debug line: $(cat "$log")"
grep -qF "$notice" "$log" || fail "the log lacks the notice"
grep -qF "the last session" "$log" && fail "the log of the last session was kept"

rm -f "$log"
output=$(cd "$root" && env -u DISPLAY -u WAYLAND_DISPLAY QVO_DEBUG_OUTPUT=1 "$host" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "exit status $status, expected 0 with QVO_DEBUG_OUTPUT=1"
grep -qF "$debug_line" <<<"$output" || fail "QVO_DEBUG_OUTPUT=1 did not bring the debug line to the terminal"
[ "$(grep -cF "$notice" <<<"$output")" -eq 1 ] || fail "the notice was not said once"
[ -e "$log" ] && fail "a log was made with QVO_DEBUG_OUTPUT=1"
# A tracer attached (strace, tracing nothing) counts as a debugger: the
# debug lines reach the terminal and the log stays empty.
output=$(cd "$root" && env -u QVO_DEBUG_OUTPUT -u DISPLAY -u WAYLAND_DISPLAY \
  strace -f -e trace=none -o /dev/null "$host" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "exit status $status, expected 0 under a tracer"
grep -qF "$debug_line" <<<"$output" || fail "the debug line did not reach the terminal under a tracer"
grep -qF "$debug_line" "$log" && fail "the debug line went to the log under a tracer"
echo "debug lines in the log and notices on the terminal; QVO_DEBUG_OUTPUT=1 or a tracer sends both to the terminal"
