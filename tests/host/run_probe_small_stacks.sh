#!/usr/bin/env bash
# SysStackSize too small to run on (1, 4096): the host raises it to its
# minimum, says so, and runs the game; a stack overflow on that minimum is
# still reported with a crash log. With stack switching on and off.
set -u
source "$(dirname "$0")/probe_common.sh"

# run <mode> <SysStackSize> <SysStackSwitch> <status expected>
run() {
  local folder="$root/$1-$2-$3"
  stack_size="$2" probe_folder "$folder" "$1" "SysStackSwitch = $3
[qvo]
SysErrorDontStop = 1"
  output=$(cd "$folder" && timeout 60 "$host" 2>&1)
  status=$?
  [ "$status" -eq "$4" ] || fail "$1 on SysStackSize $2 (switch $3): exit status $status, expected $4"
  grep -qF "SysStackSize $2 is too small to run the game: its stack gets 8192 bytes" <<<"$output" ||
    fail "$1 on SysStackSize $2 (switch $3): the raised size is not traced"
  grep -qF "PROBE: argument $1" <<<"$output" || fail "$1 on SysStackSize $2 (switch $3): the game did not run"
}

for switch in 1 0; do
  for size in 1 4096; do
    run smoke "$size" "$switch" 0
  done
  run overflow 1 "$switch" 2
  grep -qE "^Memory exception \(11\) attempting to access 0x[0-9a-f]+ which in or around guarded region 'Stack'" \
    <<<"$output" || fail "overflow (switch $switch): not reported as an overflow of the stack"
  ls "$root/overflow-1-$switch"/crashlog-*.txt >/dev/null 2>&1 || fail "overflow (switch $switch): no crash log"
done
echo "too small stacks were raised and ran; an overflow on them was reported"
