// The limits on what a picture may declare: sides up to the GL's largest
// texture (4096 while no GL runs) and pixels up to 64 MB. A file beyond
// them is refused from its header, before anything of its declared size
// is decoded or allocated, with one log line, as a broken file is.
#include <gtest/gtest.h>
#include <zlib.h>

#include <iterator>
#include <string>
#include <vector>

#include "module/engine/test/fake_host_gl.h"
#include "module/engine/test/thread_cpu_time.h"
#include "module/framework/gl/cc_configuration.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/images/cc_image.h"
#include "module/framework/images/image_limits.h"
#include "module/framework/images/test/test_images.h"
#include "module/framework/test/framework_gl_fixture.h"
#include "module/framework/textures/cc_texture_cache.h"

namespace {

using namespace scene2d;
using test_images::Bytes;

uint16_t big16(const Bytes& bytes, size_t at) { return uint16_t(bytes[at] << 8 | bytes[at + 1]); }

// A real JPEG whose frame header then claims width x height.
Bytes jpegClaiming(uint16_t width, uint16_t height) {
  test_images::JpegSpec spec;
  spec.width = spec.height = 8;
  spec.pixels.assign(8 * 8 * 3, 0x80);
  spec.quality = 10;
  Bytes file = test_images::jpeg(spec);
  for (size_t at = 2; at + 9 < file.size(); at += 2 + big16(file, at + 2)) {
    if (file[at] == 0xFF && file[at + 1] == 0xC0) {
      file[at + 5] = uint8_t(height >> 8), file[at + 6] = uint8_t(height);
      file[at + 7] = uint8_t(width >> 8), file[at + 8] = uint8_t(width);
      break;
    }
  }
  return file;
}

// A real 1 x 1 RGB TIFF whose directory then claims width x height.
Bytes tiffClaiming(uint16_t width, uint16_t height) {
  test_images::TiffSpec spec;
  spec.pixels = {1, 2, 3};
  Bytes file = test_images::tiff(spec);
  const auto little32 = [&](size_t at) {
    return uint32_t(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24);
  };
  const uint32_t directory = little32(4);
  const uint16_t entries = uint16_t(file[directory] | file[directory + 1] << 8);
  for (uint32_t i = 0; i < entries; ++i) {
    const size_t entry = directory + 2 + 12 * i;
    const uint16_t tag = uint16_t(file[entry] | file[entry + 1] << 8);
    const uint16_t value = tag == 256 ? width : tag == 257 ? height : 0;
    if (!value) continue;
    std::fill(file.begin() + long(entry) + 8, file.begin() + long(entry) + 12, 0);
    file[entry + 8] = uint8_t(value), file[entry + 9] = uint8_t(value >> 8);
  }
  return file;
}

// A TIFF of width x height in one uncompressed strip of 8-bit samples,
// `samples` to a pixel, whose strip data is missing: what it asks libtiff
// to allocate is its header's to say.
Bytes tiffWithSamples(uint32_t width, uint32_t height, uint16_t samples) {
  Bytes file = {'I', 'I', 42, 0, 8, 0, 0, 0};
  const auto put16 = [&](uint32_t v) { file.push_back(uint8_t(v)), file.push_back(uint8_t(v >> 8)); };
  const auto put32 = [&](uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
  const uint32_t entries[][3] = {
      {256, 4, width},  {257, 4, height}, {258, 3, 8}, {259, 3, 1}, {262, 3, 2}, {273, 4, 200},
      {277, 3, samples}, {278, 4, height}, {279, 4, width * height * samples}, {284, 3, 1},
  };
  put16(uint32_t(std::size(entries)));
  for (const auto& [tag, type, value] : entries) {
    put16(tag), put16(type), put32(1);
    type == 3 ? (put16(value), put16(0)) : put32(value);
  }
  put32(0);
  return file;
}

Bytes pngOf(uint32_t width, uint32_t height) {
  test_images::PngSpec spec;
  spec.width = width;
  spec.height = height;
  spec.pixels.assign(size_t(width) * height * 3, 0x40);
  return test_images::png(spec);
}

// A real 1 x 1 PNG whose header chunk then claims width x height, with
// its checksum made anew.
Bytes pngClaiming(uint32_t width, uint32_t height) {
  Bytes file = pngOf(1, 1);
  const auto putBig32 = [&](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) file[at + i] = uint8_t(value >> (24 - 8 * i));
  };
  putBig32(16, width);
  putBig32(20, height);
  putBig32(29, uint32_t(crc32(0, file.data() + 12, 17)));  // over "IHDR" and its 13 bytes
  return file;
}

class ImageLimitsTest : public FrameworkGLTest {
 protected:
  void TearDown() override {
    for (CCImage* image : images_) image->release();
    CCTextureCache::purgeShared();
    CCFileUtils::purgeShared();
    FrameworkGLTest::TearDown();
  }
  // Decodes; the answer, with the CPU time it took and the lines it logged.
  bool decode(const Bytes& bytes) {
    host().output.clear();
    auto* image = new CCImage;
    images_.push_back(image);
    const double start = qkfake::threadCpuSeconds();
    const bool decoded = image->decode(bytes.data(), uint32_t(bytes.size()), kImageFormatUndetermined);
    seconds_ = qkfake::threadCpuSeconds() - start;
    if (!decoded) {
      EXPECT_EQ(image->getData(), nullptr);
    }
    return decoded;
  }
  std::vector<std::string> limitLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : qkfake::FakeHost::get().output)
      if (line.find("more than the game can use") != std::string::npos) lines.push_back(line);
    return lines;
  }
  double seconds_ = 0;

 private:
  std::vector<CCImage*> images_;
};

