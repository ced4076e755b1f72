#!/usr/bin/env bash
# Every program that stages the host with stage_host.sh builds first what
# the script copies beside the host: the host, the HalvikSteam extension
# and the Steam client stand-in. Neither the soak nor the benchmarks are
# built with everything, so on a fresh clone they have only what their own
# targets build. Ninja lists the commands that build each program; the
# link of each staged file must be among them.
#   staged_parts_check.sh <build folder> <program target>...
set -u
build="$1"
shift
[ -f "$build/build.ninja" ] || { echo "not a Ninja build folder: $build (skipped)"; exit 77; }
status=0
for program in "$@"; do
  commands=$(ninja -C "$build" -t commands "$program") || { echo "no target $program"; status=1; continue; }
  for staged in bin/qvo_release bin/extensions/HalvikSteam.so bin/libsteam_client.so; do
    if ! grep -qE -- "-o $staged( |\$)" <<<"$commands"; then
      echo "$program does not build $staged, which stage_host.sh copies"
      status=1
    fi
  done
done
exit $status
