#!/usr/bin/env bash
# With no main window (no display at all), a datagram that arrives while
# the game yields ends the yield early, as the main window's notice does
# when there is one: the probe yields 30 s at a time and must hear the
# datagram, sent half a second after it is listening, long before that.
set -u
source "$(dirname "$0")/probe_common.sh"
source "$(dirname "$0")/wait_common.sh"
folder="$root"
probe_folder "$folder" socketwake

fail() { echo "$1"; echo "output was:"; cat "$folder/out.txt"; exit 1; }

(cd "$folder" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy timeout 120 "$host" > out.txt 2>&1) &
pid=$!
wait_for_line "$folder/out.txt" "PROBE: socketwake port " "$pid" || fail "the probe never listened"
port=$(sed -n 's/^.*PROBE: socketwake port \([0-9]*\).*$/\1/p' "$folder/out.txt")
sleep 0.5
printf 'wake' > "/dev/udp/127.0.0.1/$port" || fail "the datagram could not be sent"
wait "$pid" || fail "the host ended with status $?"
lasted=$(sed -n 's/^.*its yield lasted \([0-9]*\) ms.*$/\1/p' "$folder/out.txt")
[ -n "$lasted" ] || fail "the datagram was never received"
[ "$lasted" -lt 10000 ] || fail "the yield lasted $lasted ms: the datagram did not end it"
echo "the datagram ended a yield of 30000 ms after $lasted ms"
