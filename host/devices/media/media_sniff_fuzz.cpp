// libFuzzer target: the media sniffers, as the audio and video devices
// recognise a file from its first bytes: the audio header, the video
// device's codes (SWF, JPEG, the MP4/3GP boxes) and the audio codec the
// boxes name.
#include <cstdint>

#include "host/devices/media/media_sniff.h"

namespace {
volatile int32_t g_sink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvoMediaCodes codes{-1, -1, -1};
  const bool video = qvoVideoSniffBytes(data, size, &codes);
  g_sink = qvoAudioSniffHeader(data, size) + qvoAudioSniffContainer(data, size) + int32_t(video) + codes.container +
           codes.video + codes.audio;
  return 0;
}
