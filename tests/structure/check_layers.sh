#!/usr/bin/env bash
# The host's layers: the start-up layer (host/boot) uses everything; the
# services (host/core) and the devices (host/devices) never reach up into
# it, never name a platform stand-in (host/stand_in) and never include a
# platform's own headers; the services use no device. The module, the
# extensions and the code they share with the host (module/, extensions/,
# common/) include nothing of the host: they reach it through the API
# record. Tests and benchmarks beside the code may.
# Usage: check_layers.sh <source root>. Lists every offending include and
# fails when there is one.
set -u
root="$1"
forbidden='#include[[:space:]]*[<"](host/boot/|host/stand_in/|SDL|X11/|pthread\.h|semaphore\.h|sched\.h|signal\.h|csignal|sys/mman\.h|ucontext\.h|dlfcn\.h|unistd\.h|sys/|fcntl\.h|dirent\.h|spawn\.h|poll\.h|netdb\.h|arpa/|netinet/)'
found=$(cd "$root" && {
  grep -rnE "$forbidden" host/core host/devices --include='*.h' --include='*.cpp' --include='*.inc'
  grep -rnE '#include[[:space:]]*"host/devices/' host/core --include='*.h' --include='*.cpp' --include='*.inc'
  grep -rnE '#include[[:space:]]*[<"]host/' module extensions common --include='*.h' --include='*.cpp' --include='*.inc'
} 2>/dev/null | grep -vE '^[^:]*/[^/:]*(test|bench)[^/:]*:' | sort)
if [ -n "$found" ]; then
  echo "includes that cross the layers:"
  echo "$found"
  exit 1
fi
echo "host/core and host/devices include neither host/boot, host/stand_in nor platform headers; host/core uses no device;"
echo "module/, extensions/ and common/ include nothing of host/"
