// The window part on a real window system without a display: SDL's dummy
// video driver makes windows that nobody sees.
#include <SDL2/SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <thread>

#include "host/core/api/device/device_api.h"
#include "host/core/config/config.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/surface/surface.h"
#include "host/core/thread/os_thread/test/os_thread_test_fixture.h"
#include "host/core/window/fullscreen.h"
#include "host/core/window/main_window.h"
#include "host/core/window/read_string_dialog.h"
#include "host/core/window/test/window_access.h"
#include "host/stand_in/sdl_window/test/sdl_windows_access.h"
#include "host/core/window/window_ext.h"
#include "host/core/window/window_platform.h"
#include "host/stand_in/sdl_window/sdl_thread_check_internal.h"

namespace {

using namespace os_thread_test;

// The dummy driver's display: one mode of 1024 x 768.
constexpr int32_t kDesktopWidth = 1024;
// The centring checks and the fullscreen fallback below are computed from these two values.
constexpr int32_t kDesktopHeight = 768;

// Each test records the window-system thread-violation counter at SetUp, and TearDown fails the
// test if any window-system call ran off the OS thread in between.
class WindowSystem : public OSThreadTest {
 protected:
  void SetUp() override {
    OSThreadTest::SetUp();
    violationsBefore_ = qvoSdlThreadViolations.load();
  }
  void TearDown() override {
    EXPECT_EQ(qvoSdlThreadViolations.load(), violationsBefore_) << "a window-system call ran off the OS thread";
    OSThreadTest::TearDown();
  }

  // The deliberate-violation test raises this baseline itself, so its one intended violation does
  // not fail TearDown.
  uint32_t violationsBefore_ = 0;
};

// Creates and shows the main window through the public call, then returns whatever main window is
// recorded, which is null if creation failed.
qvoWindow createMain() {
  EXPECT_EQ(qvoWindowCreateAndShowMain(), 0);
  return qvoWindowGetMain();
}

// ---- the main window ---------------------------------------------------------------------------------

TEST_F(WindowSystem, TheMainWindowOpensCentredWithItsClientSize) {
  // The desktop size comes from the dummy driver and is read when the OS thread starts, before any
  // window exists.
  EXPECT_EQ(qvoDesktopGetSize().width, kDesktopWidth);  // from the window system, at the OS thread's start
  EXPECT_EQ(qvoDesktopGetSize().height, kDesktopHeight);
  const qvoWindow main = createMain();
  ASSERT_NE(main, nullptr);
  int32_t width = 0, height = 0, x = 0, y = 0;
  ASSERT_EQ(qvoWindowGetClientSize(main, &width, &height), 0);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 480);
  ASSERT_EQ(qvoWindowGetPosition(main, &x, &y), 0);
  // The 320 x 480 client is centred on the 1024 x 768 desktop: 512 - 160 = 352 and 384 - 240 =
  // 144.
  EXPECT_EQ(x, kDesktopWidth / 2 - 160);
  EXPECT_EQ(y, kDesktopHeight / 2 - 240);
  // A null output pointer makes the position query fail with 1.
  EXPECT_EQ(qvoWindowGetPosition(main, nullptr, &y), 1);

  // Creating the main window a second time fails with 1, while create-and-show finds the existing
  // window, succeeds and keeps the same handle.
  EXPECT_EQ(qvoWindowCreateMain(), 1);          // once
  EXPECT_EQ(qvoWindowCreateAndShowMain(), 0);   // a later boot finds it
  EXPECT_EQ(qvoWindowGetMain(), main);
}

TEST_F(WindowSystem, TheBootStepOpensTheMainWindow) {
  EXPECT_EQ(qvoSurfaceInit(), 0);
  EXPECT_NE(qvoWindowGetMain(), nullptr);
}

// With WinFullScreen set, the window still opens windowed. Fullscreen is only pending, with the
// stored mode at the desktop's size and 32 bits per pixel.
TEST_F(WindowSystem, AFullscreenStartOpensWindowedAndWaitsForTheBufferSwap) {
  qvoConfigSetString("qvo", "WinFullScreen", "1");
  const qvoWindow main = createMain();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(qvoWindowIsFullscreenPending());
  EXPECT_EQ(qvoWindowGetFullscreenWindow(), nullptr);
  const qvoDisplayMode stored = qvoWindowGetStoredMode();
  EXPECT_EQ(stored.width, kDesktopWidth);
  EXPECT_EQ(stored.height, kDesktopHeight);
  EXPECT_EQ(stored.bitsPerPixel, 32);
}

