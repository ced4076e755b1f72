#!/usr/bin/env bash
# Without an audio device (SDL asked for a driver that does not exist) the
# host says in one line that sound is silent, shows no screen of driver
# errors, and the game's sound still keeps time: the probe's tone ends and
# its end callback comes, and the output rate reads 22050, the rate of a
# missing device.
set -u
source "$(dirname "$0")/probe_common.sh"
probe_folder "$root" tone

output=$(cd "$root" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=no-such-driver timeout 60 "$host" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
for expected in "PROBE: tone output rate 22050" "PROBE: tone done"; do
  grep -qF "$expected" <<<"$output" || fail "missing '$expected'"
done
silent=$(grep -c "sound is silent" <<<"$output")
[ "$silent" -eq 1 ] || fail "$silent lines say that sound is silent, expected 1"
grep -q "no-such-driver" <<<"$(grep "sound is silent" <<<"$output")" || fail "the line does not give the reason"
[ "$(wc -l <<<"$output")" -le 8 ] || fail "more lines than the probe's and the one about sound"
elapsed=$(sed -n 's/.*PROBE: tone ended after \([0-9]*\) ms.*/\1/p' <<<"$output")
{ [ -n "$elapsed" ] && [ "$elapsed" -ge 300 ] && [ "$elapsed" -le 5000 ]; } ||
  fail "the tone ended after '$elapsed' ms: the mixer did not keep time"
echo "silent sound: one line, and the tone ended after $elapsed ms"
