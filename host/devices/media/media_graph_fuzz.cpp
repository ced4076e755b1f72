// libFuzzer target: the media graph over FFmpeg's libraries, as music and
// videos are played: the input is opened for its audio and its video,
// run, and its audio pulled through the output's mix, as the sound output
// would, until the graph reports its end or a bounded number of output
// buffers has been mixed; every picture handed to the sink is read whole.
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "host/devices/media/media_graph.h"

namespace {

volatile uint32_t g_sink;

void readPicture(void*, const uint8_t* rgb, int32_t width, int32_t height, int32_t pitch) {
  uint32_t sum = 0;
  for (int32_t row = 0; row < height; ++row)
    for (int32_t i = 0; i < width * 3; ++i) sum += rgb[size_t(row) * size_t(pitch) + size_t(i)];
  g_sink = sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
  const qvoMediaFrameSink sink{readPicture, nullptr};
  qvoMediaGraph graph(0);
  if (!graph.Render(bytes, true, &sink)) return 0;
  graph.Run();
  std::vector<int16_t> buffer(2 * 4096);
  // 64 buffers are six seconds of sound, given a millisecond each to be
  // decoded; a video runs on the clock and shows what it decodes in that
  // time.
  for (int i = 0; i < 64 && graph.TakeEvent() == QVO_MEDIA_EVENT_NONE; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    qvoMediaMixMusic(nullptr, buffer.data(), 4096, 2);
  }
  g_sink = uint32_t(graph.PositionMs() + graph.DurationMs());
  graph.SeekMs(0);
  graph.Stop();
  return 0;
}
