// Test support of the drawing surface: the OS thread on a chosen video
// driver, the Surface and Debug subsystems, a pattern in the buffer and
// the screen read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/boot/subsystem_start.h"
#include "host/core/surface/surface.h"
#include "host/core/surface/surface_platform.h"
#include "host/core/surface/test/surface_access.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/os_thread/test/os_thread_test_fixture.h"
#include "host/core/window/main_window.h"
#include "host/core/window/window_platform.h"
#include "host/core/pixel/pixel.h"

namespace surface_test {

// What a 5:6:5 pixel becomes on the screen, by the host's own conversion.
inline uint32_t rgbOf565(uint16_t pixel) {
  // The pixel is wrapped in a 1x1 image with a 2-byte pitch and converted into a 1x1 RGB888 image
  // with a 4-byte pitch; the result is masked to 24 bits so it compares with ReadScreen's 0xRRGGBB
  // values whatever the top byte holds.
  uint32_t out = 0;
  const qvoPixelImage source{1, 1, 2, QVO_PIXEL_RGB565, &pixel};
  const qvoPixelImage destination{1, 1, 4, QVO_PIXEL_RGB888, &out};
  qvoPixelConvert(&source, &destination, QVO_PIXEL_ROTATE_0);
  return out & 0xFFFFFF;
}

// SetUp starts the OS thread through the base fixture, then the Surface and Debug subsystems; the
// surface itself is started by each test through startSurface, so a test can check that call's
// result.
class SurfaceTest : public os_thread_test::OSThreadTest {
 protected:
  void SetUp() override {
    OSThreadTest::SetUp();
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_SURFACE | QVO_SUBSYSTEM_DEBUG), 0);
  }

  int startSurface() { return qvoSurfaceInit(); }

  // Every pixel different from its neighbours, and different per seed.
  void fillPattern(uint32_t seed) {
    auto* pixels = static_cast<uint16_t*>(qvoSurfacePtr());
    const int32_t width = qvoSurfaceGetInt(QVO_SURFACE_PROP_WIDTH);
    const int32_t height = qvoSurfaceGetInt(QVO_SURFACE_PROP_HEIGHT);
    // The pitch property is in bytes and is halved to count 16-bit pixels; rows can be longer than
    // the width, so a pixel sits at y * pitch + x, e.g. pitch 640 gives 320 pixels per row.
    const int32_t pitch = qvoSurfaceGetInt(QVO_SURFACE_PROP_PITCH) / 2;
    // The sums wrap to 16 bits: pixel (1,0) of seed 0 is 0x9E37, pixel (0,1) is 0x79B9, and seed 1
    // adds 0x1235 to every pixel.
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        pixels[y * pitch + x] = uint16_t(uint32_t(x) * 0x9E37u + uint32_t(y) * 0x79B9u + seed * 0x1235u);
  }

  std::vector<uint32_t> readScreen(int32_t width, int32_t height) {
    // The fill value has a nonzero top byte, so a pixel that ReadScreen leaves unwritten never
    // equals a 24-bit expected value.
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0xDEADBEEF);
    // ReadScreen is run through qvoOSThreadInvoke so the read happens on the OS thread, and it
    // returns 0 when it succeeded.
    EXPECT_EQ(qvoOSThreadInvoke([&] { return qvoSurfaceTestAccess::ReadScreen(pixels.data(), width, height); }, 1), 0);
    return pixels;
  }

  void expectScreenShowsBuffer() {
    const int32_t width = qvoSurfaceGetInt(QVO_SURFACE_PROP_WIDTH);
    const int32_t height = qvoSurfaceGetInt(QVO_SURFACE_PROP_HEIGHT);
    const int32_t pitch = qvoSurfaceGetInt(QVO_SURFACE_PROP_PITCH) / 2;
    const auto* buffer = static_cast<const uint16_t*>(qvoSurfacePtr());
    const std::vector<uint32_t> screen = readScreen(width, height);
    int wrong = 0;
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t expected = rgbOf565(buffer[y * pitch + x]);
        // The screen copy is packed at width pixels per row, unlike the buffer, which steps by
        // pitch.
        const uint32_t seen = screen[size_t(y) * size_t(width) + size_t(x)];
        // Only the first wrong pixel is reported; the count of all of them is checked after the
        // loops.
        if (seen != expected && wrong++ == 0)
          ADD_FAILURE() << "first wrong pixel at " << x << "," << y << ": " << std::hex << seen << " instead of "
                        << expected;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
};

}  // namespace surface_test
