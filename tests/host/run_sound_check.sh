#!/usr/bin/env bash
# The sound check module plays a generated WAV file (half a second of a
# 440 Hz sine, 16-bit mono at 22050 Hz, a LIST chunk before its data)
# through the game's sound manager at full volume; SDL's disk driver writes
# what the host's output mixed at 44100 Hz. The recording must hold that
# tone on both sides, at the mixer's rate step: its length, frequency,
# purity and level.
set -u
module_name=sound_check.q86
source "$(dirname "$0")/disk_audio_common.sh"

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

run_host
expect "SOUNDCHECK: tone.wav holds 22050 bytes" "SOUNDCHECK: playing on channel 0" "SOUNDCHECK: done"
ended_after "SOUNDCHECK:"

python3 - "$raw" <<'EOF_CHECK' || fail "the recording does not hold the tone"
import math, sys
from tone_recording import read_tone, check_tone

OUTPUT_RATE, SOURCE_RATE, SOURCE_FREQUENCY, AMPLITUDE, SOURCE_SAMPLES = 44100, 22050, 440.0, 16000.0, 11025
# The mixer walks a channel in 4096ths of a source sample per output
# sample, with a step of (0x100000 / output rate, an integer) × rate >> 8:
# 1981 for 22050 Hz, so the sound plays about 3 % long and low.
STEP = ((0x100000 // OUTPUT_RATE) * SOURCE_RATE >> 8) & 0xFFFF
EXPECTED = SOURCE_SAMPLES * 4096 // STEP
FREQUENCY = SOURCE_FREQUENCY * (STEP / 4096) * OUTPUT_RATE / SOURCE_RATE

left, first, tone, problems = read_tone(sys.argv[1])
if not EXPECTED - 8 <= len(tone) <= EXPECTED + 2:
    problems.append("sound lasts %d samples, expected about %d" % (len(tone), EXPECTED))
# Full volume on the channel and the mixer: the source's own level.
summary = check_tone(tone, OUTPUT_RATE, FREQUENCY, AMPLITUDE / math.sqrt(2), 0.02, problems)

if problems:
    sys.exit("; ".join(problems))
print(summary)
EOF_CHECK
echo "the game's sound manager played the WAV file through the host"
