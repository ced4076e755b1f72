// libFuzzer target: move frame files, decoded and every point read.
#include "module/game/body/moves/move_frame_data.h"

namespace {
volatile float g_sink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MoveFrameData frames(data, size);
  float sum = 0;
  for (const MoveFrame& frame : frames.frames())
    for (const Point3F& point : frame) sum += point.x + point.y + point.z;
  g_sink = sum;
  return 0;
}
