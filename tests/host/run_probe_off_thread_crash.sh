#!/usr/bin/env bash
# Crashes off the game's own threads: a bad pointer on the host's OS thread
# and on a thread the game started past the host (as a GL driver's thread),
# and std::terminate on such a thread. Each goes through the crash path:
# the crash text on standard error, the crash log with the crashing
# thread's stack, the dump, and status 2 at once.
set -u
source "$(dirname "$0")/probe_common.sh"

# crash <mode> <text pattern> <object the stack starts in, or "">
crash() {
  local folder="$root/$1"
  probe_folder "$folder" "$1" "[qvo]
SysErrorDontStop = 1"
  output=$(cd "$folder" && timeout 60 "$host" 2>&1)
  status=$?
  [ "$status" -eq 2 ] || fail "$1: exit status $status, expected 2"
  grep -qF "PROBE: argument $1" <<<"$output" || fail "$1: the game did not run"
  grep -qF "came back" <<<"$output" && fail "$1: the crashing thread went on"
  grep -qE "^$2$" <<<"$output" || fail "$1: no crash text on standard error"
  local log
  log=$(ls "$folder"/crashlog-*.txt 2>/dev/null | head -n 1)
  [ -n "$log" ] || fail "$1: no crash log"
  grep -qE "^$2$" "$log" || fail "$1: the crash log lacks the crash text: $(cat "$log")"
  [ "$(head -c 7 "$folder/MiniDump.dmp" 2>/dev/null)" = QVODUMP ] || fail "$1: no dump"
  if [ -n "$3" ]; then
    # The crashing thread's own stack: it starts where the fault was.
    grep -A1 -x 'Stack:' "$log" >/dev/null || fail "$1: no stack in the log: $(cat "$log")"
    sed -n '/^Stack:$/,$p' "$log" | grep -m1 -E '^   #0 ' | grep -qF " $3+0x" ||
      fail "$1: the stack does not start in $3: $(cat "$log")"
  fi
}

hex='0x[0-9a-f]{8,}'
memory="Memory exception \\(11\\) attempting to access: 0x00000010 \\[ip=$hex\\]"
crash os-thread-fault "$memory" probe.q86
crash foreign-thread-fault "$memory" probe.q86
crash foreign-thread-terminate "App caused an exception \\([0-9]+\\) at $hex .* \\[signal=SIGABRT\\]" ""
echo "each crash off the game's thread was reported, logged and dumped, and the host exited 2"
