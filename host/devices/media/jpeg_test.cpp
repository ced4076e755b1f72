// JPEG stills: decoded from memory, scaled into a clipped rectangle of a
// 16-bit image standing in for the surface, and refused when damaged.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/boot/subsystem_start.h"
#include "host/core/callbacks/test/callbacks_test_fixture.h"
#include "host/core/callbacks/device_callbacks.h"
#include "host/devices/media/media.h"
#include "host/devices/media/media_internal.h"
#include "host/devices/media/test/media_target_access.h"
#include "host/devices/media/test/media_test_support.h"

namespace {

using callbacks_test::DeviceError;
using callbacks_test::hostCall;
using callbacks_test::takeDeviceError;
using media_test::Bytes;

// A 16-bit RGB 5:6:5 image filled with a marker value.
struct MarkedCanvas {
  // Pixels the scaler never writes keep this value, which shows exactly where it drew.
  static constexpr uint16_t kMarker = 0x1234;
  // Rows are packed: pitch is width x 2 bytes, and data points into pixels once they exist.
  MarkedCanvas(uint32_t w, uint32_t h) : pixels(size_t(w) * h, kMarker), image{w, h, int32_t(w * 2), QVO_PIXEL_RGB565, nullptr} {
    image.data = pixels.data();
  }
  uint16_t at(int x, int y) const { return pixels[size_t(y) * image.width + size_t(x)]; }
  std::vector<uint16_t> pixels;
  qvoPixelImage image;
};

// Expected colours go through the same packer as the scaler, so channel rounding matches.
uint16_t rgb565(uint8_t r, uint8_t g, uint8_t b) { return uint16_t(qvoPixelPack(QVO_PIXEL_RGB565, r, g, b)); }

// A 4 x 4 image whose columns are 0, 85, 170, 255 in red and rows the same
// in green: every pixel different, and flat where it is sampled exactly.
std::vector<uint8_t> grid4() {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) rgb.insert(rgb.end(), {uint8_t(85 * x), uint8_t(85 * y), 40});
  return rgb;
}

// Same size: rx = ry = 1, so each sample puts all its weight on one source pixel, the copy is
// exact and the border keeps the marker.
TEST(JpegScale, ASameSizeRectangleCopiesEveryPixel) {
  const std::vector<uint8_t> rgb = grid4();
  MarkedCanvas canvas(6, 6);
  qvoImageScaleBilinear(rgb.data(), 4, 4, 12, {canvas.image, 1, 1, 4, 4});
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool inside = x >= 1 && x <= 4 && y >= 1 && y <= 4;
      EXPECT_EQ(canvas.at(x, y), inside ? rgb565(uint8_t(85 * (x - 1)), uint8_t(85 * (y - 1)), 40) : MarkedCanvas::kMarker)
          << x << "," << y;
    }
}

TEST(JpegScale, ARectanglePartlyOutsideIsClipped) {
  const std::vector<uint8_t> rgb = grid4();
  MarkedCanvas clipped(8, 8);
  // Drawn at -2, -2: only rectangle columns and rows 2..7 land, on canvas 0..5.
  qvoImageScaleBilinear(rgb.data(), 4, 4, 12, {clipped.image, -2, -2, 8, 8});
  // The same scaling drawn whole, to compare with.
  MarkedCanvas whole(8, 8);
  qvoImageScaleBilinear(rgb.data(), 4, 4, 12, {whole.image, 0, 0, 8, 8});
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      if (x < 6 && y < 6)
        EXPECT_EQ(clipped.at(x, y), whole.at(x + 2, y + 2)) << x << "," << y;
      else
        EXPECT_EQ(clipped.at(x, y), MarkedCanvas::kMarker) << x << "," << y;
    }
  // rx = ry = 3/7: target 7 samples source 3 exactly, target 0 samples source 0.
  EXPECT_EQ(whole.at(0, 0), rgb565(0, 0, 40));
  EXPECT_EQ(whole.at(7, 7), rgb565(255, 255, 40)) << "the corners map to the corners";
}