// The dummy display lacks 800 x 600, so the stored mode falls back to the desktop's size.
TEST_F(WindowSystem, AnUnofferedFullscreenModeFallsBackToTheDesktopSize) {
  qvoConfigSetString("qvo", "WinFullScreenWidth", "800");
  qvoConfigSetString("qvo", "WinFullScreenHeight", "600");
  createMain();
  EXPECT_EQ(qvoWindowGetStoredMode().width, kDesktopWidth);
  EXPECT_EQ(qvoWindowGetStoredMode().height, kDesktopHeight);
}

TEST_F(WindowSystem, ClosingTheWindowRequestsAQuitAndTheWindowStays) {
  const qvoWindow main = createMain();
  EXPECT_FALSE(qvoDeviceCheckQuitRequest());
  // SDL's request to quit, as the window system reports it on the OS thread.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // The quit event is pushed from the OS thread itself. SDL_PushEvent returns 1 once the event is
  // queued, and eventually() then polls until the device reports the quit.
  ASSERT_EQ(qvoOSThreadInvoke([&] { return QVO_SDL(SDL_PushEvent(&quit)); }), 1);
  EXPECT_TRUE(eventually([] { return qvoDeviceCheckQuitRequest(); }));
  int32_t width = 0, height = 0;
  // The window still answers a size query after the quit request, so closing did not destroy it.
  EXPECT_EQ(qvoWindowGetClientSize(main, &width, &height), 0);
}

TEST_F(WindowSystem, WindowOperationsWork) {
  const qvoWindow main = createMain();
  EXPECT_EQ(qvoWindowResizeClient(main, 400, 300), 0);
  int32_t width = 0, height = 0;
  qvoWindowGetClientSize(main, &width, &height);
  EXPECT_EQ(width, 400);
  EXPECT_EQ(height, 300);
  EXPECT_EQ(qvoWindowMove(main, 12, 34), 0);
  int32_t x = 0, y = 0;
  qvoWindowGetPosition(main, &x, &y);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 34);
  EXPECT_EQ(qvoWindowSetTitle("Renamed"), 0);
  EXPECT_EQ(qvoWindowMinimise(main), 0);
  // The result reports whether the window was visible before the call: true when hiding the shown
  // window, false when showing it again after it was hidden.
  EXPECT_TRUE(qvoWindowShow(main, false));
  EXPECT_FALSE(qvoWindowShow(main, true));
}

// ---- children ------------------------------------------------------------------------------------------------

intptr_t childProc(qvoWindow, uint32_t, uintptr_t, intptr_t) { return 0; }

// The main window and three children of one registered class, all created visible at 320 x 480.
struct Children {
  qvoWindow main;
  qvoWindow child[3];
};

// The class is registered once per test, and each child is created on the main window with child
// and visible styles; failures are reported but do not stop the test.
Children makeChildren() {
  Children c{};
  c.main = createMain();
  EXPECT_EQ(qvoWindowRegisterClass("TestChild", childProc), 0);
  for (qvoWindow& child : c.child) {
    child = qvoWindowCreate("TestChild", "", QVO_WS_CHILD | QVO_WS_VISIBLE, 0, 0, 320, 480, c.main, nullptr, nullptr,
                            nullptr);
    EXPECT_NE(child, nullptr);
  }
  return c;
}

// The visibility query runs through qvoOSThreadInvoke so that the window-system call stays on the
// OS thread and the TearDown check holds.
bool visible(qvoWindow window) {
  bool shown = false;
  qvoOSThreadInvoke([&] { shown = qvoSdlWindowsTestAccess::IsVisible(window); });
  return shown;
}

// previous starts as child[0] so the test can see it overwritten: with no filling child before, it
// becomes null. Setting child[1] hides the other two children. Setting null shows every child and
// hands back child[1].
TEST_F(WindowSystem, TheFillingChildIsTheOnlyVisibleOne) {
  const Children c = makeChildren();
  qvoWindow previous = c.child[0];
  EXPECT_EQ(qvoWindowSetChild(c.child[1], &previous), 0);
  EXPECT_EQ(previous, nullptr);
  EXPECT_EQ(qvoWindowGetChild(), c.child[1]);
  EXPECT_FALSE(visible(c.child[0]));
  EXPECT_TRUE(visible(c.child[1]));
  EXPECT_FALSE(visible(c.child[2]));

  EXPECT_EQ(qvoWindowSetChild(nullptr, &previous), 0);  // every child shown
  EXPECT_EQ(previous, c.child[1]);
  for (qvoWindow child : c.child) EXPECT_TRUE(visible(child));
}

