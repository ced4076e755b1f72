#!/usr/bin/env bash
# A fault before the boot has started the device core (the engine's first
# steps on the main thread, the window system's start on the OS thread) is
# a crash like any other: the crash text on standard error, the crash log
# in the folder the game started in, exit status 2. In a folder where
# nothing can be written the text still reaches standard error and the
# status is still 2. A preloaded library (early_fault.cpp) makes the fault.
#   run_early_fault.sh <host> <early_fault library>
set -u
host="$1"
library="$2"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
output=""
fail() { echo "$1"; echo "output was:"; echo "$output"; exit 1; }

text='^Memory exception \(11\) attempting to access: 0x00000000 \[ip=0x[0-9a-f]+\]$'

# run <function> <writable: 1 or 0>. The folder that cannot be written is
# /proc's (not even root writes there).
run() {
  local folder=/proc
  if [ "$2" -eq 1 ]; then
    folder="$root/$1"
    mkdir -p "$folder"
  fi
  output=$(cd "$folder" && QVO_EARLY_FAULT="$1" LD_PRELOAD="$library" SDL_VIDEODRIVER=dummy \
    SDL_AUDIODRIVER=dummy QVO_NO_DIALOGS=1 timeout 60 "$host" 2>&1)
  local status=$?
  [ "$status" -eq 2 ] || fail "$1 (writable $2): exit status $status, expected 2"
  grep -qE "$text" <<<"$output" || fail "$1 (writable $2): no crash text on standard error"
  [ "$2" -eq 1 ] || return 0
  local log
  log=$(ls "$folder"/crashlog-*.txt 2>/dev/null | head -n 1)
  [ -n "$log" ] || fail "$1: no crash log"
  head -n 1 "$log" | grep -qx "QVO runtime Crashlog" || fail "$1: the log has no header: $(cat "$log")"
  grep -qE "$text" "$log" || fail "$1: the log lacks the crash text: $(cat "$log")"
  # The fault, then the host's code that called it.
  grep -qE '^   #0 libearly_fault\.so\+0x' "$log" || fail "$1: frame #0 is not the fault: $(cat "$log")"
  grep -qE '^   #[1-9][0-9]* qvo_release\+0x' "$log" || fail "$1: no frame of the host: $(cat "$log")"
}

run mallopt 1
run SDL_Init 1
run mallopt 0
echo "each fault before the boot was reported, logged where it could be, and the host exited 2"