TEST(JpegScale, OnePixelSidesDoNotDivideByZero) {
  const std::vector<uint8_t> rgb = {10, 20, 30};
  MarkedCanvas canvas(3, 3);
  // A 1 x 1 source gives rx = (1 - 1) / 2 = 0 and h = 1 gives ry = 0, so every target pixel reads
  // the only source pixel.
  qvoImageScaleBilinear(rgb.data(), 1, 1, 3, {canvas.image, 0, 0, 3, 1});
  for (int x = 0; x < 3; ++x) EXPECT_EQ(canvas.at(x, 0), rgb565(10, 20, 30));
  // A 1 x 1 target has rx = ry = 0 and samples source pixel (0, 0).
  qvoImageScaleBilinear(grid4().data(), 4, 4, 12, {canvas.image, 2, 2, 1, 1});
  EXPECT_EQ(canvas.at(2, 2), rgb565(0, 0, 40));
}

TEST(JpegDecode, ColourGrayAndDamagedImages) {
  qvoJpegImage image;
  const Bytes colour = media_test::solidJpeg(16, 8, 200, 40, 90);
  ASSERT_TRUE(image.Decode(colour.data(), colour.size(), true));
  EXPECT_EQ(image.width, 16);
  EXPECT_EQ(image.height, 8);
  ASSERT_EQ(image.rgb.size(), 16u * 8 * 3);
  // JPEG is lossy, so solid colours are checked within 2.
  EXPECT_NEAR(image.rgb[0], 200, 2);
  EXPECT_NEAR(image.rgb[1], 40, 2);
  EXPECT_NEAR(image.rgb[2], 90, 2);

  const Bytes gray = media_test::jpeg(8, 8, 1, [](int, int, uint8_t* s) { s[0] = 100; });
  ASSERT_TRUE(image.Decode(gray.data(), gray.size(), true)) << "grayscale comes out as RGB";
  EXPECT_EQ(image.rgb.size(), 8u * 8 * 3);
  EXPECT_THAT(std::vector<uint8_t>(image.rgb.begin(), image.rgb.begin() + 3), ::testing::Each(::testing::Eq(100)));

  const Bytes cmyk = media_test::jpeg(8, 8, 4, [](int, int, uint8_t* s) { s[0] = s[1] = s[2] = s[3] = 50; });
  // Four components are refused.
  EXPECT_FALSE(image.Decode(cmyk.data(), cmyk.size(), true));

  Bytes truncated = colour;
  truncated.resize(truncated.size() / 2);
  // Half the data: the source runs dry and the decode jumps back.
  EXPECT_FALSE(image.Decode(truncated.data(), truncated.size(), true));
  Bytes corrupt = colour;
  for (size_t i = 20; i < corrupt.size(); i += 7) corrupt[i] ^= 0xA5;
  EXPECT_FALSE(image.Decode(corrupt.data(), corrupt.size(), true));
  EXPECT_FALSE(image.Decode(reinterpret_cast<const uint8_t*>("not a jpeg"), 10, false));
  // Width is 0 again although an earlier call succeeded: every refusal clears the result.
  EXPECT_EQ(image.width, 0);

  int32_t w = 0, h = 0;
  EXPECT_TRUE(qvoVideoGetJpegSize(colour.data(), int32_t(colour.size()), &w, &h));
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 8);
}

// ---- through the video device -------------------------------------------------------------------
int g_presents = 0;
// Counts presents of the surface; installed through DrawInto.
void countPresent(int32_t, int32_t, int32_t, int32_t) { ++g_presents; }

// Records how many presents had happened when the end callback ran, to check its order against
// drawing.
int32_t notePresentsAtEnd(void*, void* user) {
  // Drawn and shown before the end is told.
  *static_cast<int*>(user) = g_presents;
  return 0;
}

class StillTest : public callbacks_test::HostTest {
 protected:
  // Surface drawing goes into canvas_ and presents are counted before the File and Video
  // subsystems start.
  void SetUp() override {
    HostTest::SetUp();
    g_presents = 0;
    qvoMediaTargetTestAccess::DrawInto(&canvas_.image, countPresent);
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_FILE | QVO_SUBSYSTEM_VIDEO), 0);
    ASSERT_EQ(hostCall([&] { return qvoVideoRegister(QVO_MEDIA_CALLBACK_END, notePresentsAtEnd, &endSawPresents_); }), 0);
  }
  // DrawInto is reset after the host is torn down.
  void TearDown() override {
    HostTest::TearDown();
    qvoMediaTargetTestAccess::DrawInto(nullptr, nullptr);
  }
  // Plays bytes once from a buffer through a host call, returning the device's result.
  int32_t play(const Bytes& bytes, int32_t x, int32_t y, int32_t w, int32_t h) {
    return hostCall([&] { return qvoVideoPlayFromBuffer(bytes.data(), int32_t(bytes.size()), 1, x, y, w, h); });
  }
  MarkedCanvas canvas_{32, 24};
  // -1 until the end callback runs.
  int endSawPresents_ = -1;
};

