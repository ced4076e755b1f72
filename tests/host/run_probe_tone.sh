#!/usr/bin/env bash
# The probe module plays half a second of a 440 Hz sine (amplitude 16000,
# channel volume 128, at the 44100 Hz output rate) and waits for its end;
# SDL's disk driver writes what the host's output mixed. The recording must
# hold that tone on both sides: its length, frequency, level and samples.
set -u
host="$1"
module="$2"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$module" "$folder/probe.q86"
printf '[QVO]\nSysStackSize = 0x40000\n' > "$folder/qvo.ycf"
printf '[commandline]\nargv[1] = tone\n' > "$folder/app.ycf"
raw="$folder/out.raw"

fail() { echo "$1"; echo "output was:"; echo "$output"; exit 1; }

output=$(cd "$folder" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" \
  timeout 60 "$host" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
# Searched as one text, whatever the lines the host's output made.
flat=$(tr -d '\n' <<<"$output")
for expected in "PROBE: argument tone" "PROBE: tone done"; do
  grep -qF "$expected" <<<"$flat" || fail "missing '$expected'"
done
elapsed=$(sed -n 's/.*PROBE: tone ended after \([0-9]*\) ms.*/\1/p' <<<"$flat")
# Played in real time by the disk driver: about 500 ms, never much less.
{ [ -n "$elapsed" ] && [ "$elapsed" -ge 400 ] && [ "$elapsed" -le 5000 ]; } || fail "the tone ended after '$elapsed' ms"
[ -s "$raw" ] || fail "the disk driver wrote nothing"

python3 - "$raw" <<'EOF' || fail "the recording does not hold the tone"
import math, struct, sys

RATE, FREQUENCY, AMPLITUDE, VOLUME, SAMPLES = 44100, 440.0, 16000.0, 128, 22050

data = open(sys.argv[1], "rb").read()
values = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
left, right = values[0::2], values[1::2]
problems = []
if left != right:
    problems.append("left and right differ (a mono channel feeds both sides)")

heard = [i for i, v in enumerate(left) if v != 0]
if not heard:
    sys.exit("the recording is silent (%d frames)" % len(left))
tone = left[heard[0] : heard[-1] + 1]
# The sine starts at 0, so the first sound is the tone's second sample; its
# last one or two samples may round to 0 as well.
if not SAMPLES - 4 <= len(tone) <= SAMPLES - 1:
    problems.append("sound lasts %d samples, expected about %d" % (len(tone), SAMPLES))

crossings = []
for i in range(1, len(tone)):
    a, b = tone[i - 1], tone[i]
    if (a < 0) != (b < 0) and a != b:
        crossings.append(i - 1 + a / (a - b))
frequency = (len(crossings) - 1) / 2 / ((crossings[-1] - crossings[0]) / RATE)
if abs(frequency - FREQUENCY) > 0.5:
    problems.append("frequency %.2f Hz, expected %.1f" % (frequency, FREQUENCY))

# Goertzel: nearly all the energy sits at 440 Hz.
coefficient = 2 * math.cos(2 * math.pi * FREQUENCY / RATE)
s1 = s2 = 0.0
for v in tone:
    s1, s2 = v + coefficient * s1 - s2, s1
power = s1 * s1 + s2 * s2 - coefficient * s1 * s2
total = sum(v * v for v in tone)
purity = 2 * power / (len(tone) * total)
if purity < 0.99:
    problems.append("only %.3f of the energy is at %.0f Hz" % (purity, FREQUENCY))

expected_peak = AMPLITUDE * VOLUME / 256
rms = math.sqrt(total / len(tone))
if abs(rms - expected_peak / math.sqrt(2)) > 0.01 * expected_peak / math.sqrt(2):
    problems.append("level: RMS %.1f, expected %.1f" % (rms, expected_peak / math.sqrt(2)))

# Sample by sample: the channel plays at unit step, so every value is the
# source sample scaled by the channel volume (one unit of rounding allowed).
start = heard[0] - 1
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
print("tone: %d samples, %.2f Hz, RMS %.1f, purity %.4f" % (len(tone), frequency, rms, purity))
EOF
echo "the host played the probe's tone"
