#!/usr/bin/env bash
# The download check module on the host under a virtual X server: the
# technopark pack is missing, so choosing it opens the download screen;
# the dialog stand-in answers "Ok" (QVO_DIALOG_ANSWER=0), the pack comes
# from a loopback HTTP server into the data folder, and choosing again
# mounts it, so a file inside it is found. With "error-page" the server
# sends an HTML page with status 200 in the pack's place: each attempt is
# refused, the player is told, and no pack (nor a .part) is left.
#   run_download_check.sh <host> <module> <screens_kit> <dzpack> [error-page]
set -u
module_name=download_check.q86
source "$(dirname "$0")/gl_check_common.sh"
source "$(dirname "$0")/download_common.sh"
kit="$3"
dzpack="$4"
served="${5:-pack}"

"$kit" "$folder/data" || fail "screens_kit failed"
mkdir -p "$folder/pack" "$folder/served"
echo "technopark" > "$folder/pack/techno_check.txt"
"$dzpack" "$folder/served/track_techno_2048.dz" "$folder/pack" > /dev/null || fail "dzpack failed"
if [ "$served" = error-page ]; then
  printf '<html><body><h1>502 Bad Gateway</h1></body></html>\n' > "$folder/served/track_techno_2048.dz"
fi

(cd "$folder/served" && exec python3 -u -m http.server --bind 127.0.0.1 0 > "$folder/server.txt" 2>&1) &
use_download_server $!
export QVO_DIALOG_ANSWER=0
run_host
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
lines=$(grep -oE "DOWNLOAD: [a-z ]+" <<<"$output" | tr '\n' '|')
[ ! -e "$folder/data/track_techno_2048.dz.part" ] || fail "a .part file was left"
if [ "$served" = error-page ]; then
  expected="DOWNLOAD: pack missing|DOWNLOAD: controls off|DOWNLOAD: controls on|DOWNLOAD: pack missing|"
  expected+="DOWNLOAD: inside the pack not found|DOWNLOAD: done|"
  [ "$lines" = "$expected" ] || fail "lines were '$lines'"
  [ "$(grep -c "download refused: .* is no whole dz archive" <<<"$output")" -eq 4 ] \
    || fail "not four refused attempts"
  expect "Please connect to internet to download technopark graphics pack"
  [ ! -e "$folder/data/track_techno_2048.dz" ] || fail "the error page was stored as the pack"
  echo "the error page sent as the pack was refused four times, the player told, and nothing stored"
  exit 0
fi
expected="DOWNLOAD: pack missing|DOWNLOAD: controls off|DOWNLOAD: controls on|DOWNLOAD: pack present|"
expected+="DOWNLOAD: inside the pack found|DOWNLOAD: done|"
[ "$lines" = "$expected" ] || fail "lines were '$lines'"
cmp -s "$folder/served/track_techno_2048.dz" "$folder/data/track_techno_2048.dz" \
  || fail "the data folder has no copy of the pack"
echo "the pack was asked for, downloaded into the data folder and mounted when chosen again"
