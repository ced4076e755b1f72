#!/usr/bin/env bash
# The game module aborts: abort(), a failed assert, an exception out of its
# main, std::terminate(). Each is a crash of kind "any other" with the
# signal named: the host writes the crash log and exits with status 2 at
# once, with stack switching on and off. The log's stack goes from libc's
# abort back through the module's function that ended the game to the
# module's entry (tools/crashlog_lines.sh names them).
set -u
source "$(dirname "$0")/probe_common.sh"
lines_tool="$(dirname "$0")/../../tools/crashlog_lines.sh"

hex='0x[0-9a-f]{8,}'
text="App caused an exception \\([0-9]+\\) at $hex which is (0x[0-9a-f]+|0) bytes from its load address $hex \\(current qvo function address is $hex\\) \\[ip=$hex\\] \\[signal=SIGABRT\\]"

# run <mode> <SysStackSwitch> <what the run time says before the abort>
#   <the module's function that ends the game>
run() {
  local folder="$root/$1-$2"
  probe_folder "$folder" "$1" "SysStackSwitch = $2
[qvo]
SysErrorDontStop = 1"
  output=$(cd "$folder" && timeout 60 "$host" 2>&1)
  status=$?
  [ "$status" -eq 2 ] || fail "$1 (switch $2): exit status $status, expected 2"
  grep -qF "PROBE: argument $1" <<<"$output" || fail "$1 (switch $2): the game did not run"
  grep -qF "$3" <<<"$output" || fail "$1 (switch $2): missing '$3'"
  grep -qE "^$text$" <<<"$output" || fail "$1 (switch $2): no crash text on the debugger output"
  local log
  log=$(ls "$folder"/crashlog-*.txt 2>/dev/null | head -n 1)
  [ -n "$log" ] || fail "$1 (switch $2): no crash log"
  grep -qE "^$text$" "$log" || fail "$1 (switch $2): the crash log lacks the crash text: $(cat "$log")"
  local resolved
  resolved=$(bash "$lines_tool" "$log") || fail "$1 (switch $2): the stack did not resolve: $(cat "$log")"
  for function in abort "$4" _QkAppEntry; do
    grep -qE "^#[0-9]+ [^ ]+: .*$function[ (]" <<<"$resolved" ||
      fail "$1 (switch $2): $function is not on the stack:
$resolved"
  done
}

for switch in 1 0; do
  run abort "$switch" "PROBE: argument abort" abortsInTheProbe
  run assert "$switch" "Assertion \`g_never == 1 && \"the probe's assert\"' failed." failsAnAssertInTheProbe
  run throw "$switch" "terminate called after throwing an instance of 'std::runtime_error'" throwsOutOfTheProbe
  run terminate "$switch" "terminate called without an active exception" terminatesTheProbe
done
echo "each abort was reported, logged, and the host exited 2"
