#!/usr/bin/env bash
# The framework's application loop in the GL check module on the host
# under a virtual X server: the director draws a scene whose filled
# rectangle reads back where its design units put it, every frame, until
# the module, 30 frames on, asks the host to quit; the director then purges
# itself, ending the view and the GL layer, draws no more, the next pass
# leaves the loop, run answers -1 and the host exits 0.
set -u
source "$(dirname "$0")/gl_check_common.sh"

# The view's start and the first frame's programs take a second or more on
# a software GL, many on a busy machine: the quit timer (AutoStop) only
# ends a run that never draws its frames.
run framework "" "AutoStop = 100000"
[ "$status" -eq 0 ] || fail "framework: exit status $status, expected 0"
expect "GLCHECK: framework: run returned -1" "GLCHECK: framework: 30 frames, 0 wrong, 0 after the quit" \
  "GLCHECK: framework: the scene left 1 time(s), at the quit 1" \
  "GLCHECK: framework: layer initialised 0, director 0, view 0" "GLCHECK: framework done"
echo "the framework drew its scene on the host's GL window until the module asked to quit"
