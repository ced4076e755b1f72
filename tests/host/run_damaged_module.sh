#!/usr/bin/env bash
# Damaged game modules: a copy of a real module cut short, and a file that
# is no library at all. The host says why it cannot load either, shuts down
# in order and exits with status 1 (no game could be started), never by a
# signal. The reason reaches the load report (the dialog) too.
set -u
host="$1"
module="$2"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

fail() { echo "$1"; echo "output was:"; echo "$output"; exit 1; }

# run <case> <how the module is made> <reason expected on the debugger output>
run() {
  local folder="$root/$1"
  mkdir -p "$folder"
  eval "$2" > "$folder/game.q86"
  printf '[QVO]\nSysStackSize = 0x40000\n' > "$folder/qvo.ycf"
  output=$(cd "$folder" && timeout 60 "$host" 2>&1)
  status=$?
  [ "$status" -eq 1 ] || fail "$1: exit status $status, expected 1"
  grep -qF "game.q86: $3" <<<"$output" || fail "$1: the reason is not on the debugger output"
  grep -qE "^Couldn't load \.q86 file: .*game\.q86\. Error .*game\.q86: $3" <<<"$output" || fail "$1: no load report"
  if grep -qF "PROBE:" <<<"$output"; then fail "$1: the module ran"; fi
}

run truncated "head -c 3000 '$module'" "file is truncated"
run "cut inside its code" "head -c 20000 '$module'" "file is truncated"
run "no library" "head -c 4096 /dev/zero | tr '\\0' x" "invalid ELF header"
echo "the host refused each damaged module and exited 1"
