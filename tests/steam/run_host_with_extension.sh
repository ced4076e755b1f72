#!/usr/bin/env bash
# The built layout as the host expects it: HalvikSteam.so in the
# "extensions" folder beside qvo_release, exporting _QkMain and RegisterExt
# only, finding the Steam client stand-in beside qvo_release through its run
# path. Started in a data folder as `make run` starts it, the host loads the
# extension and the stand-in from there, shows no warning and exits 0 when
# its quit timer ends the game.
set -u
host="$1"
module="$2"
extension="$3"
client="$4"
display="$(cd "$(dirname "$0")/../fixtures/virtual_display" && pwd)/xvfb_run.sh"
bin=$(cd "$(dirname "$host")" && pwd)
fail() { echo "$1"; [ $# -gt 1 ] && echo "$2"; exit 1; }

[ "$(cd "$(dirname "$extension")" && pwd)" = "$bin/extensions" ] || fail "the extension is not in $bin/extensions"
[ "$(basename "$extension")" = "HalvikSteam.so" ] || fail "the extension is named $(basename "$extension")"
[ "$(cd "$(dirname "$client")" && pwd)" = "$bin" ] || fail "the stand-in client is not beside the host"
exported=$(nm -D --defined-only "$extension" | awk '{print $3}' | sort | tr '\n' ' ')
[ "$exported" = "RegisterExt _QkMain " ] || fail "unexpected exports of the extension: $exported"
runpath=$(readelf -d "$extension" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
[ "$runpath" = '$ORIGIN/..' ] || fail "the extension's run path is '$runpath'"
readelf -d "$extension" | grep -q "NEEDED.*\[$(basename "$client")\]" || fail "the extension does not need $(basename "$client")"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$module" "$folder/tolvane.q86"
# The game runs until the host's quit timer ends it, on a virtual display.
printf '[QVO]\nSysStackSize = 0x40000\nMemFlags6 = OS_DIRECT\nSysQuitAfterTime = 3000\n' > "$folder/qvo.ycf"
cd "$folder"
output=$(LD_DEBUG=files SDL_AUDIODRIVER=dummy QVO_NO_DIALOGS=1 timeout 120 \
  bash "$display" 1024x768x24 "$host" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "exit status $status, expected 0" "$output"
grep -qF "Couldn't bind" <<<"$output" && fail "a library did not bind every name:" "$output"
grep -qE "calling init: $bin/extensions/HalvikSteam.so\$" <<<"$output" || fail "the extension was not loaded" "$output"
grep -qE "calling init: $bin/extensions/\.\./$(basename "$client")\$" <<<"$output" ||
  fail "the stand-in client was not loaded from beside the host" "$output"
echo "the host loaded HalvikSteam from $bin/extensions over the stand-in beside it"
