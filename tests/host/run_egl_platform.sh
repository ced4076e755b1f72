#!/usr/bin/env bash
# EGL_PLATFORM in the environment (some Wayland desktops export it) changes
# nothing: under a virtual X server the probe module draws on the host's GL
# window and reads its picture back with the variable set to each platform
# Mesa knows and to nonsense, as without it. The GL display is made twice
# on the way, by the start's warm-up thread and by the game's
# eglGetDisplay; either one taking the X connection for a Wayland one died
# inside the library (exit 139, nothing said).
#   run_egl_platform.sh <host> <probe module>
set -u
module_name=probe.q86
source "$(dirname "$0")/gl_check_common.sh"
printf '[QVO]\nSysStackSize = 0x40000\n' > "$folder/data/qvo.ycf"
printf '[commandline]\nargv[1] = gl\n' > "$folder/data/app.ycf"

for platform in wayland x11 surfaceless device gbm nonsense ""; do
  export EGL_PLATFORM="$platform"
  run_host
  [ "$status" -eq 0 ] || fail "EGL_PLATFORM='$platform': exit status $status, expected 0"
  expect "PROBE: gl window 320x480 picture right" "PROBE: gl done"
done
echo "with EGL_PLATFORM set to each platform the game drew on the X display"
