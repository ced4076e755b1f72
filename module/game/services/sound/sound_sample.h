// One cached effect: the data chunk of its WAV file, read as signed 16-bit
// little-endian samples. No samples when the file was missing or refused.
#pragma once

#include <cstdint>

struct SoundSample {
  // Owned; from the run-time layer's heap.
  uint8_t* samples = nullptr;
  int32_t sizeBytes = 0;
};
