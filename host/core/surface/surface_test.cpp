// The drawing surface on SDL's dummy video driver: the surface window is a
// record and the pixels land in the main window's own SDL surface, which
// the tests read back.
#include "host/core/surface/surface.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "host/core/callbacks/device_callbacks.h"
#include "host/core/config/config.h"
#include "host/core/debug/debug.h"
#include "host/core/device/device_core.h"
#include "host/core/surface/surface_internal.h"
#include "host/core/surface/surface_platform.h"
#include "host/core/surface/test/surface_test_support.h"
#include "host/core/surface/test/surface_access.h"
#include "host/core/window/main_window.h"
#include "host/stand_in/sdl_window/sdl_thread_check.h"

namespace {

using namespace os_thread_test;
using surface_test::rgbOf565;
using surface_test::SurfaceTest;

// ---- screen formats --------------------------------------------------------------------------

TEST(SurfaceScreenFormat, TheLastMatchingRowOfTheTableGivesThePixelType) {
  struct Case {
    qvoSurfaceScreenFormat format;
    int32_t type;
  };
  // Alongside each table row, formats whose masks belong to one row but whose depth belongs to
  // another, or whose masks match no row, must give -1.
  const Case cases[] = {
      {{0x7C00, 0x3E0, 0x1F, 16}, 0x423},       // 15-bit RGB
      {{0x1F, 0x3E0, 0x7C00, 16}, 0x823},       // 15-bit BGR
      {{0xF800, 0x7E0, 0x1F, 16}, 0x422},       // 16-bit RGB
      {{0x1F, 0x7E0, 0xF800, 16}, 0x822},       // 16-bit BGR
      {{0xFF0000, 0xFF00, 0xFF, 24}, 0x435},    // 24-bit RGB
      {{0xFF, 0xFF00, 0xFF0000, 24}, 0x835},    // 24-bit BGR
      {{0xFF0000, 0xFF00, 0xFF, 32}, 0x445},    // XRGB
      {{0xFF, 0xFF00, 0xFF0000, 32}, 0x845},    // XBGR
      {{0xFF0000, 0xFF00, 0xFF, 16}, -1},       // masks of one row, bits of another
      {{0xF800, 0x7E0, 0x1F, 32}, -1},
      {{0x3FF00000, 0xFFC00, 0x3FF, 32}, -1},   // 10-bit channels
      {{0, 0, 0, 8}, -1},                       // palette
  };
  for (const Case& c : cases)
    EXPECT_EQ(qvoSurfaceScreenPixelType(c.format), c.type)
        << std::hex << c.format.redMask << " " << c.format.bitsPerPixel;
}

// ---- without a surface -------------------------------------------------------------------------

TEST_F(SurfaceTest, WithoutASurfaceNothingIsDrawnOrShown) {
  // Without a start, every entry point must give its empty answer: a null pointer, 1 from the
  // image, show and rebuild, width 0, and no effect from fill, invalidate or debug print.
  EXPECT_EQ(qvoSurfacePtr(), nullptr);
  qvoPixelImage image{};
  EXPECT_EQ(qvoSurfaceGetDeviceImage(&image), 1);
  EXPECT_EQ(qvoSurfaceGetDeviceImage(nullptr), 1);
  qvoSurfaceFill(0xFF);
  qvoSurfaceInvalidate(0, 0, 10, 10);
  qvoDebugPrint(0, 0, "nothing to draw on", 0);
  EXPECT_EQ(qvoSurfaceShow(), 1);
  EXPECT_EQ(qvoSurfaceRebuild(), 1);
  EXPECT_EQ(qvoSurfaceGetInt(QVO_SURFACE_PROP_WIDTH), 0);
  EXPECT_EQ(qvoSurfaceStart(), 1);  // no main window
}

// ---- start ------------------------------------------------------------------------------------------

TEST_F(SurfaceTest, TheStartMakesAFillingChildAndA565BufferOfTheClientSize) {
  // The expected values below follow from the fixture's main window having a 320 x 480 client
  // area.
  ASSERT_EQ(startSurface(), 0);
  const qvoWindow window = qvoSurfaceGetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(qvoWindowGetChild(), window);
  EXPECT_EQ(qvoSurfaceTestAccess::ScreenType(), 0x445);  // the dummy driver's XRGB window surface

  struct Case {
    int32_t property;
    int32_t value;
  };
  // Pitch is 320 x 2 = 640, and 320 and 480 are both in the size list, so the rounded sizes equal
  // the plain ones.
  const Case cases[] = {
      {QVO_SURFACE_PROP_WIDTH, 320},          {QVO_SURFACE_PROP_HEIGHT, 480},
      {QVO_SURFACE_PROP_PITCH, 640},          {QVO_SURFACE_PROP_PIXEL_TYPE, 0x422},
      {QVO_SURFACE_PROP_DEVICE_WIDTH, 320},   {QVO_SURFACE_PROP_DEVICE_HEIGHT, 480},
      {QVO_SURFACE_PROP_DEVICE_PIXEL_TYPE, 0x422}, {QVO_SURFACE_PROP_DEVICE_PITCH, 640},
      {QVO_SURFACE_PROP_BLIT_DIRECTION, 0},   {9, 0},
      {10, 1},                                {QVO_SURFACE_PROP_DEVICE_ROTATION, 0},
      {QVO_SURFACE_PROP_DEVICE_WIDTH_ROUNDED, 320}, {QVO_SURFACE_PROP_DEVICE_HEIGHT_ROUNDED, 480},
      {14, 0},                                {15, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(qvoSurfaceGetInt(c.property), c.value) << "property " << c.property;
  // None of these sixteen property numbers may record an error.
  EXPECT_EQ(qvoSurfaceGetError(), 0);

  qvoPixelImage device{};
  ASSERT_EQ(qvoSurfaceGetDeviceImage(&device), 0);
  // The device image and the application pointer are the same buffer.
  EXPECT_EQ(device.data, qvoSurfacePtr());
  EXPECT_EQ(qvoDebugGetInt(QVO_DEBUG_PROP_FONT_SCALE), 1);  // 320 / 320

  EXPECT_EQ(qvoSurfaceStart(), 1);  // once
}

TEST_F(SurfaceTest, TheStopReleasesTheWindowSoThatTheSurfaceCanStartAgain) {
  ASSERT_EQ(startSurface(), 0);
  // The stop must free the main window's child slot too, or the second start would find a child
  // already set and fail.
  qvoSurfaceTerminate();
  EXPECT_EQ(qvoSurfaceGetWindow(), nullptr);
  EXPECT_EQ(qvoSurfacePtr(), nullptr);
  EXPECT_EQ(qvoWindowGetChild(), nullptr);
  ASSERT_EQ(qvoSurfaceStart(), 0);
  EXPECT_NE(qvoSurfaceGetWindow(), nullptr);
  EXPECT_EQ(qvoWindowGetChild(), qvoSurfaceGetWindow());
  EXPECT_EQ(qvoSurfaceGetInt(QVO_SURFACE_PROP_WIDTH), 320);
}

// ---- pixels on the screen ------------------------------------------------------------------------

TEST_F(SurfaceTest, AShownPatternReachesTheScreenPixelExact) {
  ASSERT_EQ(startSurface(), 0);
  fillPattern(0);
  EXPECT_EQ(qvoSurfaceShow(), 0);
  expectScreenShowsBuffer();
}

TEST_F(SurfaceTest, OnlyTheDirtyRectangleIsConvertedAtTheNextShow) {
  ASSERT_EQ(startSurface(), 0);
  fillPattern(0);
  ASSERT_EQ(qvoSurfaceShow(), 0);
  const std::vector<uint32_t> before = readScreen(320, 480);

  // The whole buffer changes, but on the screen only the marked 30 x 20 block (x 40 to 69, y 50 to
  // 69) may change.
  fillPattern(77);  // every pixel changes
  qvoSurfaceInvalidate(40, 50, 30, 20);
  ASSERT_EQ(qvoSurfaceShow(), 0);
  const std::vector<uint32_t> after = readScreen(320, 480);
  const auto* buffer = static_cast<const uint16_t*>(qvoSurfacePtr());
  int changedOutside = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool inside = x >= 40 && x < 70 && y >= 50 && y < 70;
      const uint32_t expected = inside ? rgbOf565(buffer[y * 320 + x]) : before[size_t(y) * 320 + size_t(x)];
      if (after[size_t(y) * 320 + size_t(x)] != expected) ++changedOutside;
    }
  }
  EXPECT_EQ(changedOutside, 0);
}

TEST_F(SurfaceTest, TheShowEmptiesTheDirtyRectangleAndGivesThePointerBack) {
  ASSERT_EQ(startSurface(), 0);
  qvoSurfacePtr();
  EXPECT_TRUE(qvoSurfaceTestAccess::PointerTaken());
  qvoSurfaceInvalidate(1, 2, 3, 4);
  // Any show resets both pieces of per-frame state, whatever its result.
  qvoSurfaceShow();
  int32_t left, top, right, bottom;
  qvoSurfaceTestAccess::DirtyRect(&left, &top, &right, &bottom);
  EXPECT_EQ(left, -1);
  EXPECT_FALSE(qvoSurfaceTestAccess::PointerTaken());
}

// ---- the dirty rectangle ----------------------------------------------------------------------------

TEST_F(SurfaceTest, TheDirtyRectangleIsUnitedThenClampedToTheSurface) {
  ASSERT_EQ(startSurface(), 0);
  struct Rect {
    int32_t x, y, w, h;
  };
  struct Case {
    std::vector<Rect> marks;
    int32_t left, top, right, bottom;
  };
  // Each case is traced through the union, clamp and swap in qvoSurfaceInvalidate against the 320
  // x 480 surface.
  const Case cases[] = {
      {{{-10, -10, 20, 20}}, 0, 0, 10, 10},
      {{{5, 6, 10, 10}, {100, 200, 5, 5}}, 5, 6, 105, 205},
      {{{300, 470, 100, 100}}, 300, 470, 320, 480},
      {{{100, 100, -50, -60}}, 50, 40, 100, 100},               // reversed edges are swapped
      {{{-50, -50, 10, 10}}, 0, 0, 0, 0},                       // wholly outside: an empty area
      {{{400, 600, 10, 10}}, 320, 480, 320, 480},
      {{{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}}, 320, 480, 320, 480},  // no overflow
      {{{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}}, 0, 0, 0, 0},
      {{{0, 0, 0, 0}}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    qvoSurfaceShow();  // empties the rectangle
    for (const Rect& r : c.marks) qvoSurfaceInvalidate(r.x, r.y, r.w, r.h);
    int32_t left, top, right, bottom;
    qvoSurfaceTestAccess::DirtyRect(&left, &top, &right, &bottom);
    EXPECT_EQ(std::vector<int32_t>({left, top, right, bottom}), std::vector<int32_t>({c.left, c.top, c.right, c.bottom}))
        << "first mark " << c.marks[0].x << "," << c.marks[0].y << " " << c.marks[0].w << "x" << c.marks[0].h;
  }
}

TEST_F(SurfaceTest, AnEmptyAreaShowsNothingNew) {
  ASSERT_EQ(startSurface(), 0);
  fillPattern(0);
  ASSERT_EQ(qvoSurfaceShow(), 0);
  const std::vector<uint32_t> before = readScreen(320, 480);
  fillPattern(5);
  // The mark clamps to a zero-size rectangle at 0,0, which counts as marked rather than empty, so
  // nothing is converted although the whole buffer changed.
  qvoSurfaceInvalidate(-50, -50, 10, 10);
  ASSERT_EQ(qvoSurfaceShow(), 0);
  EXPECT_EQ(readScreen(320, 480), before);
}

// ---- resize -----------------------------------------------------------------------------------------

struct SizeSeen {
  int calls = 0;
  qvoSurfaceSizeRecord record{};
};

int32_t onSizeChanged(void* systemData, void* userData) {
  auto* seen = static_cast<SizeSeen*>(userData);
  ++seen->calls;
  // The size record arrives as a queued copy; it is copied out here while the pointer is valid.
  std::memcpy(&seen->record, systemData, sizeof seen->record);
  return 0;
}

struct BlitSeen {
  int calls = 0;
  qvoSurfaceBlitRecord record{};
};

int32_t beforeBlit(void* systemData, void* userData) {
  auto* seen = static_cast<BlitSeen*>(userData);
  ++seen->calls;
  // The before-blit record lives in the show's stack frame, so it is copied out during the call.
  seen->record = *static_cast<qvoSurfaceBlitRecord*>(systemData);
  return 0;
}

TEST_F(SurfaceTest, AfterAResizeTheNextShowRebuildsWithoutDrawingAndTellsTheNewSize) {
  ASSERT_EQ(startSurface(), 0);
  qvoLoaderSetApplicationRunning(true);
  SizeSeen size;
  BlitSeen blit;
  // Both callbacks are registered on this thread, with the Seen structs as user data.
  ASSERT_EQ(qvoSurfaceRegister(QVO_SURFACE_CALLBACK_SIZE_CHANGED, onSizeChanged, &size), 0);
  ASSERT_EQ(qvoSurfaceRegister(QVO_SURFACE_CALLBACK_BEFORE_BLIT, beforeBlit, &blit), 0);

  ASSERT_EQ(qvoWindowResizeClient(qvoWindowGetMain(), 400, 300), 0);
  // The child takes the new size through the OS thread, so the test waits for it.
  ASSERT_TRUE(eventually([] {
    int32_t w = 0, h = 0;
    qvoWindowGetClientSize(qvoSurfaceGetWindow(), &w, &h);
    return w == 400 && h == 300;
  }));
  EXPECT_EQ(qvoSurfaceGetInt(QVO_SURFACE_PROP_WIDTH), 320);  // not before the show

  EXPECT_EQ(qvoSurfaceShow(), 1);  // rebuilt and restarted
  EXPECT_EQ(blit.calls, 0);        // nothing drawn
  EXPECT_EQ(size.calls, 1);
  EXPECT_EQ(size.record.zero, 0);
  EXPECT_EQ(size.record.deviceWidth, 400);
  EXPECT_EQ(size.record.deviceHeight, 300);
  EXPECT_EQ(size.record.deviceRotation, 0);
  // The new pitch is 400 x 2 = 800.
  EXPECT_EQ(size.record.devicePitch, 800);
  EXPECT_EQ(qvoSurfaceGetInt(QVO_SURFACE_PROP_WIDTH), 400);
  EXPECT_EQ(qvoSurfaceGetInt(QVO_SURFACE_PROP_PITCH), 800);

  // The next show draws the new buffer whole.
  fillPattern(3);
  EXPECT_EQ(qvoSurfaceShow(), 0);
  EXPECT_EQ(blit.calls, 1);
  EXPECT_EQ(blit.record.application.width, 400);
  EXPECT_EQ(blit.record.application.pixels, qvoSurfacePtr());
  EXPECT_EQ(blit.record.device.pitch, 800);
  EXPECT_EQ(blit.record.deviceWidth, 400);
  EXPECT_EQ(blit.record.deviceHeight, 300);
  expectScreenShowsBuffer();
  qvoLoaderSetApplicationRunning(false);
}

TEST_F(SurfaceTest, RoundedSizesFollowTheSizeList) {
  struct Case {
    int32_t width, height, roundedWidth, roundedHeight;
  };
  // Traced through the list: 330 to 352, 600 stays, 100 to 128, 129 to 176, 5000 above the last
  // entry stays, 64 to 128.
  const Case cases[] = {{330, 600, 352, 600}, {100, 129, 128, 176}, {5000, 64, 5000, 128}};
  ASSERT_EQ(startSurface(), 0);
  for (const Case& c : cases) {
    ASSERT_EQ(qvoWindowResizeClient(qvoWindowGetMain(), c.width, c.height), 0);
    ASSERT_TRUE(eventually([&] {
      int32_t w = 0, h = 0;
      qvoWindowGetClientSize(qvoSurfaceGetWindow(), &w, &h);
      return w == c.width && h == c.height;
    }));
    // The show after each resize takes the resize flag and rebuilds at the new size, which the
    // rounded properties then read.
    qvoSurfaceShow();
    EXPECT_EQ(qvoSurfaceGetInt(QVO_SURFACE_PROP_DEVICE_WIDTH_ROUNDED), c.roundedWidth) << c.width;
    EXPECT_EQ(qvoSurfaceGetInt(QVO_SURFACE_PROP_DEVICE_HEIGHT_ROUNDED), c.roundedHeight) << c.height;
  }
}

// ---- properties and set-up ----------------------------------------------------------------------

TEST_F(SurfaceTest, UnknownPropertiesAndDisplaysRecordParam) {
  // Numbers outside the defined properties, negative ones included, give -1 and PARAM.
  for (const int32_t property : {16, 100, -1, INT32_MIN}) {
    EXPECT_EQ(qvoSurfaceGetInt(property), -1);
    EXPECT_EQ(qvoSurfaceGetError(), QVO_SURFACE_ERR_PARAM) << property;
  }
  EXPECT_EQ(qvoSurfaceSetInt(14, 1), 1);
  EXPECT_EQ(qvoSurfaceGetError(), 0);  // refused quietly
  for (const int32_t property : {0, 3, 8, 16}) {
    EXPECT_EQ(qvoSurfaceSetInt(property, 1), 1);
    EXPECT_EQ(qvoSurfaceGetError(), QVO_SURFACE_ERR_PARAM) << property;
  }
  EXPECT_EQ(qvoSurfaceSetDisplayID(0), 0);
  EXPECT_EQ(qvoSurfaceGetError(), 0);
  EXPECT_EQ(qvoSurfaceSetDisplayID(1), 1);
  EXPECT_EQ(detailOf(qvoSurfaceGetErrorString()), "Invalid display ID 1");
  EXPECT_EQ(qvoSurfaceGetError(), QVO_SURFACE_ERR_PARAM);
  EXPECT_EQ(qvoSurfaceSetDisplayID(-7), 1);
  EXPECT_EQ(detailOf(qvoSurfaceGetErrorString()), "Invalid display ID -7");
}

// The surface is not started here, so the device rotation is 0 and every accepted direction leaves
// an effective rotation of 0.
TEST_F(SurfaceTest, SetupAcceptsOnlyTheTwoBlitDirections) {
  struct Case {
    int32_t unused1, direction, result, storedDirection;
  };
  // Refused cases keep the direction stored by the last accepted case: 4 after the first case, 0
  // after the fourth.
  const Case cases[] = {
      {0, 4, 0, 4}, {0, 1, 1, 4},  // refused: nothing changes
      {1, 0, 1, 4}, {0, 0, 0, 0}, {0, 2, 1, 0}, {0, -4, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qvoSurfaceSetup(0x422, c.unused1, 0, c.direction), c.result) << c.direction;
    EXPECT_EQ(qvoSurfaceGetInt(QVO_SURFACE_PROP_BLIT_DIRECTION), c.storedDirection) << c.direction;
    EXPECT_EQ(qvoSurfaceBlitDirection(), c.storedDirection);
    EXPECT_EQ(qvoSurfaceEffectiveRotation(), 0);
  }
}

TEST_F(SurfaceTest, FillSetsEveryByteOfEachRowAndColoursPackInThe565Type) {
  ASSERT_EQ(startSurface(), 0);
  // The clear after a fill: zero, which a buffer this large reaches by
  // handing its pages back, must read as zero all the same.
  for (const uint8_t value : {uint8_t(0xA5), uint8_t(0)}) {
    qvoSurfaceFill(value);
    EXPECT_TRUE(qvoSurfaceTestAccess::PointerTaken());
    const auto* bytes = static_cast<const uint8_t*>(qvoSurfacePtr());
    size_t wrong = 0;
    // 320 x 2 x 480 = 307200 bytes, the whole buffer, as it has no padding.
    for (size_t i = 0; i < 320u * 2 * 480; ++i) wrong += bytes[i] != value;
    EXPECT_EQ(wrong, 0u) << int(value);
  }
  // In the 5:6:5 type full red, green and blue fill the top 5, middle 6 and low 5 bits.
  EXPECT_EQ(qvoSurfaceConvertRGB(255, 0, 0), 0xF800);
  EXPECT_EQ(qvoSurfaceConvertRGB(0, 255, 0), 0x07E0);
  EXPECT_EQ(qvoSurfaceConvertRGB(0, 0, 255), 0x001F);
  EXPECT_EQ(qvoSurfaceConvertRGB(255, 255, 255), 0xFFFF);
}

TEST_F(SurfaceTest, ASizeMessageToTheSurfaceWindowMakesTheNextShowRebuild) {
  ASSERT_EQ(startSurface(), 0);
  // A size message sent directly, with no real size change, is enough to set the flag; the rebuild
  // keeps the same size.
  qvoWindowSendMessage(qvoSurfaceGetWindow(), QVO_WM_SIZE, 0, 0);
  EXPECT_EQ(qvoSurfaceShow(), 1);  // rebuilt, nothing drawn
  EXPECT_EQ(qvoSurfaceShow(), 0);  // drawn
}

}  // namespace
