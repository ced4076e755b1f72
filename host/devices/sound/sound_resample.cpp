#include "host/devices/sound/sound_resample.h"

int32_t qvoSoundResample(int16_t* out, int32_t count, bool mix, bool* endReached, qvoSoundResampleState* state) {
  *endReached = false;
  if (count <= 0) return 0;
  const int16_t* s = state->current;
  const int16_t* const last = state->end - 1;
  int32_t f = state->fraction;
  const int32_t step = state->step;
  const int32_t v = state->volume;
  int32_t made = 0;
  // Written values are clamped too: the mixer's volumes cannot overflow,
  // but recording volumes above unity can.
  auto emit = [&](int32_t value) {
    out[made] = mix ? qvoSoundClamp(out[made] + value) : qvoSoundClamp(value);
    ++made;
  };

  // After a loop the first values lie between the previous pass's last
  // sample and the new pass's first.
  if (state->carryFlag) {
    const int32_t carry = state->carried;
    while (f < QVO_SOUND_UNIT_STEP && made < count) {
      emit(((((s[0] - carry) * f) >> 12) + carry) * v >> 8);
      f += step;
    }
    if (f < QVO_SOUND_UNIT_STEP) {
      state->fraction = f;
      return made;
    }
    s += (f >> 12) - 1;
    f &= 0xFFF;
    state->carryFlag = 0;
    state->carried = 0;
  }

  while (made < count) {
    if (s > last) {
      *endReached = true;
      break;
    }
    if (s == last) {
      if (state->repeatsLeft != 1) {
        state->carried = s[0];
        state->carryFlag = 1;
        *endReached = true;
        break;
      }
      // The final pass interpolates its last sample towards silence.
      while (s == last && made < count) {
        emit(((-(s[0] * f) >> 12) + s[0]) * v >> 8);
        f += step;
        s += f >> 12;
        f &= 0xFFF;
      }
      continue;
    }
    while (made < count) {
      emit(((((s[1] - s[0]) * f) >> 12) + s[0]) * v >> 8);
      f += step;
      s += f >> 12;
      f &= 0xFFF;
      if (s >= last) break;
    }
  }
  state->current = s;
  state->fraction = f;
  return made;
}
