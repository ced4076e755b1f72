#!/usr/bin/env bash
# Leaving the pack's download with Esc, on the host under a virtual X
# server: the download check module opens the download screen, the dialog
# stand-in answers "Ok", and the server takes the request and never
# answers (each attempt would wait out its 30 s header time-out, four
# times). Esc on the spinner ends the download at once: the screen gives
# the controls back, nothing is retried and the player is not told to
# connect, the old pack stays as it was (choosing again mounts it) and no
# .part is left.
#   run_download_leave.sh <host> <module> <screens_kit> <dzpack> <press_keys>
set -u
if [ "${6:-}" != "--inside" ]; then
  exec bash "$(dirname "$0")/../fixtures/virtual_display/xvfb_run.sh" 1024x768x24 "$0" "$@" --inside
fi
module_name=download_check.q86
source "$(dirname "$0")/gl_check_common.sh"
source "$(dirname "$0")/download_common.sh"
kit="$3"
dzpack="$4"
press="$5"

"$kit" "$folder/data" || fail "screens_kit failed"
mkdir -p "$folder/old"
echo "the old technopark" > "$folder/old/techno_check.txt"
"$dzpack" "$folder/old.dz" "$folder/old" > /dev/null || fail "dzpack failed"
cp "$folder/old.dz" "$folder/data/track_techno_2048.dz"

# Takes every request and never answers it.
python3 -u -c '
import socket
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(8)
print("port", listener.getsockname()[1])
held = []
while True:
    connection, _ = listener.accept()
    connection.recv(65536)
    held.append(connection)
    print("request")
' > "$folder/server.txt" 2>&1 &
use_download_server $!

(cd "$folder/data" && QVO_DIALOG_ANSWER=0 QVO_NO_DIALOGS=1 SDL_AUDIODRIVER=dummy timeout 120 \
  "$folder/bin/qvo_release" > "$folder/out.txt" 2>&1) &
host_pid=$!
wait_for_line "$folder/server.txt" "request" "$host_pid"
output=$(cat "$folder/out.txt")
grep -q '^request$' "$folder/server.txt" || fail "the download never reached the server"
"$press" 9 || fail "Esc could not be pressed"
wait "$host_pid"
status=$?
output=$(cat "$folder/out.txt")
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"

lines=$(grep -oE "DOWNLOAD: [a-z ]+" <<<"$output" | tr '\n' '|')
expected="DOWNLOAD: pack present|DOWNLOAD: controls off|DOWNLOAD: controls on|DOWNLOAD: pack present|"
expected+="DOWNLOAD: inside the pack found|DOWNLOAD: done|"
[ "$lines" = "$expected" ] || fail "lines were '$lines'"
expect "the player left the graphics pack's download"
grep -qF "Please connect to internet" <<<"$output" && fail "the player was told to connect after leaving"
[ "$(grep -c '^request$' "$folder/server.txt")" -eq 1 ] || fail "the download was tried again after Esc"
cmp -s "$folder/old.dz" "$folder/data/track_techno_2048.dz" || fail "the old pack was changed"
[ ! -e "$folder/data/track_techno_2048.dz.part" ] || fail "a .part file was left"
echo "Esc ended the stalled download at once; the old pack stayed and mounted"