TEST_F(StillTest, AStillFillsTheWholeSurfaceForASizeOfZero) {
  // Size 0 x 0: the 8 x 8 red still is scaled over the whole 32 x 24 canvas.
  ASSERT_EQ(play(media_test::solidJpeg(8, 8, 255, 0, 0), 0, 0, 0, 0), 0);
  EXPECT_THAT(canvas_.pixels, ::testing::Each(::testing::Eq(rgb565(255, 0, 0))));
  EXPECT_EQ(endSawPresents_, 1) << "the end callback runs once, after the surface was shown";
  EXPECT_EQ(hostCall([] { return qvoVideoGetInt(QVO_VIDEO_STATUS); }), QVO_MEDIA_STATUS_STOPPED);
}

TEST_F(StillTest, AStillFromAFileDrawsIntoItsRectangle) {
  const std::string path = media_test::tempPath("still.jpg");
  media_test::writeFile(path, media_test::solidJpeg(4, 4, 0, 0, 255));
  const std::string drivePath = "raw://" + path;
  ASSERT_EQ(hostCall([&] { return qvoVideoPlay(drivePath.c_str(), 1, 10, 5, 4, 4); }), 0);
  // The file is removed right after play returns, since the still was already drawn.
  std::remove(path.c_str());
  // A 4 x 4 rectangle at (10, 5) covers 10..13 and 5..8; 14 and 9 lie just outside.
  EXPECT_EQ(canvas_.at(10, 5), rgb565(0, 0, 255));
  EXPECT_EQ(canvas_.at(13, 8), rgb565(0, 0, 255));
  EXPECT_EQ(canvas_.at(14, 8), MarkedCanvas::kMarker);
  EXPECT_EQ(canvas_.at(9, 5), MarkedCanvas::kMarker);
}

TEST_F(StillTest, ARectangleWhollyOutsideDrawsNothingButEnds) {
  // x = 33 lies past the 32-wide canvas, so no pixel is drawn and the end comes with no present
  // before it.
  ASSERT_EQ(play(media_test::solidJpeg(4, 4, 0, 255, 0), 33, 0, 4, 4), 0);
  EXPECT_THAT(canvas_.pixels, ::testing::Each(::testing::Eq(MarkedCanvas::kMarker)));
  EXPECT_EQ(endSawPresents_, 0) << "ended at once";
}

TEST_F(StillTest, DamagedOrUnsupportedImagesAreRefused) {
  Bytes truncated = media_test::solidJpeg(16, 16, 1, 2, 3);
  truncated.resize(truncated.size() - 40);
  const Bytes cmyk = media_test::jpeg(8, 8, 4, [](int, int, uint8_t* s) { s[0] = s[1] = s[2] = s[3] = 9; });
  for (const Bytes* bytes : std::initializer_list<const Bytes*>{&truncated, &cmyk}) {
    // Truncated and four-component stills both fail with a file-format error and leave the canvas
    // untouched.
    EXPECT_EQ(play(*bytes, 0, 0, 0, 0), 1);
    EXPECT_EQ(takeDeviceError(QVO_DEVICE_VIDEO).code, QVO_VIDEO_ERR_FILEFORMAT);
  }
  EXPECT_THAT(canvas_.pixels, ::testing::Each(::testing::Eq(MarkedCanvas::kMarker)));
  // Bytes that are not a still are refused with the platform message.
  const Bytes swf = {'F', 'W', 'S', 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(play(swf, 0, 0, 0, 0), 1);
  EXPECT_EQ(takeDeviceError(QVO_DEVICE_VIDEO),
            (DeviceError{QVO_VIDEO_ERR_FILEFORMAT, 1, "platform does not support this file format"}));
  // A missing file is refused.
  EXPECT_EQ(hostCall([] { return qvoVideoPlay("raw:///no/such/still.jpg", 1, 0, 0, 0, 0); }), 1);
  // Nothing is playing after the refusals, so pause is in the wrong state.
  EXPECT_EQ(hostCall([] { return qvoVideoPause(); }), 1);
  EXPECT_EQ(takeDeviceError(QVO_DEVICE_VIDEO), (DeviceError{QVO_VIDEO_ERR_WRONG_STATE, 1, ""}));
}

}  // namespace
