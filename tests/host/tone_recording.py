"""Reading a recorded tone: the mix SDL's disk driver wrote (16-bit
stereo) and the measures the sound tests check it by."""
import math
import struct
import sys


def read_tone(path):
    """The left channel, the index of its first sound and the tone (first
    to last non-zero sample). Exits when the recording is silent; a mono
    channel feeds both sides, so differing sides are a problem."""
    data = open(path, "rb").read()
    values = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
    left, right = values[0::2], values[1::2]
    problems = []
    if left != right:
        problems.append("left and right differ (a mono channel feeds both sides)")
    heard = [i for i, v in enumerate(left) if v != 0]
    if not heard:
        sys.exit("the recording is silent (%d frames)" % len(left))
    return left, heard[0], left[heard[0] : heard[-1] + 1], problems


def measure(tone, rate, frequency):
    """The tone's frequency from its zero crossings, the share of its
    energy at `frequency` (Goertzel) and its RMS level."""
    crossings = []
    for i in range(1, len(tone)):
        a, b = tone[i - 1], tone[i]
        if (a < 0) != (b < 0) and a != b:
            crossings.append(i - 1 + a / (a - b))
    measured = (len(crossings) - 1) / 2 / ((crossings[-1] - crossings[0]) / rate)
    coefficient = 2 * math.cos(2 * math.pi * frequency / rate)
    s1 = s2 = 0.0
    for v in tone:
        s1, s2 = v + coefficient * s1 - s2, s1
    power = s1 * s1 + s2 * s2 - coefficient * s1 * s2
    total = sum(v * v for v in tone)
    return measured, 2 * power / (len(tone) * total), math.sqrt(total / len(tone))


def check_tone(tone, rate, frequency, rms_expected, rms_tolerance, problems):
    """Adds what is off in frequency, purity and level to `problems`."""
    measured, purity, rms = measure(tone, rate, frequency)
    if abs(measured - frequency) > 0.5:
        problems.append("frequency %.2f Hz, expected %.2f" % (measured, frequency))
    if purity < 0.99:
        problems.append("only %.3f of the energy is at %.0f Hz" % (purity, frequency))
    if abs(rms - rms_expected) > rms_tolerance * rms_expected:
        problems.append("level: RMS %.1f, expected %.1f" % (rms, rms_expected))
    return "tone: %d samples, %.2f Hz, RMS %.1f, purity %.4f" % (len(tone), measured, rms, purity)
