#!/usr/bin/env bash
# The GL check module on the host under a virtual X server, with the
# host's libraries in the "GL" folder next to the executable:
#  - quad: the layer makes its own EGL objects on the host's GL window and
#    reads back a textured quad where computed;
#  - fullscreen: full screen through the window extension brings GL events
#    0 and 1; after a yield the layer's size is the new one and a clear
#    reads back there.
set -u
source "$(dirname "$0")/gl_check_common.sh"

run quad
[ "$status" -eq 0 ] || fail "quad: exit status $status, expected 0"
expect "GLCHECK: quad: layer made its own context 1" "GLCHECK: quad 320x240 picture right" \
  "GLCHECK: quad: layer ended, initialised 0" "GLCHECK: quad done"

run fullscreen
[ "$status" -eq 0 ] || fail "fullscreen: exit status $status, expected 0"
expect "GLCHECK: windowed 320x240 clear right" "GLCHECK: fullscreen events 1/1" \
  "GLCHECK: fullscreen 1024x768 clear right" "GLCHECK: fullscreen done"
echo "the module's GL layer drew on the host's GL window, windowed and in full screen"
