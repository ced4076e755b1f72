#!/usr/bin/env bash
# The game module aborts: abort(), a failed assert, an exception out of its
# main. Each is a crash of kind "any other" with the signal named: the host
# writes the crash log and exits with status 2 at once, with stack
# switching on and off.
set -u
source "$(dirname "$0")/probe_common.sh"

hex='0x[0-9a-f]{8,}'
text="App caused an exception \\([0-9]+\\) at $hex which is (0x[0-9a-f]+|0) bytes from its load address $hex \\(current qvo function address is $hex\\) \\[ip=$hex\\] \\[signal=SIGABRT\\]"

# run <mode> <SysStackSwitch> <what the run time says before the abort>
run() {
  local folder="$root/$1-$2"
  probe_folder "$folder" "$1" "SysStackSwitch = $2
[qvo]
SysErrorDontStop = 1"
  output=$(cd "$folder" && timeout 10 "$host" 2>&1)
  status=$?
  [ "$status" -eq 2 ] || fail "$1 (switch $2): exit status $status, expected 2"
  grep -qF "PROBE: argument $1" <<<"$output" || fail "$1 (switch $2): the game did not run"
  grep -qF "$3" <<<"$output" || fail "$1 (switch $2): missing '$3'"
  grep -qE "^$text$" <<<"$output" || fail "$1 (switch $2): no crash text on the debugger output"
  local log
  log=$(ls "$folder"/crashlog-*.txt 2>/dev/null | head -n 1)
  [ -n "$log" ] || fail "$1 (switch $2): no crash log"
  grep -qE "^$text$" "$log" || fail "$1 (switch $2): the crash log lacks the crash text: $(cat "$log")"
}

for switch in 1 0; do
  run abort "$switch" "PROBE: argument abort"
  run assert "$switch" "Assertion \`g_never == 1 && \"the probe's assert\"' failed."
  run throw "$switch" "terminate called after throwing an instance of 'std::runtime_error'"
done
echo "each abort was reported, logged, and the host exited 2"
