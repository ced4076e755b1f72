// Decoding a 1024 x 1024 PNG (RGBA, premultiplied on the way) and a JPEG
// of the same size from memory, on the fake host.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <jpeglib.h>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/fake_host.h"
#include "module/framework/images/cc_image.h"
#include "module/framework/images/test/test_images.h"

using namespace scene2d;

namespace {

// Width and height of both test images.
constexpr uint32_t kSide = 1024;

// Each benchmark starts on a freshly reset fake host with a new run-time start.
void startModule() {
  qkfake::FakeHost::get().reset();
  testGameMain() = TestGameMain{};
  QkCrtStartup();
}

// Smooth colour with a varying alpha: neither trivially compressible nor noise.
test_images::Bytes pixels(int channels) {
  // Reserved in full: kSide * kSide * channels bytes, 4 MiB for RGBA.
  test_images::Bytes out;
  out.reserve(size_t(kSide) * kSide * channels);
  for (uint32_t y = 0; y < kSide; ++y)
    for (uint32_t x = 0; x < kSide; ++x) {
      out.push_back(uint8_t(x));
      out.push_back(uint8_t(y));
      // Bytes are the low eight bits: at x = 300, y = 2 the pixel is R 44, G 2, B (600 >> 6) = 9,
      // A 46.
      out.push_back(uint8_t((x * y) >> 6));
      if (channels == 4) out.push_back(uint8_t(x + y));
    }
  return out;
}

void decodeLoop(benchmark::State& state, const test_images::Bytes& file, ImageFormat format) {
  for (auto _ : state) {
    // A fresh image per iteration, so every decode starts from an empty object and the measured
    // time includes creating and releasing it.
    auto* image = new CCImage;
    if (!image->decode(file.data(), uint32_t(file.size()), format)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(image->getData());
    image->release();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
  // An iteration-invariant rate multiplies the per-decode pixel count by the iterations and
  // divides by the elapsed time.
  state.counters["pixels/s"] =
      benchmark::Counter(double(kSide) * kSide, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_DecodePngRgba(benchmark::State& state) {
  startModule();
  test_images::PngSpec spec;
  spec.width = spec.height = kSide;
  spec.colorType = PNG_COLOR_TYPE_RGBA;
  spec.pixels = pixels(4);
  // The PNG is encoded once, outside the timed loop.
  decodeLoop(state, test_images::png(spec), kImageFormatPng);
}
BENCHMARK(BM_DecodePngRgba)->Unit(benchmark::kMillisecond);

void BM_DecodeJpeg(benchmark::State& state) {
  startModule();
  test_images::JpegSpec spec;
  spec.width = spec.height = kSide;
  spec.quality = 90;
  spec.pixels = pixels(3);
  // Three channels, since JPEG carries no alpha; quality 90.
  decodeLoop(state, test_images::jpeg(spec), kImageFormatJpeg);
}
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