// The size message's low and high words become every child's new bounds at the origin, so all
// three children end up 400 x 300.
TEST_F(WindowSystem, SizingTheMainWindowSizesEveryChild) {
  const Children c = makeChildren();
  qvoWindowSendMessage(c.main, QVO_WM_SIZE, QVO_SIZE_RESTORED, qvoMakeLParam(400, 300));
  for (qvoWindow child : c.child) {
    int32_t width = 0, height = 0;
    qvoWindowGetClientSize(child, &width, &height);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
  }
}

// After its first destroy, the handle is refused everywhere: a second destroy and the size query
// fail with 1, and posting to it fails, while a living sibling still accepts a post.
TEST_F(WindowSystem, AWindowThatIsGoneIsRefused) {
  const Children c = makeChildren();
  EXPECT_EQ(qvoWindowDestroy(c.child[0]), 0);
  EXPECT_EQ(qvoWindowDestroy(c.child[0]), 1);
  int32_t width, height;
  EXPECT_EQ(qvoWindowGetClientSize(c.child[0], &width, &height), 1);
  EXPECT_FALSE(qvoWindowPostMessage(c.child[0], QVO_WM_PAINT, 0, 0));
  EXPECT_TRUE(qvoWindowPostMessage(c.child[1], QVO_WM_PAINT, 0, 0));
}

// ---- the OS thread owns the window system -------------------------------------------------------------

TEST_F(WindowSystem, OperationsFromAnyThreadRunOnTheOSThread) {
  // Calls made from a thread of the test's own are carried out on the OS thread. The check itself
  // comes in TearDown.
  const qvoWindow main = createMain();
  std::thread foreign([main] {
    int32_t x, y;
    EXPECT_EQ(qvoWindowGetPosition(main, &x, &y), 0);
    EXPECT_EQ(qvoWindowSetTitle("From elsewhere"), 0);
    EXPECT_TRUE(qvoWindowShow(main, true));
  });
  foreign.join();
  // TearDown checks that no window-system call ran elsewhere.
}

TEST_F(WindowSystem, TheCheckCatchesACallOffTheOSThread) {
  // qvoSdlCheckThread, called here from the test thread, adds one violation and writes the name it
  // was given to standard error.
  testing::internal::CaptureStderr();
  qvoSdlCheckThread("SDL_Probe()");
  const std::string output = testing::internal::GetCapturedStderr();
  EXPECT_EQ(qvoSdlThreadViolations.load(), violationsBefore_ + 1);
  EXPECT_THAT(output, testing::HasSubstr("SDL_Probe()"));
  // The baseline takes in the intended violation so TearDown compares against it.
  violationsBefore_ = qvoSdlThreadViolations.load();
}

// ---- the window extension -------------------------------------------------------------------------------

class WindowExtension : public WindowSystem {
 protected:
  // Every extension test starts with the main window open.
  void SetUp() override {
    WindowSystem::SetUp();
    createMain();
  }
  // Looks up the window extension's record and calls the function in the given table slot through
  // a pointer cast to the stated signature. Slot 0 returns the last error text and slot 1 takes
  // the error code.
  template <typename Result, typename... Args>
  static Result call(int slot, Args... args) {
    const qvoExtRecord* record = qvoExtFindRecord(uint32_t(QVO_WINDOW_EXT_ID));
    return reinterpret_cast<Result (*)(Args...)>(record->table[slot])(args...);
  }
  // Reads the error text, then calls slot 1 to take the code and clear it, and keeps only what
  // follows the first " - ".
  static std::string takeDetail() {
    const std::string text = call<const char*>(0);
    call<int32_t>(1);
    const size_t dash = text.find(" - ");
    return dash == std::string::npos ? "" : text.substr(dash + 3);
  }
};

