#!/usr/bin/env bash
# Every program the project runs on a virtual X server gets it from
# tests/fixtures/virtual_display/xvfb_run.sh (or the C++ VirtualDisplay,
# which runs that script): the server's settings live there once. This
# prints each line of code elsewhere that starts one itself (the server or
# xvfb-run by name, with arguments or as a quoted program name), comments
# aside, and fails if there is one. This folder's checks and their planted
# trees name launches on purpose and are left out.
#   x_server_launch.sh <source root>
set -u
root="$1"
[ -d "$root" ] || { echo "no folder $root"; exit 2; }
shared="tests/fixtures/virtual_display/xvfb_run.sh"
launch='(^|[^[:alnum:]_-])(Xvfb|xvfb-run)[[:space:]]+[-"'\''$:&\\]|["'\''/](Xvfb|xvfb-run)["'\'']'
comment='^[^:]*:[0-9]+:[[:space:]]*(#|//|/\*|\*)'
found=$(cd "$root" && grep -rnE "$launch" . \
  --include='*.sh' --include='*.bash' --include='*.py' --include='*.cpp' --include='*.cc' --include='*.h' \
  --include='*.cmake' --include='CMakeLists.txt' --include='Makefile' --include='*.mk' \
  --exclude-dir=.git --exclude-dir='build*' |
  sed 's|^\./||' | grep -vE "$comment" | grep -v "^$shared:" | grep -v '^tests/structure/')
[ -z "$found" ] && exit 0
echo "started without $shared:"
echo "$found"
exit 1
