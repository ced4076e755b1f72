#!/usr/bin/env bash
# With no session bus on the desktop, the host's start must not launch
# one: libdbus would fork the host to run dbus-launch and SDL's start would
# wait on the child, for ever if it never ends. A dbus-launch of our own,
# found first on PATH, leaves a mark if it is ever run. The replay ends at
# frame 2; the process must end with status 0 and no mark.
#   run_no_bus_launch.sh <host> <replay module> <data>
set -u
host="$1"
module="$2"
data="$3"
source="$(cd "$(dirname "$0")" && pwd)"
display="$source/../fixtures/virtual_display/xvfb_run.sh"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

fail() { echo "no_bus_launch: $1"; exit 1; }

: >"$folder/empty.keys"
bash "$source/stage_host.sh" "$host" "$folder" "$module" "$data" "$folder/empty.keys" ||
  fail "the host could not be staged"
printf '\n[Replay]\nLastFrame = 2\n' >>"$folder/data/qvo.ycf"

mkdir -p "$folder/fake_bin" "$folder/runtime"
mark="$folder/dbus-launch-ran"
printf '#!/bin/sh\necho "$@" >>"%s"\nexit 1\n' "$mark" >"$folder/fake_bin/dbus-launch"
chmod +x "$folder/fake_bin/dbus-launch"

output=$(cd "$folder/data" && env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$folder/runtime" \
  PATH="$folder/fake_bin:$PATH" SDL_AUDIODRIVER=dummy QVO_NO_DIALOGS=1 LP_NUM_THREADS=1 \
  bash "$display" 1024x768x24 timeout -s KILL 120 "$folder/bin/qvo_release" 2>&1)
status=$?
[ "$status" -eq 0 ] || { tail -n 20 <<<"$output"; fail "exit status $status, expected 0 (137: it hung)"; }
[ ! -e "$mark" ] || fail "the host ran dbus-launch ($(head -n 1 "$mark"))"
echo "no_bus_launch: the host started and ended without launching a session bus"
