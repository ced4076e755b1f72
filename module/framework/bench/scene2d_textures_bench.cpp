// Textures of 1024 x 1024 on Mesa through the fake host: a PNG file loaded
// by the texture cache (read, decoded, uploaded) and the same pixels
// uploaded from memory.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>

#include "module/engine/gl/egl_state.h"
#include "module/engine/gl/gl_layer.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/fake_host.h"
#include "module/engine/test/fake_host_gl.h"
#include "module/framework/base/cc_autorelease_stack.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/gl/cc_configuration.h"
#include "module/framework/gl/cc_gl_state_cache.h"
#include "module/framework/gl/cc_shader_cache.h"
#include "module/framework/images/test/test_images.h"
#include "module/framework/textures/cc_texture2d.h"
#include "module/framework/textures/cc_texture_cache.h"

using namespace scene2d;

namespace {

// Side of both textures: 1024 × 1024 RGBA pixels, 4,194,304 bytes per upload.
constexpr uint32_t kSide = 1024;

// The module on the fake host with Mesa under it; false when there is no GL.
bool startModule(benchmark::State& state) {
  // A fresh fake host and game main, then the runtime's startup, before any GL is started.
  qkfake::FakeHost::get().reset();
  testGameMain() = TestGameMain{};
  QkCrtStartup();
  qkfake::FakeGL& gl = qkfake::FakeGL::get();
  // Both the fake GL and QkGLInit must start; otherwise the benchmark is reported as skipped and
  // the caller returns before its timed loop.
  if (!gl.start() || !QkGLInit()) {
    state.SkipWithError("no GL on Mesa");
    return false;
  }
  // The fake GL stops recording calls before the timed loops run.
  gl.recording = false;
  return true;
}

void stopModule() {
  // Autoreleased objects go first, then the shared caches and the GL state cache; GL is terminated
  // once per counted initialisation before the fake GL stops.
  CCAutoreleaseStack::purge();
  CCTextureCache::purgeShared();
  CCFileUtils::purgeShared();
  CCShaderCache::purgeShared();
  CCConfiguration::purgeShared();
  ccGLResetStateCache();
  while (g_qkEGL.initCount > 0) QkGLTerminate();
  qkfake::FakeGL::get().stop();
}

// Smooth colour with a varying alpha: neither trivially compressible nor noise.
test_images::Bytes rgba() {
  test_images::Bytes out;
  // 1024 × 1024 × 4 bytes, so the pushes below never reallocate.
  out.reserve(size_t(kSide) * kSide * 4);
  for (uint32_t y = 0; y < kSide; ++y)
    for (uint32_t x = 0; x < kSide; ++x) {
      // Each channel keeps the low byte: at x 300, y 10 the pixel is R 44, G 10, B 3000 >> 6 = 46,
      // A 310 → 54.
      out.push_back(uint8_t(x));
      out.push_back(uint8_t(y));
      out.push_back(uint8_t((x * y) >> 6));
      out.push_back(uint8_t(x + y));
    }
  return out;
}

void BM_AddImagePng1024(benchmark::State& state) {
  if (!startModule(state)) return;
  test_images::PngSpec spec;
  spec.width = spec.height = kSide;
  spec.colorType = PNG_COLOR_TYPE_RGBA;
  spec.pixels = rgba();
  const test_images::Bytes png = test_images::png(spec);
  // The encoded PNG becomes the fake host's file "big.png", which addImage reads.
  qkfake::FakeHost::get().files["big.png"].bytes.assign(png.begin(), png.end());
  for (auto _ : state) {
    CCTexture2D* texture = CCTextureCache::shared()->addImage("big.png");
    if (!texture) state.SkipWithError("not loaded");
    benchmark::DoNotOptimize(texture);
    // Removing the key makes the next iteration read, decode and upload the file again instead of
    // finding it in the cache.
    CCTextureCache::shared()->removeTextureForKey("big.png");
  }
  state.counters["pixels/s"] =
      benchmark::Counter(double(kSide) * kSide, benchmark::Counter::kIsIterationInvariantRate);
  stopModule();
}

void BM_InitWithData1024(benchmark::State& state) {
  if (!startModule(state)) return;
  const test_images::Bytes pixels = rgba();
  for (auto _ : state) {
    auto* texture = new CCTexture2D;
    // A fresh texture each iteration, so every pass pays for a whole upload; it is released at the
    // end of the iteration.
    texture->initWithData(pixels.data(), kCCPixelFormatRGBA8888, kSide, kSide, CCSize(kSide, kSide));
    benchmark::DoNotOptimize(texture->glName());
    texture->release();
  }
  // Iterations × 4,194,304 bytes.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
  stopModule();
}

BENCHMARK(BM_AddImagePng1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InitWithData1024)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
