#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need;
# with the argument `fuzz`, also the compiler and run times of the fuzzing
# build (`make fuzz`). Does nothing when every package is present;
# otherwise runs `apt-get update` once and installs what is missing (as
# root, or through sudo).
set -euo pipefail

packages=(
  build-essential cmake ninja-build lld pkg-config ccache
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libx11-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  xvfb xauth x11-xkb-utils
  zlib1g-dev lzma-dev liblzma-dev libjpeg-dev libpng-dev libtiff-dev libfreetype-dev
  libxml2-dev libpugixml-dev uthash-dev
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev libswscale-dev
  fonts-dejavu-core gzip xz-utils openssl python3 strace
)
if [ "${1:-}" = fuzz ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
