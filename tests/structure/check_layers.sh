#!/usr/bin/env bash
# The host's layers: the start-up layer (host/boot) uses everything; the
# services (host/core) and the devices (host/devices) never reach up into
# it, never name a platform stand-in (host/stand_in) and never include a
# platform's own headers; the services use no device. The module, the
# extensions and the code they share with the host (module/, extensions/,
# common/) include nothing of the host: they reach it through the API
# record. Tests, fuzz targets and benchmarks beside the code may.
# Inside host/core the low services go in layers, each including of
# host/core only the folders listed beside it (the layers below it):
#   util, pixel, system   nothing
#   error                 util
#   trace                 the above (the debugger output)
#   memory                the above (the OS heap, the loader heap, the heaps)
#   text                  the above (formatted input, from the loader heap)
#   config                the above (the settings store and parser)
#   device                the above (the device core, each thread's state)
# The rest of host/core builds on them; the whole order, these layers and
# those above them down to the folders inside thread/ and file/, is in
# host_core_layers.txt, which layer_order.py checks.
# Usage: check_layers.sh <source root>. Lists every offending include and
# fails when there is one.
set -u
root="$1"
forbidden='#include[[:space:]]*[<"](host/boot/|host/stand_in/|SDL|X11/|pthread\.h|semaphore\.h|sched\.h|signal\.h|csignal|sys/mman\.h|ucontext\.h|dlfcn\.h|unistd\.h|sys/|fcntl\.h|dirent\.h|spawn\.h|poll\.h|netdb\.h|arpa/|netinet/)'
core_layers=(
  "util:"
  "pixel:"
  "system:"
  "error:util"
  "trace:util system error"
  "memory:util system error trace"
  "text:util system error trace memory"
  "config:util system error trace memory text"
  "device:util system error trace memory text config"
)
# The includes of host/core folders that a layer's folder may not make.
reaching_up() {
  local layer below
  for entry in "${core_layers[@]}"; do
    layer="${entry%%:*}"
    below="${entry#*:}"
    [ -d "host/core/$layer" ] || continue
    grep -rnE '#include[[:space:]]*"host/core/' "host/core/$layer" --include='*.h' --include='*.cpp' --include='*.inc' |
      grep -vE "#include[[:space:]]*\"host/core/($layer${below:+|${below// /|}})/"
  done
}
found=$(cd "$root" && {
  reaching_up
  grep -rnE "$forbidden" host/core host/devices --include='*.h' --include='*.cpp' --include='*.inc'
  grep -rnE '#include[[:space:]]*"host/devices/' host/core --include='*.h' --include='*.cpp' --include='*.inc'
  grep -rnE '#include[[:space:]]*[<"]host/' module extensions common --include='*.h' --include='*.cpp' --include='*.inc'
} 2>/dev/null | grep -vE '^[^:]*/[^/:]*(test|fuzz|bench)[^/:]*:' | sort)
if [ -n "$found" ]; then
  echo "includes that cross the layers:"
  echo "$found"
  exit 1
fi
echo "host/core and host/devices include neither host/boot, host/stand_in nor platform headers; host/core uses no device;"
echo "the low layers of host/core include only the layers below them;"
echo "module/, extensions/ and common/ include nothing of host/"
