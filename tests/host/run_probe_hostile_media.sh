#!/usr/bin/env bash
# Media files that declare what no file can hold, played by the probe as
# the game plays its menu music and then as a video: each play is refused
# as a file of no known format and the host ends as usual. The first is
# 24 bytes whose second box claims a 64-bit size that wraps its end back
# to the start of the file, which once sent the box walk round for ever.
# An ended run takes well under a second; the limit is for a loaded
# machine, and a run that reaches it never ended by itself.
#   run_probe_hostile_media.sh <host> <probe module> <media files...>
set -u
source "$(dirname "$0")/probe_common.sh"
limit=60

for file in "${@:3}"; do
  name=$(basename "$file")
  folder="$root/$name"
  probe_folder "$folder" media
  printf 'argv[2] = menu.mp3\n' >> "$folder/app.ycf"
  cp "$file" "$folder/menu.mp3"
  output=$(cd "$folder" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 10 "$limit" "$host" 2>&1)
  status=$?
  [ "$status" -ne 124 ] && [ "$status" -ne 137 ] || fail "$name: the host did not end within $limit s"
  [ "$status" -eq 0 ] || fail "$name: exit status $status, expected 0"
  for expected in "PROBE: media music play 1, error 1000" "PROBE: media video play 1, error 1000" \
    "PROBE: media done"; do
    grep -qF "$expected" <<<"$output" || fail "$name: missing '$expected'"
  done
  echo "$name: refused as music and as video, and the host ended"
done