// The table holds one pointer per function, the globals take 44 bytes, and every slot's flags are
// zero. The early boot step marks the extension initialised.
TEST_F(WindowExtension, IsRegisteredWithFourteenFunctionsAndFortyFourBytesOfGlobals) {
  const qvoExtRecord* record = qvoExtFindRecord(uint32_t(QVO_WINDOW_EXT_ID));
  EXPECT_EQ(record->tableSize, QVO_WINDOW_EXT_FUNCTION_COUNT * sizeof(void*));
  EXPECT_EQ(record->globalsSize, 44u);
  for (int slot = 0; slot < QVO_WINDOW_EXT_FUNCTION_COUNT; ++slot) EXPECT_EQ(record->flags[slot], 0u) << slot;
  // The boot's early step initialises it.
  EXPECT_EQ(qvoWindowPreInit(), 0);
  EXPECT_TRUE(qvoEdkIsInitialised(uint32_t(QVO_WINDOW_EXT_ID)));
}

// Slot 4 sets an integer property and slot 5 reads one, as the cursor property round-trips 0 and
// 1. Setting the fullscreen property fails with a detail pointing to qvoWindowSetFullscreen. An
// unknown property, 7, fails to set, reads as -1 and leaves QVO_ERR_PARAM as the error code.
TEST_F(WindowExtension, PropertiesOfTheWindow) {
  EXPECT_EQ((call<int32_t, int32_t, int32_t>(4, QVO_WINDOW_PROP_CURSOR, 0)), 0);
  EXPECT_EQ((call<int32_t, int32_t>(5, QVO_WINDOW_PROP_CURSOR)), 0);
  EXPECT_EQ((call<int32_t, int32_t, int32_t>(4, QVO_WINDOW_PROP_CURSOR, 1)), 0);
  EXPECT_EQ((call<int32_t, int32_t>(5, QVO_WINDOW_PROP_CURSOR)), 1);
  EXPECT_EQ((call<int32_t, int32_t>(5, QVO_WINDOW_PROP_FULLSCREEN)), 0);
  EXPECT_EQ(call<int32_t>(13), 0);

  EXPECT_EQ((call<int32_t, int32_t, int32_t>(4, QVO_WINDOW_PROP_FULLSCREEN, 1)), 1);
  EXPECT_EQ(takeDetail(), "qvoWindowSetInt can't be used to switch display mode.  Use qvoWindowSetFullscreen");
  EXPECT_EQ((call<int32_t, int32_t, int32_t>(4, 7, 1)), 1);
  EXPECT_EQ((call<int32_t, int32_t>(5, 7)), -1);
  EXPECT_EQ(call<int32_t>(1), QVO_ERR_PARAM);
}

