# Sourced by the scripts that run a module on the host's GL window, with
# the host and the module as their first two arguments: a folder with the
# host, its GL libraries in the "GL" folder next to it and the module in
# the data folder, named `module_name` (gl_check.q86 unless set before).
# `run_host` runs it from the data folder under a virtual X server, leaving
# `output` and `status`; `expect` and `fail` check the output. For the GL
# check module, `run <mode> [section GL lines] [section QVO lines] [more
# app.ycf sections]` runs one mode with the window at 320 x 240.
host="$1"
module="$2"
display="$(cd "$(dirname "${BASH_SOURCE[0]}")/../fixtures/virtual_display" && pwd)/xvfb_run.sh"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir -p "$folder/bin/GL" "$folder/data"
cp "$host" "$folder/bin/qvo_release"
for library in libGLESv2.so.2 libEGL.so.1 libGLESv1_CM.so.1; do
  found=$(ldconfig -p | sed -n "s/^\t$library (libc6,x86-64) => \(.*\)/\1/p" | head -n 1)
  [ -n "$found" ] && ln -s "$found" "$folder/bin/GL/$library"
done
cp "$module" "$folder/data/${module_name:-gl_check.q86}"

output=""
status=0
fail() { echo "$1"; echo "output was:"; echo "$output"; exit 1; }
expect() { for line in "$@"; do grep -qF "$line" <<<"$output" || fail "missing '$line'"; done; }
run_host() {
  output=$(cd "$folder/data" && SDL_AUDIODRIVER=dummy QVO_NO_DIALOGS=1 timeout 120 \
    bash "$display" 1024x768x24 "$folder/bin/qvo_release" 2>&1)
  status=$?
}
run() {
  # The layer's kept objects live on heap 6.
  printf '[QVO]\nSysStackSize = 0x40000\nWinWidth = 320\nWinHeight = 240\nMemFlags6 = OS_DIRECT\n' \
    > "$folder/data/qvo.ycf"
  [ -n "${3:-}" ] && printf '%s\n' "$3" >> "$folder/data/qvo.ycf"
  printf '[commandline]\nargv[1] = %s\n' "$1" > "$folder/data/app.ycf"
  [ -n "${2:-}" ] && printf '[GL]\n%s\n' "$2" >> "$folder/data/app.ycf"
  [ -n "${4:-}" ] && printf '%s\n' "$4" >> "$folder/data/app.ycf"
  run_host
}
