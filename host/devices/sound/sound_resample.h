// The resampler shared by the mixer's channels and by recording: linear
// interpolation through a block of 16-bit samples in 4.12 fixed-point steps,
// carrying the last sample of one pass into the first output of the next.
#pragma once

#include <cstdint>

constexpr int32_t QVO_SOUND_UNIT_STEP = 4096;  // one source sample per output sample

struct qvoSoundResampleState {
  const int16_t* current;    // next source sample; null means idle
  const int16_t* loopStart;  // where a repeated block continues
  const int16_t* end;        // one past the last sample
  int32_t repeatsLeft;       // 1 on the final pass, which fades out its last sample
  int32_t fraction;          // 0-4095 between current and the next sample
  int32_t step;              // advance per output value, 4.12 fixed point
  int16_t volume;            // 0-256
  int16_t carried;           // last sample of the previous pass
  int16_t carryFlag;
};

// Produces up to `count` values into `out`, added with clamping when `mix`,
// else written. Sets *endReached when the block ran out before `count`
// values were made; the state keeps the position. Returns the values made.
int32_t qvoSoundResample(int16_t* out, int32_t count, bool mix, bool* endReached, qvoSoundResampleState* state);

inline int16_t qvoSoundClamp(int32_t value) {
  return static_cast<int16_t>(value < -32768 ? -32768 : (value > 32767 ? 32767 : value));
}
