#!/usr/bin/env bash
# The game with no OpenGL ES context to be had ends at once, says why on
# standard error and exits with status 1 (no game could be started):
# - under an X server, with an EGL library that finds no driver for it;
# - with no display at all, so no window for the GL to draw in.
#   run_game_without_gl.sh <host> <module>
set -u
module_name=tolvane.q86
source "$(dirname "$0")/gl_check_common.sh"
printf '[QVO]\nSysStackSize = 0x40000\nWinWidth = 640\nWinHeight = 480\nMemFlags6 = OS_DIRECT\n' > "$folder/data/qvo.ycf"

# No EGL vendor library: the GL's display cannot be had.
export __EGL_VENDOR_LIBRARY_FILENAMES=/dev/null
run_host
[ "$status" -eq 1 ] || fail "no EGL driver: exit status $status, expected 1"
expect "No OpenGL ES context could be made: eglGetDisplay found no display"
unset __EGL_VENDOR_LIBRARY_FILENAMES

# No display: no window.
output=$(cd "$folder/data" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy QVO_NO_DIALOGS=1 timeout 60 \
  "$folder/bin/qvo_release" 2>&1)
status=$?
[ "$status" -eq 1 ] || fail "no display: exit status $status, expected 1"
expect "No OpenGL ES context could be made: the GL window could not be made (no main window)"
echo "without a GL context the game ended at once with status 1 and its reason"
