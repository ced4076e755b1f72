#!/usr/bin/env bash
# The host started in a data folder with the game module loads it, binds
# every name without a warning, starts the module's run-time layer and runs
# the game's real start-up under a virtual X server: the application sizes
# its view from the Windows-API stand-in (the window the settings open),
# shows the preloader, and ends with exit status 0 when the host's quit
# timer asks. The module exports exactly its three names.
#   run_game_module.sh <host> <module>
set -u
exported=$(nm -D --defined-only "$2" | awk '{print $3}' | sort | tr '\n' ' ')
if [ "$exported" != "_QkAppEntry _QkAppVersionMajor _QkAppVersionMinor " ]; then
  echo "unexpected exports of the module: $exported"; exit 1
fi
module_name=tolvane.q86
source "$(dirname "$0")/gl_check_common.sh"

printf '[QVO]\nSysStackSize = 0x40000\nWinWidth = 640\nWinHeight = 480\nMemFlags6 = OS_DIRECT\nSysQuitAfterTime = 3000\n' \
  > "$folder/data/qvo.ycf"
run_host
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
grep -qF "Couldn't bind" <<<"$output" && fail "the module did not bind every name"
# The view takes the main window's size; the preloader is the first scene
# (this folder has none of its pictures).
expect "scene2d debug info [640.000000 480.000000]" "missing picture: ./Graphics/Preloader/preloader_1024.jpg"
echo "host ran the game's start-up and exited 0"
