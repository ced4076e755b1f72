// The Windows-API stand-in as the game's launch meets it: through the
// registry, on the real window part over SDL's dummy video driver.
#include <gtest/gtest.h>

#include <cstdint>

#include "host/core/error/identity.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/thread/os_thread/test/os_thread_test_fixture.h"
#include "host/core/window/fullscreen.h"
#include "host/core/window/main_window.h"
#include "host/stand_in/win_api/win_api_ext.h"

namespace {

using namespace os_thread_test;

using Table = void* [QVO_WIN_API_FUNCTION_COUNT];
using NoArgs = int32_t (*)();
using Store = int32_t (*)(int32_t, int32_t, int32_t);
using OneArg = int32_t (*)(int32_t);

// Each test first runs the OS-thread fixture's setup. It then fetches the 13-slot table by name
// through the registry, as the game's launch does, and creates and shows the main window, so that
// size, move and minimise act on a real window.
class WinApi : public OSThreadTest {
 protected:
  void SetUp() override {
    OSThreadTest::SetUp();
    // The size passed is exactly 13 pointers; the test below shows that asking for more slots than
    // the extension has fails with 1.
    ASSERT_EQ(qvoExtGet(QVO_WIN_API_EXT_NAME, table_, sizeof table_), 0) << "registered among the built-ins";
    ASSERT_EQ(qvoWindowCreateAndShowMain(), 0);
  }
  // Only right for slots 0-3 and 5-11, whose functions take no arguments; slots 4 and 12 have
  // their own casts below.
  int32_t call(int slot) { return reinterpret_cast<NoArgs>(table_[slot])(); }
  int32_t store(int32_t width, int32_t height, int32_t fullscreen) {
    return reinterpret_cast<Store>(table_[4])(width, height, fullscreen);
  }
  int32_t minimise(int32_t flag) { return reinterpret_cast<OneArg>(table_[12])(flag); }

  Table table_{};
};

// The index stays -1 if the extension's address is not in the built-in list, which fails the
// check.
TEST_F(WinApi, IsRegisteredAfterTheFixedBuiltinsUnderItsName) {
  int index = -1;
  for (int i = 0; i < qvoExtBuiltinCount; ++i)
    if (qvoExtBuiltins[i] == &qvoWinApiExtension) index = i;
  EXPECT_EQ(index, 21) << "the 22nd built-in, after Win32DataDirChange";
  // Two whole tables, so the size passed is 26 slots' worth, more than the 13 the extension
  // offers.
  Table tooLarge[2];
  EXPECT_EQ(qvoExtGet(QVO_WIN_API_EXT_NAME, tooLarge, sizeof tooLarge), 1) << "13 slots, no more";
}

TEST_F(WinApi, TheFirstFourSlotsDoNothing) {
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(call(slot), 0) << "slot " << slot;
}

TEST_F(WinApi, TheWindowSizeIsTheMainWindowsClientArea) {
  int32_t width = 0, height = 0;
  ASSERT_EQ(qvoWindowGetClientSize(qvoWindowGetMain(), &width, &height), 0);
  EXPECT_EQ(call(5), width);
  EXPECT_EQ(call(6), height);
  // Resizing after the first check shows that slots 5 and 6 follow the window on each call rather
  // than keeping the size it had when it opened.
  ASSERT_EQ(qvoWindowResizeClient(qvoWindowGetMain(), 800, 600), 0);
  EXPECT_EQ(call(5), 800);
  EXPECT_EQ(call(6), 600);
}

TEST_F(WinApi, TheFullscreenSizeIsTheChosenOneElseTheHostsStoredMode) {
  // Slots 7 and 8 read only the width and height of the stored mode.
  qvoWindowSetStoredMode({1280, 720, 32, 60, 0});
  EXPECT_EQ(call(7), 1280);
  EXPECT_EQ(call(8), 720);
  // With the flag 0, storeFullscreenSize leaves the chosen size unset, so the stored mode's 1280
  // still answers; with the flag 1, 1600x1200 takes over.
  EXPECT_EQ(store(1600, 1200, 0), 0);
  EXPECT_EQ(call(7), 1280) << "a windowed choice is not stored";
  EXPECT_EQ(store(1600, 1200, 1), 0);
  EXPECT_EQ(call(7), 1600);
  EXPECT_EQ(call(8), 1200);
  EXPECT_EQ(qvoWindowGetStoredMode().width, 1280) << "the host's own mode is left alone";
}

TEST_F(WinApi, AChosenSizeLastsUntilTheExtensionsStop) {
  qvoWindowSetStoredMode({1024, 768, 32, 60, 0});
  store(800, 600, 1);
  // terminate resets the chosen size, so slot 7 falls back to the stored mode's 1024.
  qvoWinApiExtension.terminate();
  EXPECT_EQ(call(7), 1024) << "nothing is saved";
}

TEST_F(WinApi, TheFallbackIsTheDesktopWithinTheAcceptedRange) {
  struct Case {
    qvoDesktopSize desktop;
    qvoDesktopSize expected;
  };
  // The cases cover each edge of the accepted range (640-2048 wide, 480-1536 high, both inclusive)
  // and one step past each edge. A single dimension outside the range is enough for 1024x768: for
  // example 639x480 and 2048x1537 both give it.
  const Case cases[] = {
      {{1920, 1080}, {1920, 1080}}, {{640, 480}, {640, 480}},     {{2048, 1536}, {2048, 1536}},
      {{639, 480}, {1024, 768}},    {{640, 479}, {1024, 768}},    {{2049, 1536}, {1024, 768}},
      {{2048, 1537}, {1024, 768}},  {{3840, 2160}, {1024, 768}},
  };
  for (const Case& c : cases) {
    qvoDesktopSetSize(c.desktop);
    EXPECT_EQ(call(9), c.expected.width) << c.desktop.width << "x" << c.desktop.height;
    EXPECT_EQ(call(10), c.expected.height) << c.desktop.width << "x" << c.desktop.height;
  }
}

TEST_F(WinApi, CentringPutsTheClientAreaInTheMiddleOfTheDesktop) {
  const qvoWindow main = qvoWindowGetMain();
  // Starting at (3, 4) makes sure centring really moves the window. For example, an 800-wide
  // client on a 1920-wide desktop lands at x = 960 - 400 = 560; odd sizes round down in each
  // halving.
  ASSERT_EQ(qvoWindowMove(main, 3, 4), 0);
  int32_t width = 0, height = 0, x = 0, y = 0;
  ASSERT_EQ(qvoWindowGetClientSize(main, &width, &height), 0);
  EXPECT_EQ(call(11), 0);
  ASSERT_EQ(qvoWindowGetPosition(main, &x, &y), 0);
  const qvoDesktopSize desktop = qvoDesktopGetSize();
  EXPECT_EQ(x, desktop.width / 2 - width / 2);
  EXPECT_EQ(y, desktop.height / 2 - height / 2);
}

TEST_F(WinApi, MinimisingTakesTheFlag) {
  // Only the result is checked: with the flag 0, minimiseMain returns 0 at once without touching
  // the window.
  EXPECT_EQ(minimise(0), 0);
  EXPECT_EQ(minimise(1), 0);
}

}  // namespace
