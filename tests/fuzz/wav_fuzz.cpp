// libFuzzer target: WAV files as the sound manager reads them; every byte
// of the data chunk handed back is read.
#include "module/engine/qkcrt/qkcrt.h"
#include "module/game/services/sound/wav_file.h"
#include "tests/fuzz/fuzz_host.h"

namespace {
volatile uint8_t g_sink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qkfuzz::startInput();
  qkfuzz::putFile("f.wav", data, size);
  int32_t length = 0;
  if (uint8_t* samples = loadWavFile("f.wav", length)) {
    uint8_t sum = 0;
    for (int32_t i = 0; i < length; ++i) sum ^= samples[i];
    g_sink = sum;
    qkcrt::free(samples);
  }
  qkfuzz::endInput();
  return 0;
}
