#!/usr/bin/env bash
# The screens check module on the host under a virtual X server, on the
# screens' kit written into the data folder: it starts on the real
# preloader, which loads the kit's pictures behind its bar and fades to the
# main menu, where the module asks the host to quit after a few frames (the
# quit timer, SysQuitAfterTime, only ends a run that never gets there). The
# module says each change of the running screen.
#   run_screens_check.sh <host> <module> <screens_kit>
set -u
module_name=screens_check.q86
source "$(dirname "$0")/gl_check_common.sh"
kit="$3"

"$kit" "$folder/data" || fail "screens_kit failed"
printf '[QVO]\nSysStackSize = 0x40000\nWinWidth = 640\nWinHeight = 480\nMemFlags6 = OS_DIRECT\nSysQuitAfterTime = 100000\n' \
  > "$folder/data/qvo.ycf"
run_host
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
scenes=$(grep -oE "SCREENS: scene (preloader|main menu)" <<<"$output" | uniq | tr '\n' '|')
[ "$scenes" = "SCREENS: scene preloader|SCREENS: scene main menu|" ] || fail "scenes were '$scenes'"
# The host keeps written names in lower case.
index=$(find "$folder/data" -ipath "*/saves/colgen.rao" | head -n 1)
[ -n "$index" ] || fail "no profile index ./Saves/colgen.rao"
echo "the preloader led to the main menu on the host, and the profile index was written"