// Slot 9 resizes the client area. Slot 10 writes the position when its last argument is 1 and
// reads it back when it is 0, and fails with 1 for a null pointer. The dummy display lists one
// mode, slot 7 answers 1 for its size and 0 for 640 x 480, slot 8 with null succeeds because the
// window is already windowed, and slot 11 minimises.
TEST_F(WindowExtension, SizePositionTitleAndModes) {
  EXPECT_EQ((call<int32_t, int32_t, int32_t>(9, 400, 300)), 0);
  int32_t width = 0, height = 0;
  qvoWindowGetClientSize(qvoWindowGetMain(), &width, &height);
  EXPECT_EQ(width, 400);

  int32_t x = 21, y = 43;
  EXPECT_EQ((call<int32_t, int32_t*, int32_t*, int32_t>(10, &x, &y, 1)), 0);
  x = y = 0;
  EXPECT_EQ((call<int32_t, int32_t*, int32_t*, int32_t>(10, &x, &y, 0)), 0);
  EXPECT_EQ(x, 21);
  EXPECT_EQ(y, 43);
  EXPECT_EQ((call<int32_t, int32_t*, int32_t*, int32_t>(10, nullptr, &y, 0)), 1);

  EXPECT_EQ((call<int32_t, const char*>(12, "Title")), 0);

  int32_t count = 0;
  EXPECT_EQ((call<int32_t, qvoDisplayMode*, int32_t*>(6, nullptr, &count)), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ((call<int32_t, int32_t, int32_t>(7, kDesktopWidth, kDesktopHeight)), 1);
  EXPECT_EQ((call<int32_t, int32_t, int32_t>(7, 640, 480)), 0);
  EXPECT_EQ((call<int32_t, const qvoDisplayMode*>(8, nullptr)), 0);  // windowed already
  call<void>(11);                                                   // minimise
}

// ---- the text-input dialog --------------------------------------------------------------------------------

qvoWindow waitForDialog() {
  // Polls the test accessor until the dialog's window exists, returning null if eventually() gives
  // up.
  qvoWindow dialog = nullptr;
  eventually([&] { return (dialog = qvoWindowTestAccess::ReadStringDialogWindow()) != nullptr; });
  return dialog;
}

// The caller thread blocks in the dialog call while the dialog runs on the OS thread. The main
// window is disabled while the dialog is open and enabled again once it ends. The posted
// characters follow the initial "Al", and OK returns QVO_READ_STRING_OK with "Alex" and clears the
// dialog window.
TEST_F(WindowSystem, TheDialogRunsOnTheOSThreadWhileTheCallerWaits) {
  const qvoWindow main = createMain();
  char result[32] = "junk";
  int32_t end = -5;
  std::thread caller([&] { end = qvoWindowReadStringDialog("Your name?", 0, result, sizeof result, "Al"); });
  const qvoWindow dialog = waitForDialog();
  ASSERT_NE(dialog, nullptr);
  bool ownerEnabled = true;
  qvoOSThreadInvoke([&] { ownerEnabled = qvoSdlWindowsTestAccess::IsEnabled(main); });
  EXPECT_FALSE(ownerEnabled);  // modal
  for (char16_t c : u"ex") qvoWindowPostMessage(dialog, QVO_WM_CHAR, c, 1);
  qvoWindowPostMessage(dialog, QVO_WM_COMMAND, QVO_IDOK, 0);
  caller.join();
  EXPECT_EQ(end, QVO_READ_STRING_OK);
  EXPECT_STREQ(result, "Alex");
  EXPECT_EQ(qvoWindowTestAccess::ReadStringDialogWindow(), nullptr);
  qvoOSThreadInvoke([&] { ownerEnabled = qvoSdlWindowsTestAccess::IsEnabled(main); });
  EXPECT_TRUE(ownerEnabled);
}

// A close message ends the dialog as cancelled and empties the caller's buffer, replacing its
// "junk" contents.
TEST_F(WindowSystem, ClosingTheDialogCancelsIt) {
  createMain();
  char result[32] = "junk";
  int32_t end = -5;
  std::thread caller([&] { end = qvoWindowReadStringDialog("Mail?", 6, result, sizeof result, nullptr); });
  const qvoWindow dialog = waitForDialog();
  ASSERT_NE(dialog, nullptr);
  qvoWindowPostMessage(dialog, QVO_WM_CLOSE, 0, 0);
  caller.join();
  EXPECT_EQ(end, QVO_READ_STRING_CANCELLED);
  EXPECT_STREQ(result, "");
}

// ---- no display at all --------------------------------------------------------------------------------------

class NoDisplay : public OSThreadTest {
 protected:
  // Returning null leaves out the dummy driver, and together with the unset display variables the
  // window system has no display to open.
  const char* videoDriver() const override { return nullptr; }
  void SetUp() override {
    // Each variable's value and whether it existed are saved before it is unset. TearDown restores
    // only those that existed, after the base teardown.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
      const char* value = getenv(name);
      saved_.push_back({name, value ? value : "", value != nullptr});
      unsetenv(name);
    }
    OSThreadTest::SetUp();
  }
  void TearDown() override {
    OSThreadTest::TearDown();
    for (const auto& [name, value, present] : saved_)
      if (present) setenv(name.c_str(), value.c_str(), 1);
  }
  struct Saved {
    std::string name, value;
    bool present;
  };
  std::vector<Saved> saved_;
};

// A twelve-argument function that returns 9, so its result proves that the OS thread ran the call.
int32_t returnsNine(uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                    uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  return 9;
}

// Without a display, surface initialisation fails with 1, writes exactly one line that begins with
// the stated prefix and leaves no main window. The OS thread still runs a function and returns its
// 9.
TEST_F(NoDisplay, TheWindowsFailureIsOneLineAndTheOSThreadStillServes) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(qvoSurfaceInit(), 1);
  const std::string output = testing::internal::GetCapturedStderr();
  EXPECT_THAT(output, testing::StartsWith("The main window could not be created ("));
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
  EXPECT_EQ(qvoWindowGetMain(), nullptr);
  EXPECT_EQ(qvoOSThreadRun(returnsNine, 0), 9);
}

}  // namespace
