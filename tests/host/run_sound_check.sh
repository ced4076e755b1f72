#!/usr/bin/env bash
# The sound check module plays a generated WAV file (half a second of a
# 440 Hz sine, 16-bit mono at 22050 Hz, a LIST chunk before its data)
# through the game's sound manager at full volume; SDL's disk driver writes
# what the host's output mixed at 44100 Hz. The recording must hold that
# tone on both sides, at the mixer's rate step: its length, frequency,
# purity and level.
set -u
host="$1"
module="$2"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$module" "$folder/sound_check.q86"
printf '[QVO]\nSysStackSize = 0x40000\n' > "$folder/qvo.ycf"
raw="$folder/out.raw"

fail() { echo "$1"; echo "output was:"; echo "$output"; exit 1; }
output=""

python3 - "$folder/tone.wav" <<'EOF_WAV' || fail "could not write the WAV file"
import math, struct, sys

RATE, FREQUENCY, AMPLITUDE, SAMPLES = 22050, 440.0, 16000.0, 11025
samples = b"".join(struct.pack("<h", int(math.floor(AMPLITUDE * math.sin(2 * math.pi * FREQUENCY * i / RATE) + 0.5)))
                   for i in range(SAMPLES))
fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
chunks = (b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"LIST" + struct.pack("<I", 26) + b"INFOISFT" + bytes(18)
          + b"data" + struct.pack("<I", len(samples)) + samples)
open(sys.argv[1], "wb").write(b"RIFF" + struct.pack("<I", 4 + len(chunks)) + b"WAVE" + chunks)
EOF_WAV

output=$(cd "$folder" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" \
  timeout 60 "$host" 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
flat=$(tr -d '\n' <<<"$output")
for expected in "SOUNDCHECK: tone.wav holds 22050 bytes" "SOUNDCHECK: playing on channel 0" "SOUNDCHECK: done"; do
  grep -qF "$expected" <<<"$flat" || fail "missing '$expected'"
done
elapsed=$(sed -n 's/.*SOUNDCHECK: ended after \([0-9]*\) ms.*/\1/p' <<<"$flat")
{ [ -n "$elapsed" ] && [ "$elapsed" -ge 400 ] && [ "$elapsed" -le 5000 ]; } || fail "the sound ended after '$elapsed' ms"
[ -s "$raw" ] || fail "the disk driver wrote nothing"

python3 - "$raw" <<'EOF_CHECK' || fail "the recording does not hold the tone"
import math, struct, sys

OUTPUT_RATE, SOURCE_RATE, SOURCE_FREQUENCY, AMPLITUDE, SOURCE_SAMPLES = 44100, 22050, 440.0, 16000.0, 11025
# The mixer walks a channel in 4096ths of a source sample per output
# sample, with a step of (0x100000 / output rate, an integer) × rate >> 8:
# 1981 for 22050 Hz, so the sound plays about 3 % long and low.
STEP = ((0x100000 // OUTPUT_RATE) * SOURCE_RATE >> 8) & 0xFFFF
EXPECTED = SOURCE_SAMPLES * 4096 // STEP
FREQUENCY = SOURCE_FREQUENCY * (STEP / 4096) * OUTPUT_RATE / SOURCE_RATE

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
if not EXPECTED - 8 <= len(tone) <= EXPECTED + 2:
    problems.append("sound lasts %d samples, expected about %d" % (len(tone), EXPECTED))

crossings = []
for i in range(1, len(tone)):
    a, b = tone[i - 1], tone[i]
    if (a < 0) != (b < 0) and a != b:
        crossings.append(i - 1 + a / (a - b))
frequency = (len(crossings) - 1) / 2 / ((crossings[-1] - crossings[0]) / OUTPUT_RATE)
if abs(frequency - FREQUENCY) > 0.5:
    problems.append("frequency %.2f Hz, expected %.2f" % (frequency, FREQUENCY))

coefficient = 2 * math.cos(2 * math.pi * FREQUENCY / OUTPUT_RATE)
s1 = s2 = 0.0
for v in tone:
    s1, s2 = v + coefficient * s1 - s2, s1
power = s1 * s1 + s2 * s2 - coefficient * s1 * s2
total = sum(v * v for v in tone)
purity = 2 * power / (len(tone) * total)
if purity < 0.99:
    problems.append("only %.3f of the energy is at %.0f Hz" % (purity, FREQUENCY))

# Full volume on the channel and the mixer: the source's own level.
rms = math.sqrt(total / len(tone))
expected_rms = AMPLITUDE / math.sqrt(2)
if abs(rms - expected_rms) > 0.02 * expected_rms:
    problems.append("level: RMS %.1f, expected %.1f" % (rms, expected_rms))

if problems:
    sys.exit("; ".join(problems))
print("tone: %d samples, %.2f Hz, RMS %.1f, purity %.4f" % (len(tone), frequency, rms, purity))
EOF_CHECK
echo "the game's sound manager played the WAV file through the host"
