#!/usr/bin/env bash
# The X server check stops a launcher of its own: run on a small tree where
# the shared script starts the server, and other files start one by
# xvfb-run, by Xvfb in the background, by a path, from C++ by the quoted
# name, from CMake and from a Makefile, beside comments and messages that
# only name them, it must fail and name each launch, and only those; run
# on the project's own tree, it must pass.
# Usage: x_server_launch_test.sh <x_server_launch.sh> <source root>
set -u
check="$1"
source_root="$2"
fixture="$(dirname "$0")/fixtures/x_server_launch"

output=$(bash "$check" "$fixture") && { echo "the planted launches passed the check:"; echo "$output"; exit 1; }
expected=(
  'cmake/Tests.cmake:2:add_test(NAME window COMMAND xvfb-run -a -s "-screen 0 640x480x24" window_test)'
  'tests/steam/runs_its_own.sh:6:output=$(timeout 60 xvfb-run -a "$1" 2>&1)'
  'tests/steam/runs_its_own.sh:7:Xvfb :7 &'
  'tests/steam/runs_its_own.sh:8:/usr/bin/Xvfb -displayfd 3 3>display &'
  'tools/Makefile:2:	xvfb-run -a ./game'
  'bench/spawns.cpp:3:  execlp("Xvfb", "Xvfb", "-displayfd", "3", nullptr);'
  'bench/spawns.cpp:6:  posix_spawn(&pid, "/usr/bin/xvfb-run", nullptr, nullptr, argv, environ);'
)
for line in "${expected[@]}"; do
  grep -qxF -- "$line" <<<"$output" || { echo "the check did not name: $line"; echo "$output"; exit 1; }
done
reported=$(grep -cE '^[a-z]+/' <<<"$output")
[ "$reported" -eq "${#expected[@]}" ] || { echo "the check named $reported lines, expected ${#expected[@]}:"; echo "$output"; exit 1; }

bash "$check" "$source_root" || exit 1
