# Sourced by the scripts that record what the host's sound output mixed,
# with the host and the module as their first two arguments: a folder with
# the module (named `module_name`) and a qvo.ycf. `run_host` runs the host
# there with SDL's disk driver writing the mix to "$raw" (44100 Hz, 16-bit
# stereo) and checks the exit status; `ended_after <prefix>` checks the
# module's "<prefix> ended after N ms" line (the mix plays in real time);
# `fail` reports with the output.
host="$1"
module="$2"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$module" "$folder/$module_name"
printf '[QVO]\nSysStackSize = 0x40000\n' > "$folder/qvo.ycf"
raw="$folder/out.raw"
# Python helpers for reading the recording.
export PYTHONPATH="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)${PYTHONPATH:+:$PYTHONPATH}"

output=""
fail() { echo "$1"; echo "output was:"; echo "$output"; exit 1; }
run_host() {
  output=$(cd "$folder" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" \
    timeout 60 "$host" 2>&1)
  local status=$?
  [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
  # Searched as one text, whatever the lines the host's output made.
  flat=$(tr -d '\n' <<<"$output")
}
expect() { for line in "$@"; do grep -qF "$line" <<<"$flat" || fail "missing '$line'"; done; }
ended_after() {
  local elapsed
  elapsed=$(sed -n "s/.*$1 ended after \([0-9]*\) ms.*/\1/p" <<<"$flat")
  # About 500 ms in real time, never much less.
  { [ -n "$elapsed" ] && [ "$elapsed" -ge 400 ] && [ "$elapsed" -le 5000 ]; } || fail "the sound ended after '$elapsed' ms"
  [ -s "$raw" ] || fail "the disk driver wrote nothing"
}