TEST_F(ImageLimitsTest, HostileHeadersAreRefusedQuicklyWithOneLine) {
  struct Case {
    const char* what;
    Bytes file;
    const char* line;
  };
  const Case cases[] = {
      {"JPEG of 60000 x 60000", jpegClaiming(60000, 60000),
       "scene2d debug info [JPEG: 60000 x 60000 pixels is more than the game can use (sides up to 4096, 64 MB)]"},
      {"TIFF of 28000 x 28000 (3 GB)", tiffClaiming(28000, 28000),
       "scene2d debug info [TIFF: 28000 x 28000 pixels is more than the game can use (sides up to 4096, 64 MB)]"},
      {"PNG of 65535 x 65535", pngClaiming(65535, 65535),
       "scene2d debug info [PNG: 65535 x 65535 pixels is more than the game can use (sides up to 4096, 64 MB)]"},
  };
  for (const Case& c : cases) {
    EXPECT_LT(c.file.size(), 1024u) << c.what;
    EXPECT_FALSE(decode(c.file)) << c.what;
    EXPECT_EQ(qkfake::FakeHost::get().output, std::vector<std::string>{c.line}) << c.what;
    // Refused from the header: well inside a bound that a busy machine
    // keeps, where decoding such a file takes tens of seconds.
    EXPECT_LT(seconds_, 10.0) << c.what;
  }
}

TEST_F(ImageLimitsTest, WithoutGLASideOf4096IsTheLongestUsable) {
  EXPECT_EQ(ccMaxImageSide(), 4096u);
  EXPECT_TRUE(decode(pngOf(4096, 1)));
  EXPECT_TRUE(decode(pngOf(1, 4096)));
  EXPECT_TRUE(limitLines().empty());
  EXPECT_FALSE(decode(pngOf(4097, 1)));
  EXPECT_FALSE(decode(pngOf(1, 4097)));
  EXPECT_EQ(limitLines().size(), 1u);
}

TEST_F(ImageLimitsTest, WithGLTheConfigurationsSideHoldsAndPixelsStopAt64MB) {
  ASSERT_TRUE(startGL());
  const uint32_t side = ccMaxImageSide();
  ASSERT_EQ(int32_t(side), CCConfiguration::shared()->getMaxTextureSize());
  // Mesa's software driver takes sides of 8192 and more: there the 64 MB
  // of pixels is the limit that holds.
  ASSERT_GE(side, 8192u);
  EXPECT_TRUE(ccImageSizeUsable("PNG", 4096, 4096, 4));
  EXPECT_FALSE(ccImageSizeUsable("PNG", 8192, 4096, 4));
  EXPECT_TRUE(ccImageSizeUsable("JPEG", 8192, 2048, 4));
  EXPECT_TRUE(decode(pngOf(side, 1)));
  EXPECT_FALSE(decode(pngClaiming(side + 1, 1)));
  EXPECT_FALSE(decode(jpegClaiming(8192, 8192)));
  EXPECT_EQ(limitLines().size(), 1u);
}

TEST_F(ImageLimitsTest, TheTextureCacheLeavesARefusedPictureOutAsAMissingOne) {
  const Bytes big = jpegClaiming(60000, 60000);
  host().files["big.jpg"].bytes.assign(big.begin(), big.end());
  host().output.clear();
  EXPECT_EQ(CCTextureCache::shared()->addImage("big.jpg"), nullptr);
  EXPECT_EQ(CCTextureCache::shared()->addImage("missing.jpg"), nullptr);
  EXPECT_EQ(limitLines().size(), 1u);
}

// libtiff sizes a strip by the samples a pixel the file declares: 29302
// of them in a picture of 2050 x 28 asked it for 1.68 GB. More than 8 are
// refused from the header with one line; 8 are read.
TEST_F(ImageLimitsTest, ATiffWithMoreSamplesThanAPictureHasIsRefused) {
  const Bytes hostile = tiffWithSamples(2050, 28, 29302);
  EXPECT_LT(hostile.size(), 256u);
  EXPECT_FALSE(decode(hostile));
  EXPECT_EQ(qkfake::FakeHost::get().output,
            std::vector<std::string>{"scene2d debug info [TIFF: 29302 samples a pixel is more than a picture may have]"});
  EXPECT_LT(seconds_, 10.0);
  EXPECT_FALSE(decode(tiffWithSamples(2050, 28, 9)));
  EXPECT_EQ(qkfake::FakeHost::get().output.size(), 1u);
  EXPECT_FALSE(decode(tiffWithSamples(2, 2, 8))) << "its strip is missing";
  EXPECT_TRUE(qkfake::FakeHost::get().output.empty()) << "but its samples are allowed";
}

}  // namespace
