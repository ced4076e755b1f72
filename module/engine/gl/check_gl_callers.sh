#!/usr/bin/env bash
# Only the GL layer calls the host's EGL and GL functions: module code
# elsewhere goes through the qkgl forwarders. Fails, naming the lines,
# when module code outside the layer (and outside the API binding and the
# fake host that stand behind it) names a host GL or EGL stub, either as
# qkapi::glX / qkapi::eglX or bare after `using namespace qkapi`.
#   check_gl_callers.sh <folder>...   check those folders
#   check_gl_callers.sh --self-test   check that a planted caller is found
set -u

# One grep over all files per rule: a process per file is slow on a busy machine.
check() {
  local found=0
  local -a files=() scoped=()
  mapfile -d '' files < <(find "$@" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) \
    -not -path '*module/engine/gl/*' -not -path '*module/engine/api/*' -not -path '*module/engine/test/*' -print0 | sort -z)
  [ ${#files[@]} -eq 0 ] && return 0
  if grep -HnP 'qkapi::(gl|egl)[A-Z]' "${files[@]}"; then
    echo "  ^ names a host GL stub"; found=1
  fi
  mapfile -t scoped < <(grep -lP 'using\s+namespace\s+qkapi\s*;' "${files[@]}")
  if [ ${#scoped[@]} -gt 0 ] && grep -HnP '(?<![\w:.>"])(gl|egl)[A-Z]\w*\s*\(' "${scoped[@]}"; then
    echo "  ^ calls a GL name with the host's stubs in scope"; found=1
  fi
  return $found
}

if [ "${1:-}" = "--self-test" ]; then
  dir=$(mktemp -d)
  trap 'rm -rf "$dir"' EXIT
  mkdir -p "$dir/module/framework" "$dir/module/engine/gl"
  printf '#include "x.h"\nvoid f() { qkgl::glEnable(1); }\n' > "$dir/module/framework/clean.cpp"
  printf 'void g() { qkapi::glEnable(1); }\n' > "$dir/module/engine/gl/layer.cpp"
  check "$dir/module" >/dev/null || { echo "self-test: clean code was refused"; exit 1; }
  printf 'void f() { qkapi::glBlendFunc(1, 2); }\n' > "$dir/module/framework/qualified.cpp"
  check "$dir/module" >/dev/null && { echo "self-test: qkapi::glBlendFunc was not found"; exit 1; }
  rm "$dir/module/framework/qualified.cpp"
  printf 'using namespace qkapi;\nvoid f() { eglSwapBuffers(0, 0); }\n' > "$dir/module/framework/bare.cpp"
  check "$dir/module" >/dev/null && { echo "self-test: a bare eglSwapBuffers was not found"; exit 1; }
  echo "self-test passed"
  exit 0
fi

if check "$@"; then
  echo "no module code outside the GL layer calls the host's GL"
else
  exit 1
fi
