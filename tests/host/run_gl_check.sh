#!/usr/bin/env bash
# The GL check module on the host under a virtual X server, with the
# host's libraries in the "GL" folder next to the executable:
#  - quad: the layer makes its own EGL objects on the host's GL window and
#    reads back a textured quad where computed;
#  - fullscreen: full screen through the window extension brings GL events
#    0 and 1; after a yield the layer's size is the new one and a clear
#    reads back there.
set -u
host="$1"
module="$2"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir -p "$folder/bin/GL" "$folder/data"
cp "$host" "$folder/bin/qvo_release"
for library in libGLESv2.so.2 libEGL.so.1 libGLESv1_CM.so.1; do
  found=$(ldconfig -p | sed -n "s/^\t$library (libc6,x86-64) => \(.*\)/\1/p" | head -n 1)
  [ -n "$found" ] && ln -s "$found" "$folder/bin/GL/$library"
done
cp "$module" "$folder/data/gl_check.q86"
# The layer's kept objects live on heap 6.
printf '[QVO]\nSysStackSize = 0x40000\nWinWidth = 320\nWinHeight = 240\nMemFlags6 = OS_DIRECT\n' > "$folder/data/qvo.ycf"

output=""
fail() { echo "$1"; echo "output was:"; echo "$output"; exit 1; }
run() {
  printf '[commandline]\nargv[1] = %s\n' "$1" > "$folder/data/app.ycf"
  output=$(cd "$folder/data" && SDL_AUDIODRIVER=dummy QVO_NO_DIALOGS=1 timeout 120 \
    xvfb-run -a -s "-screen 0 1024x768x24" "$folder/bin/qvo_release" 2>&1)
  status=$?
}
expect() { for line in "$@"; do grep -qF "$line" <<<"$output" || fail "missing '$line'"; done; }

run quad
[ "$status" -eq 0 ] || fail "quad: exit status $status, expected 0"
expect "GLCHECK: quad: layer made its own context 1" "GLCHECK: quad 320x240 picture right" \
  "GLCHECK: quad: layer ended, initialised 0" "GLCHECK: quad done"

run fullscreen
[ "$status" -eq 0 ] || fail "fullscreen: exit status $status, expected 0"
expect "GLCHECK: windowed 320x240 clear right" "GLCHECK: fullscreen events 1/1" \
  "GLCHECK: fullscreen 1024x768 clear right" "GLCHECK: fullscreen done"
echo "the module's GL layer drew on the host's GL window, windowed and in full screen"
