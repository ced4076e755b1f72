#!/usr/bin/env bash
# The layering check stops what crosses the layers: run on a small
# tree with planted crossings (among them low layers of host/core reaching
# up, beside a layer that includes only what is below it), it must fail and
# name each of them, and only them; run on the project's own tree, it must
# pass.
set -u
check="$1"
source_root="$2"
fixture="$(dirname "$0")/fixtures/crossing"

output=$("$check" "$fixture") && { echo "the planted crossings passed the check:"; echo "$output"; exit 1; }
expected=(
  "host/core/error/sees_the_device.h:2:#include \"host/core/device/device_core.h\""
  "host/core/surface/uses_a_device.h:2:#include \"host/devices/gl/gl_api.h\""
  "host/core/thread/reaches_up.cpp:2:#include <pthread.h>"
  "host/core/thread/reaches_up.cpp:4:#include \"host/boot/engine.h\""
  "host/core/thread/waits_on_posix.cpp:2:#include <semaphore.h>"
  "host/core/thread/waits_on_posix.cpp:4:#include <sched.h>"
  "host/core/util/reaches_the_heaps.cpp:2:#include \"host/core/memory/memory.h\""
  "host/devices/sound/names_a_stand_in.h:2:#include <SDL2/SDL.h>"
  "host/devices/sound/names_a_stand_in.h:4:#include \"host/stand_in/sdl_audio/sdl_audio.h\""
  "module/engine/test/bound_host_fixture.h:2:#include \"host/boot/api_record.h\""
  "common/apibind/api_names.h:2:#include \"host/core/system/api_lock.h\""
  "extensions/steam/steam_calls.cpp:2:#include \"host/core/ext/ext_registry.h\""
)
for line in "${expected[@]}"; do
  grep -qxF "$line" <<<"$output" || { echo "the check did not name: $line"; echo "$output"; exit 1; }
done
reported=$(grep -cE '^(host|module|extensions|common)/' <<<"$output")
[ "$reported" -eq "${#expected[@]}" ] || { echo "the check named $reported lines, expected ${#expected[@]}:"; echo "$output"; exit 1; }

"$check" "$source_root" || exit 1
