// What a media file may declare before anything is allocated for it: a
// still whose rows would take more than 64 MB is refused after its header,
// and a sound whose sample rate no output could use (8-384 kHz) is refused
// before the resampler sizes its filters by it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "host/devices/media/media_graph.h"
#include "host/devices/media/media_internal.h"
#include "host/devices/media/test/media_test_support.h"

namespace {

using media_test::Bytes;

// The JPEG with the size its frame header declares changed.
Bytes withDeclaredSize(Bytes jpeg, uint16_t width, uint16_t height) {
  for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = uint8_t(height >> 8);
      jpeg[i + 6] = uint8_t(height);
      jpeg[i + 7] = uint8_t(width >> 8);
      jpeg[i + 8] = uint8_t(width);
      return jpeg;
    }
  }
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

TEST(StillLimits, APictureOfMoreThan64MBIsRefusedBeforeItsRowsAreAllocated) {
  const Bytes small = media_test::solidJpeg(16, 8, 200, 40, 90);
  struct Case {
    uint16_t width, height;
    bool tooLarge;
  } const cases[] = {
      {65500, 65500, true},  {30000, 30000, true}, {4730, 4730, true},
      {4729, 4729, false},   {65500, 342, true},   {65500, 341, false},
  };
  for (const Case& c : cases) {
    const Bytes declared = withDeclaredSize(small, c.width, c.height);
    for (bool keepRows : {false, true}) {
      qvoJpegImage image;
      EXPECT_FALSE(image.Decode(declared.data(), declared.size(), keepRows)) << c.width << " x " << c.height;
      EXPECT_EQ(image.tooLarge, c.tooLarge) << c.width << " x " << c.height;
      EXPECT_TRUE(image.rgb.empty());
    }
  }
  int32_t width = -1, height = -1;
  const Bytes huge = withDeclaredSize(small, 65500, 65500);
  EXPECT_FALSE(qvoVideoGetJpegSize(huge.data(), int32_t(huge.size()), &width, &height));
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  qvoJpegImage image;
  EXPECT_TRUE(image.Decode(small.data(), small.size(), true)) << "within the limit";
  EXPECT_FALSE(image.tooLarge);
}

// A mono 16-bit PCM WAV file that declares `rate`, with 256 samples.
Bytes wavAt(uint32_t rate) {
  Bytes out;
  auto text = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
  };
  const uint32_t dataBytes = 512;
  text("RIFF");
  u32(36 + dataBytes);
  text("WAVE");
  text("fmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  text("data");
  u32(dataBytes);
  for (uint32_t i = 0; i < dataBytes / 2; ++i) u16(uint16_t(i * 97));
  return out;
}

TEST(MediaGraphLimits, SampleRatesNoOutputCouldUseAreRefused) {
  const std::pair<uint32_t, bool> cases[] = {
      {2000000000, false}, {5644800, false}, {384001, false}, {384000, true},
      {44100, true},       {8000, true},     {7999, false},   {1, false},
  };
  for (const auto& [rate, playable] : cases) {
    qvoMediaGraph graph(0);
    EXPECT_EQ(graph.Render(std::make_shared<const Bytes>(wavAt(rate)), true, nullptr), playable) << rate << " Hz";
  }
}

}  // namespace
