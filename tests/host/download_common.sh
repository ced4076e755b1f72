# Sourced after gl_check_common.sh by the scripts that run the download
# check module against a loopback HTTP server started in the background.
# `use_download_server <pid>` kills that server on exit, waits for the
# "port N" it writes to "$folder/server.txt" and writes the host's settings
# with the content pack's address on that port, leaving `port`.
source "$(dirname "${BASH_SOURCE[0]}")/wait_common.sh"
use_download_server() {
  server=$1
  trap 'kill $server 2>/dev/null; rm -rf "$folder"' EXIT
  wait_for_line "$folder/server.txt" "port " "$server" 60
  port=$(sed -n 's/\(^\|.* \)port \([0-9]*\).*/\2/p' "$folder/server.txt" | head -n 1)
  [ -n "$port" ] || fail "the HTTP server did not start"

  printf '[QVO]\nSysStackSize = 0x40000\nWinWidth = 640\nWinHeight = 480\nMemFlags6 = OS_DIRECT\nSysQuitAfterTime = 60000\n' \
    > "$folder/data/qvo.ycf"
  printf '[MySettings]\nContentPackUrl = "http://127.0.0.1:%s"\n' "$port" > "$folder/data/app.ycf"
}
