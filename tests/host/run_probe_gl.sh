#!/usr/bin/env bash
# The probe module draws through the record's EGL and GL functions on the
# host's GL window under a virtual X server, with the host's libraries in
# the "GL" folder next to the executable:
#  - windowed: a red clear and a green triangle read back where computed;
#  - WinFullScreen = 1: full screen comes at the first buffer swap, with
#    the GL suspend and resume events, and the frame drawn on the new
#    window is right; back to a window the same;
#  - DisableGL = 1: every GL slot answers 0 and the module runs on;
#  - an empty GL folder: the first GL call reports the missing library and
#    ends the process with status -1.
set -u
module_name=probe.q86
source "$(dirname "$0")/gl_check_common.sh"
printf '[commandline]\nargv[1] = gl\n' > "$folder/data/app.ycf"

# run <qvo.ycf lines>: the probe's GL mode with those settings.
run() {
  printf '[QVO]\nSysStackSize = 0x40000\n%s\n' "$1" > "$folder/data/qvo.ycf"
  run_host
}

run ""
[ "$status" -eq 0 ] || fail "windowed run: exit status $status, expected 0"
expect "PROBE: gl properties 0x200 0x104 1" "PROBE: gl bad display refused" "PROBE: gl window 320x480 picture right" \
  "PROBE: gl fullscreen 0 -> 0, events 0/0" "PROBE: gl done"

run "WinFullScreen = 1"
[ "$status" -eq 0 ] || fail "full-screen run: exit status $status, expected 0"
expect "PROBE: gl window 320x480 picture right" "PROBE: gl fullscreen 0 -> 1, events 1/1, new window in resume 1" \
  "PROBE: gl fullscreen 1024x768 picture right" "PROBE: gl windowed again 1, events 2/2" \
  "PROBE: gl windowed 320x480 picture right" "PROBE: gl done"

run "DisableGL = 1"
[ "$status" -eq 0 ] || fail "run without GL: exit status $status, expected 0"
expect "PROBE: gl properties 0 0 -1" "PROBE: gl unavailable, every GL slot answered 0"

rm -f "$folder/bin/GL/"*
run ""
[ "$status" -eq 255 ] || fail "run with an empty GL folder: exit status $status, expected 255"
expect "Couldn't load GL dll $folder/bin/GL/libGLESv2.so.2. Please place this dll next to the qvo executable"
grep -qF "PROBE: gl done" <<<"$output" && fail "the probe ran on without a GL library"
echo "the probe drew through the host's GL"
