#!/usr/bin/env bash
# The framework's application loop in the GL check module on the host
# under a virtual X server: the director draws a scene whose filled
# rectangle reads back where its design units put it, every frame, until
# the host's quit timer (AutoStop) asks to quit; the director then purges
# itself, ending the view and the GL layer, the next pass leaves the loop,
# run answers -1 and the host exits 0.
set -u
source "$(dirname "$0")/gl_check_common.sh"

# The quit timer starts with the module; the view's start and the first
# frame's programs take a second or more on a software GL, several on a
# busy machine.
run framework "" "AutoStop = 8000"
[ "$status" -eq 0 ] || fail "framework: exit status $status, expected 0"
expect "GLCHECK: framework: run returned -1" "wrong, 0 after the quit" \
  "GLCHECK: framework: the scene left 1 time(s), at the quit 1" \
  "GLCHECK: framework: layer initialised 0, director 0, view 0" "GLCHECK: framework done"
grep -qE "GLCHECK: framework: [0-9]+ frames, 0 wrong" <<<"$output" || fail "frames drawn wrong"
echo "the framework drew its scene on the host's GL window until the quit timer ended the run"
