#!/usr/bin/env bash
# The probe module plays half a second of a 440 Hz sine (amplitude 16000,
# channel volume 128, at the 44100 Hz output rate) and waits for its end;
# SDL's disk driver writes what the host's output mixed. The recording must
# hold that tone on both sides: its length, frequency, level and samples.
set -u
module_name=probe.q86
source "$(dirname "$0")/disk_audio_common.sh"
printf '[commandline]\nargv[1] = tone\n' > "$folder/app.ycf"

run_host
expect "PROBE: argument tone" "PROBE: tone done"
ended_after "PROBE: tone"

python3 - "$raw" <<'EOF_CHECK' || fail "the recording does not hold the tone"
import math, sys
from tone_recording import read_tone, check_tone

RATE, FREQUENCY, AMPLITUDE, VOLUME, SAMPLES = 44100, 440.0, 16000.0, 128, 22050

left, first, tone, problems = read_tone(sys.argv[1])
# The sine starts at 0, so the first sound is the tone's second sample; its
# last one or two samples may round to 0 as well.
if not SAMPLES - 4 <= len(tone) <= SAMPLES - 1:
    problems.append("sound lasts %d samples, expected about %d" % (len(tone), SAMPLES))
summary = check_tone(tone, RATE, FREQUENCY, AMPLITUDE * VOLUME / 256 / math.sqrt(2), 0.01, problems)

# Sample by sample: the channel plays at unit step, so every value is the
# source sample scaled by the channel volume (one unit of rounding allowed).
start = first - 1
worst = 0
for i in range(SAMPLES):
    source = int(math.floor(AMPLITUDE * math.sin(2.0 * math.pi * FREQUENCY * i / RATE) + 0.5))
    got = left[start + i] if start + i < len(left) else 0
    worst = max(worst, abs(got - ((source * VOLUME) >> 8)))
if worst > 1:
    problems.append("samples differ from the scaled source by up to %d" % worst)
if any(v != 0 for v in left[start + SAMPLES :]):
    problems.append("sound after the tone's end")

if problems:
    sys.exit("; ".join(problems))
print(summary)
EOF_CHECK
echo "the host played the probe's tone"
