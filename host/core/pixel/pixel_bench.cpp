// Frame-sized conversions of the routes the surface and video take on
// every frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "host/core/pixel/pixel.h"

namespace {

struct Route {
  qvoPixelType from, to;
  int32_t rotation;
  uint32_t scale;  // destination size = source size x scale
};

// Times the conversion of one 480 x 320 source, filled with 0x5A, into a packed destination on
// each iteration; the items counted are destination pixels.
void convertFrame(benchmark::State& state, Route route) {
  const uint32_t w = 480, h = 320;
  const int32_t fromBytes = qvoPixelTypeBytes(route.from), toBytes = qvoPixelTypeBytes(route.to);
  std::vector<uint8_t> in(size_t(w) * h * fromBytes, 0x5A);
  const bool turned = route.rotation & 1;
  // Odd rotations swap width and height before scaling, e.g. rotation 1 at scale 1 gives 320 x
  // 480.
  const uint32_t dw = (turned ? h : w) * route.scale, dh = (turned ? w : h) * route.scale;
  std::vector<uint8_t> out(size_t(dw) * dh * toBytes);
  qvoPixelImage source = {w, h, int32_t(w * fromBytes), route.from, in.data()};
  qvoPixelImage destination = {dw, dh, int32_t(dw * toBytes), route.to, out.data()};
  for (auto _ : state) {
    qvoPixelConvert(&source, &destination, route.rotation);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * dw * dh);
}

// This type pair at rotation 0 has no fast-path entry, so this times the generic path's copyImage.
BENCHMARK_CAPTURE(convertFrame, copy_565, Route{QVO_PIXEL_RGB565, QVO_PIXEL_RGB565, 0, 1});
BENCHMARK_CAPTURE(convertFrame, fast_565_to_888, Route{QVO_PIXEL_RGB565, QVO_PIXEL_RGB888, 0, 1});
// The destination matches the turned size, as the rotation-1 entry requires.
BENCHMARK_CAPTURE(convertFrame, fast_565_to_888_turned, Route{QVO_PIXEL_RGB565, QVO_PIXEL_RGB888, 1, 1});
BENCHMARK_CAPTURE(convertFrame, fast_565_to_888_doubled, Route{QVO_PIXEL_RGB565, QVO_PIXEL_RGB888, 0, 2});
BENCHMARK_CAPTURE(convertFrame, fast_bgr888_to_888, Route{QVO_PIXEL_BGR888, QVO_PIXEL_RGB888, 0, 1});
// No fast path takes this pair, so each pixel is unpacked and packed again.
BENCHMARK_CAPTURE(convertFrame, generic_565_to_bgr888, Route{QVO_PIXEL_RGB565, QVO_PIXEL_BGR888, 2, 1});

}  // namespace

BENCHMARK_MAIN();
