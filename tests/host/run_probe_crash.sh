#!/usr/bin/env bash
# The game module crashes in its main (a bad pointer, an integer division by
# zero, an illegal instruction): the host reports the crash, writes the
# crash log and the dump, and exits with status 2 at once.
# A second crash in the same place keeps the first one's files.
set -u
source "$(dirname "$0")/probe_common.sh"

# crash <mode> <folder> [setting line]: runs the host with the probe in <mode>.
crash() {
  local folder="$2"
  probe_folder "$folder" "$1" "${3:-}
[qvo]
SysErrorDontStop = 1"
  output=$(cd "$folder" && timeout 60 "$host" 2>&1)
  status=$?
  [ "$status" -eq 2 ] || fail "mode $1: exit status $status, expected 2"
}

header='QVO runtime Crashlog
--------------------

System Information:

   SDK Version    : 7.0.0 [353650] (QVO ABI v4.36.0)
   OS             : WINDOWS (3)
   OS Version     : Windows 6.2 (6.2)
   Device ID      : Windows (2)
   Device Class   :  (3000)

Crash Information:
'

check_files() {  # <mode> <folder> <dump name> <text pattern>
  local log dump
  log=$(ls "$2"/crashlog-*.txt 2>/dev/null | head -n 1)
  [ -n "$log" ] || fail "mode $1: no crash log"
  dump="$2/$3"
  [ -f "$dump" ] || fail "mode $1: no $3"
  [ "$(stat -c %a "$dump")" = 600 ] || fail "mode $1: $3 is not private to its owner"
  [ "$(head -c 7 "$dump")" = QVODUMP ] || fail "mode $1: $3 is no dump"
  local text
  text=$(cat "$log")
  [ "${text#"$header"}" != "$text" ] || fail "mode $1: the log starts otherwise: $text"
  grep -qE "^$4$" <<<"${text#"$header"}" || fail "mode $1: crash text not in the log: $text"
  grep -qE "^$4$" <<<"$output" || fail "mode $1: crash text not on the debugger output"
  grep -qF "PROBE: argument $1" <<<"$output" || fail "mode $1: the game did not run"
}

hex='0x[0-9a-f]{8,}'
app_text() {
  echo "App caused $1 \\(($2)\\) at $hex which is (0x[0-9a-f]+|0) bytes from its load address $hex \\(current qvo function address is $hex\\) \\[ip=$hex\\]"
}

crash segv "$root/segv/data"
check_files segv "$root/segv/data" MiniDump.dmp "Memory exception \\(11\\) attempting to access: 0x00000010 \\[ip=$hex\\]"
crash intdiv "$root/intdiv/data"
check_files intdiv "$root/intdiv/data" MiniDump.dmp "$(app_text 'a floating point exception' 8)"
crash illegal "$root/illegal/data"
check_files illegal "$root/illegal/data" MiniDump.dmp "$(app_text 'an llegal instruction exception' 4)"

# Without stack switching the game's main runs on a fibre of its own.
crash segv "$root/fibre/data" "SysStackSwitch = 0"
check_files segv "$root/fibre/data" MiniDump.dmp "Memory exception \\(11\\) attempting to access: 0x00000010 \\[ip=$hex\\]"

# Again in the first folder: a second dump beside the first, and two logs.
crash segv "$root/segv/data"
[ -f "$root/segv/data/MiniDump-1.dmp" ] || fail "the second crash did not get a dump of its own"
[ -z "$(ls "$root"/*/MiniDump* 2>/dev/null)" ] || fail "a dump landed outside the game's folder"
logs=$(ls "$root"/segv/data/crashlog-*.txt | wc -l)
[ "$logs" -eq 2 ] || fail "expected two crash logs, found $logs"
echo "the host reported each crash, wrote its files and exited 2"
