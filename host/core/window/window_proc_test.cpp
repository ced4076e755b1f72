/*
 * Drives the window part with recording hooks and no window system, calling the real window
 * procedure and the fullscreen, display-mode and layout functions from the test thread. Each
 * message or request is followed by takeCalls(), which returns and clears the recorded hook calls,
 * so every expectation compares exactly the calls caused since the previous take. The world()
 * switches (mouse routing, camera consumption, GL readiness, display readability, the ES2 flavour
 * and the GL switch result) choose how the recorded neighbours answer. The fixture resets the
 * shared window state and the hooks around each test, so no test sees another's fullscreen request
 * or settings.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "host/boot/subsystem_start.h"
#include "host/core/config/config.h"
#include "host/core/device/device_core.h"
#include "host/core/error/error.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/memory/memory.h"
#include "host/core/system/api_lock.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/threads/thread_core.h"
#include "host/core/window/fullscreen.h"
#include "host/core/window/main_window.h"
#include "host/core/window/read_string_dialog.h"
#include "host/core/window/window_ext.h"
#include "host/core/window/window_state.h"
#include "host/core/window/test/window_test_hooks.h"
#include "host/stand_in/sdl_window/sdl_translate.h"

namespace {

using namespace window_test;
using Calls = std::vector<std::string>;

qvoWindow const kWindow = reinterpret_cast<qvoWindow>(uintptr_t{0x5100});
// Width, height, bits per pixel, refresh rate and a reserved field, in that order. SetUp stores it
// as the window part's mode, and the display-mode tests expect every listed mode at its 60 Hz.
constexpr qvoDisplayMode kDesktopMode{1920, 1080, 32, 60, 0};

// The window part with made-up neighbours and no window system: the
// calling thread is an application thread (the engine thread) with the
// settings store and the extension registry running.
class WindowPart : public ::testing::Test {
 protected:
  // The loader heap comes up before the subsystems and is torn down after them. The window state
  // is reset before the recorders go in and the stored mode is set, so every test starts with
  // nothing pending and no fullscreen window.
  void SetUp() override {
    qvoLoaderHeapInit();
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_THREAD_CORE | QVO_SUBSYSTEM_EXT | QVO_SUBSYSTEM_CONFIG), 0);
    qvoErrorRecordingRaise();
    qvoWindowStateReset();
    installRecorders();
    qvoWindowSetStoredMode(kDesktopMode);
  }
  // The hooks are put back to their defaults so the recorders installed in SetUp do not outlive
  // the test. The subsystems are stopped only after qvoThreadWaitAll returns.
  void TearDown() override {
    qvoWindowStateReset();
    qvoWindowHooksGet() = qvoWindowHookDefaults;
    qvoApiLock();
    qvoThreadWaitAll();
    qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
    qvoLoaderHeapTerminate();
  }

  // Every message goes to the real procedure with the same window handle, so the camera filter's
  // record shows only the message number.
  static intptr_t send(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0) {
    return qvoMainWndProc(kWindow, message, wParam, lParam);
  }

  // The window extension's last error: code and detail.
  static std::pair<int32_t, std::string> takeExtError() {
    // The error text is read before qvoErrorTakeCode takes the code. The detail is whatever
    // follows the first " - ": for "prefix - invalid mode" it is "invalid mode", and text without
    // that separator, or no text at all, gives an empty detail.
    const char* text = nullptr;
    qvoErrorGetState(QVO_WINDOW_EXT_ID, &text);
    std::string detail = text ? text : "";
    const size_t dash = detail.find(" - ");
    detail = dash == std::string::npos ? "" : detail.substr(dash + 3);
    return {qvoErrorTakeCode(QVO_WINDOW_EXT_ID), detail};
  }
};

// ---- the window procedure ----------------------------------------------------------------------------

using WindowProcedure = WindowPart;

// Each case sets whether the mouse is routed, sends one message and expects a return of 0 and
// exactly the listed hook calls. The key rows expect the keyboard to receive the translator's
// answer (0x1041 for 'A'), not the raw virtual key. Flags such as 0xC01E0001 reach the translator
// unchanged. Focus and pointer-leave rows still reset or release when routing is off, because
// those paths do not depend on it.
TEST_F(WindowProcedure, MessagesReachTheirParts) {
  const struct Case {
    const char* name;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    bool routed;
    Calls expected;
  } cases[] = {
      {"create", QVO_WM_CREATE, 0, 0, true, {}},
      {"paint", QVO_WM_PAINT, 0, 0, true, {}},
      {"close asks to quit", QVO_WM_CLOSE, 0, 0, true, {"quit"}},
      {"focus gained", QVO_WM_SETFOCUS, 0, 0, true, {"keyboard reset 1", "release all"}},
      {"focus lost", QVO_WM_KILLFOCUS, 0, 0, false, {"keyboard reset 1", "release all"}},
      {"key down", QVO_WM_KEYDOWN, 'A', 0x1E0001, true, {"translate 0x41 0x1e0001", "key 0x1041 1"}},
      {"key up", QVO_WM_KEYUP, 'A', intptr_t(0xC01E0001), true, {"translate 0x41 0xc01e0001", "key 0x1041 0"}},
      {"system key down", QVO_WM_SYSKEYDOWN, QVO_VK_MENU, 0x20380001, true,
       {"translate 0x12 0x20380001", "key 0x1012 1"}},
      {"system key up", QVO_WM_SYSKEYUP, QVO_VK_F10, intptr_t(0xC0440001), true,
       {"translate 0x79 0xc0440001", "key 0x1079 0"}},
      {"character once per repeat", QVO_WM_CHAR, 'x', 3, true, {"char 120", "char 120", "char 120"}},
      {"repeat count is the low byte", QVO_WM_CHAR, 9, 0x10002, true, {"char 9", "char 9"}},
      {"mouse move", QVO_WM_MOUSEMOVE, 0, qvoMakeLParam(5, 6), true, {"motion 5 6"}},
      {"mouse move not routed", QVO_WM_MOUSEMOVE, 0, qvoMakeLParam(5, 6), false, {}},
      {"left down", QVO_WM_LBUTTONDOWN, 1, qvoMakeLParam(1, 2), true, {"button 0 1 1 2"}},
      {"left up", QVO_WM_LBUTTONUP, 0, qvoMakeLParam(1, 2), true, {"button 0 0 1 2"}},
      {"right down", QVO_WM_RBUTTONDOWN, 2, qvoMakeLParam(3, 4), true, {"button 1 1 3 4"}},
      {"right up", QVO_WM_RBUTTONUP, 0, qvoMakeLParam(3, 4), true, {"button 1 0 3 4"}},
      {"middle down", QVO_WM_MBUTTONDOWN, 16, qvoMakeLParam(70000, 6), true, {"button 2 1 4464 6"}},
      {"middle up", QVO_WM_MBUTTONUP, 0, qvoMakeLParam(5, 6), true, {"button 2 0 5 6"}},
      {"button not routed", QVO_WM_LBUTTONDOWN, 1, qvoMakeLParam(1, 2), false, {}},
      {"wheel away", QVO_WM_MOUSEWHEEL, uintptr_t(120) << 16, 0, true, {"button 3 1 -1 -1", "button 3 0 -1 -1"}},
      {"wheel toward", QVO_WM_MOUSEWHEEL, uintptr_t(0xFF88) << 16, 0, true,
       {"button 4 1 -1 -1", "button 4 0 -1 -1"}},
      {"wheel not routed", QVO_WM_MOUSEWHEEL, uintptr_t(120) << 16, 0, false, {}},
      {"pointer left", QVO_WM_MOUSELEAVE, 0, 0, true, {"release all"}},
      {"pointer left while not routed", QVO_WM_MOUSELEAVE, 0, 0, false, {"release all"}},
      {"suspend then resume", QVO_WM_APP_SUSPEND_RESUME, 0, 0, true, {"pause 1", "resume 1"}},
      {"media event", QVO_WM_MEDIA_EVENT, 0, 0x5000, true, {"media 0x5000"}},
      {"media event without a device", QVO_WM_MEDIA_EVENT, 0, 0, true, {}},
      {"socket wake-up", QVO_WM_SOCKET_NOTIFY, 0, 0, true, {}},
      {"deactivated", QVO_WM_ACTIVATEAPP, 0, 0, true, {"notify 2"}},
      {"activated", QVO_WM_ACTIVATEAPP, 1, 0, true, {"notify 3"}},
      {"a wait message for the thread", 0x8401, 6000, 0, true, {}},
  };
  // The takeCalls() before the send drops calls left by the previous case, so a failure names only
  // this case's calls.
  for (const Case& c : cases) {
    world().mouseRouted = c.routed;
    takeCalls();
    EXPECT_EQ(send(c.message, c.wParam, c.lParam), 0) << c.name;
    EXPECT_EQ(takeCalls(), c.expected) << c.name;
  }
}

// A consuming camera filter stops the procedure before the mouse router and the switch: the close
// causes no quit and the wheel causes no button presses, so only the two camera records (0x10 and
// 0x20a) remain.
TEST_F(WindowProcedure, TheCameraFilterSeesEveryMessageFirst) {
  world().cameraConsumes = true;
  EXPECT_EQ(send(QVO_WM_CLOSE), 0);
  EXPECT_EQ(send(QVO_WM_MOUSEWHEEL, uintptr_t(120) << 16), 0);
  EXPECT_EQ(takeCalls(), (Calls{"camera 0x10", "camera 0x20a"}));
}

// Typed text as the window system delivers it: one character message per
// UTF-16 unit. The main window hands the keyboard Windows-1251 bytes; the
// text dialog keeps the units.
TEST_F(WindowProcedure, TypedTextReachesTheKeyboardInTheWindows1251Page) {
  // One text event is turned into window messages by the SDL translator and then fed both to the
  // main window and to the text dialog, so the two paths see identical input.
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  event.text.windowID = 1;
  SDL_strlcpy(event.text.text, "A\xD0\xB6\xE2\x82\xAC\xC3\xA9\xF0\x9F\x98\x80", sizeof event.text.text);  // "Aж€é😀"
  // Any window ID maps to the test's window; the other two members of the context are left null.
  const qvoSdlTranslateContext context{[](uint32_t) { return kWindow; }, nullptr, nullptr};
  qvoOSMessage messages[QVO_SDL_MESSAGES_PER_EVENT];
  const int count = qvoSdlTranslateEvent(event, context, messages, QVO_SDL_MESSAGES_PER_EVENT);
  // The translator gives six character messages for this one text event, one per UTF-16 unit.
  ASSERT_EQ(count, 6);

  takeCalls();
  for (int i = 0; i < count; ++i) send(messages[i].message, messages[i].wParam, messages[i].lParam);
  // Only three of the six units have a Windows-1251 byte. The rest make qvoCp1251FromUnicode
  // return a negative value, and the procedure returns before calling the keyboard.
  EXPECT_EQ(takeCalls(), (Calls{"char 65", "char 230", "char 136"}));

  qvoReadStringDialog dialog;
  char result[32];
  qvoReadStringDialogOpen(&dialog, "", 0, nullptr, result, sizeof result);
  for (int i = 0; i < count; ++i)
    qvoReadStringDialogHandle(&dialog, nullptr, messages[i].message, messages[i].wParam, messages[i].lParam);
  // A character 13 with a repeat count of 1 ends the dialog's input, which is why result is filled
  // before it is compared.
  qvoReadStringDialogHandle(&dialog, nullptr, QVO_WM_CHAR, 13, 1);
  // The dialog rebuilds the original UTF-8 bytes exactly, so it keeps every unit the main window
  // dropped.
  EXPECT_EQ(std::string(result), "A\xD0\xB6\xE2\x82\xAC\xC3\xA9\xF0\x9F\x98\x80");
}

// Backspace, tab, carriage return and escape each come out of the page conversion as the same
// value, with one keyboard call for a repeat count of 1.
TEST_F(WindowProcedure, ControlCharactersPassUnchanged) {
  for (uintptr_t character : {8, 9, 13, 27}) {
    takeCalls();
    send(QVO_WM_CHAR, character, 1);
    EXPECT_EQ(takeCalls(), Calls{"char " + std::to_string(character)});
  }
}

// With the engine paused, activation records a resume with argument 0 before the activation
// notice. The state is set back to running at the end.
TEST_F(WindowProcedure, ActivationResumesAPausedApplicationFirst) {
  qvoEngineSetState(QVO_ENGINE_PAUSED);
  send(QVO_WM_ACTIVATEAPP, 1);
  EXPECT_EQ(takeCalls(), (Calls{"resume 0", "notify 3"}));
  qvoEngineSetState(QVO_ENGINE_RUNNING);
}

// Marking the GL window as the fullscreen window makes both deactivation and activation record
// nothing.
TEST_F(WindowProcedure, ActivationIsSilentWhileFullscreen) {
  qvoWindowStateGet().fullscreen.store(world().glWindow);
  send(QVO_WM_ACTIVATEAPP, 0);
  send(QVO_WM_ACTIVATEAPP, 1);
  EXPECT_EQ(takeCalls(), Calls{});
}

// onMinMaxInfo adds 1 to the platform frame size in each direction, so the expected 1 x 1 shows
// that the made-up platform reports a frame of 0 x 0.
TEST_F(WindowProcedure, MinimumTrackingSizeIsAClientAreaOfOnePixel) {
  qvoMinMaxInfo info{};
  send(QVO_WM_GETMINMAXINFO, 0, reinterpret_cast<intptr_t>(&info));
  EXPECT_EQ(info.minTrackSize[0], 1);
  EXPECT_EQ(info.minTrackSize[1], 1);
  // A null record makes onMinMaxInfo return before it writes anything.
  send(QVO_WM_GETMINMAXINFO, 0, 0);  // no record: nothing to fill
}

// The procedure toggles only when the setting is "1", the command masked with 0xFFF0 equals
// QVO_SC_KEYMENU and lParam is 13. The masked case shows that the low bits are ignored. With GL
// not ready, a toggle shows up as a pending fullscreen request.
TEST_F(WindowProcedure, AltEnterTogglesFullscreenOnlyWhenTheSettingAllowsIt) {
  const struct Case {
    const char* allow;
    uintptr_t command;
    intptr_t character;
    bool toggles;
  } cases[] = {
      {"0", QVO_SC_KEYMENU, 13, false},
      {"1", QVO_SC_KEYMENU, 13, true},
      {"1", QVO_SC_KEYMENU | 0x2, 13, true},  // the low four bits are the platform's own
      {"1", QVO_SC_KEYMENU, 0, false},        // Alt alone
      {"1", 0xF020, 13, false},               // another command
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh state and stored mode, then reloads the settings so
    // allowAltEnter reflects this case's value.
    qvoWindowStateReset();
    qvoWindowSetStoredMode(kDesktopMode);
    qvoConfigSetString("qvo", "WinAllowAltEnter", c.allow);
    qvoWindowLoadSettings();
    send(QVO_WM_SYSCOMMAND, c.command, c.character);
    EXPECT_EQ(qvoWindowIsFullscreenPending(), c.toggles) << c.allow << " " << c.command << " " << c.character;
  }
}

// The first restored size only sets firstSizeSeen. A minimise returns before the flag or the
// toggle is touched. Only the next restored size of a fullscreen-only window toggles, which leaves
// a request pending.
TEST_F(WindowProcedure, RestoringAFullscreenOnlyWindowGoesBackToFullscreen) {
  qvoWindowSetFullscreenOnly(true);
  send(QVO_WM_SIZE, QVO_SIZE_RESTORED, qvoMakeLParam(320, 480));  // the first size: the window opening
  EXPECT_FALSE(qvoWindowIsFullscreenPending());
  send(QVO_WM_SIZE, QVO_SIZE_MINIMIZED, 0);
  EXPECT_FALSE(qvoWindowIsFullscreenPending());
  send(QVO_WM_SIZE, QVO_SIZE_RESTORED, qvoMakeLParam(320, 480));
  EXPECT_TRUE(qvoWindowIsFullscreenPending());
}

// Without fullscreenOnly, neither a restore nor a maximise requests a switch, even after the first
// size has been seen.
TEST_F(WindowProcedure, SizingAWindowThatMayBeWindowedSwitchesNothing) {
  send(QVO_WM_SIZE, QVO_SIZE_RESTORED, qvoMakeLParam(320, 480));
  send(QVO_WM_SIZE, QVO_SIZE_MAXIMIZED, qvoMakeLParam(1920, 1040));
  EXPECT_FALSE(qvoWindowIsFullscreenPending());
}

// ---- display modes --------------------------------------------------------------------------------------

using DisplayModes = WindowPart;

TEST_F(DisplayModes, OnlyModesAtTheDesktopsRefreshRateAreListed) {
  int32_t count = -1;
  // A null array asks only for the count: three of the made-up display's modes are at 60 Hz.
  ASSERT_EQ(qvoWindowGetDisplayModes(nullptr, &count), 0);
  EXPECT_EQ(count, 3);

  qvoDisplayMode listed[8] = {};
  count = 8;
  ASSERT_EQ(qvoWindowGetDisplayModes(listed, &count), 0);
  ASSERT_EQ(count, 3);
  const qvoDisplayMode expected[] = {{1024, 768, 32, 60, 0}, {1920, 1080, 32, 60, 0}, {1280, 720, 32, 60, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(listed[i].width, expected[i].width) << i;
    EXPECT_EQ(listed[i].height, expected[i].height) << i;
    EXPECT_EQ(listed[i].bitsPerPixel, 32) << i;
    EXPECT_EQ(listed[i].refreshRate, 60) << i;
    EXPECT_EQ(listed[i].reserved, 0) << i;
  }
}

// With room for two, exactly two are written and the count drops to 2, while the third slot keeps
// its zero. A null count fails with 1. An unreadable display fails the listing and makes even the
// desktop mode invalid.
TEST_F(DisplayModes, AShortListGetsWhatFitsAndTheCountSaysHowMany) {
  qvoDisplayMode listed[3] = {};
  int32_t count = 2;
  ASSERT_EQ(qvoWindowGetDisplayModes(listed, &count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(listed[2].width, 0);  // untouched
  EXPECT_EQ(qvoWindowGetDisplayModes(listed, nullptr), 1);
  world().displayReadable = false;
  count = 3;
  EXPECT_EQ(qvoWindowGetDisplayModes(listed, &count), 1);
  EXPECT_FALSE(qvoWindowIsDisplayModeValid(kDesktopMode));
}

// Width and height must match a listed mode exactly. A refresh rate of 0 matches any listed rate,
// a nonzero rate must be one that is listed, and the depth is never compared: for example, 1920 x
// 1080 at 75 Hz fails, and 1280 x 721 fails on height alone.
TEST_F(DisplayModes, AModeIsValidWhenTheDisplayListsItsSizeAndRate) {
  const struct Case {
    qvoDisplayMode mode;
    bool valid;
  } cases[] = {
      {{1920, 1080, 32, 60, 0}, true},
      {{1920, 1080, 32, 0, 0}, true},    // any listed rate
      {{1920, 1080, 16, 60, 0}, true},   // depth is not compared
      {{1920, 1080, 32, 75, 0}, false},  // offered, but not at the desktop's rate
      {{800, 600, 32, 0, 0}, false},     // only at another rate
      {{1280, 720, 32, 60, 0}, true},
      {{1280, 721, 32, 60, 0}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qvoWindowIsDisplayModeValid(c.mode), c.valid) << c.mode.width << "x" << c.mode.height << "@"
                                                            << c.mode.refreshRate;
}

// ---- fullscreen -------------------------------------------------------------------------------------------

using Fullscreen = WindowPart;

// The refused mode leaves nothing pending and records QVO_ERR_PARAM. The detail names the size,
// the rate and then the depth, in that order.
TEST_F(Fullscreen, AnInvalidModeIsRefusedWithTheModeInTheError) {
  const qvoDisplayMode mode{1920, 1080, 32, 75, 0};
  EXPECT_EQ(qvoWindowSetFullscreen(&mode, 0), 1);
  EXPECT_FALSE(qvoWindowIsFullscreenPending());
  const auto [code, detail] = takeExtError();
  EXPECT_EQ(code, QVO_ERR_PARAM);
  EXPECT_EQ(detail, "qvoWindowSetFullscreen was passed an invalid display mode (1920 x 1080, 75 Hz, 32 bpp)");
}

// Until GL is ready, a valid request is only stored as pending and nothing is switched or
// recorded. A second request fails with 1, and a toggle changes nothing, so the stored width stays
// 1280. The engine thread's apply then switches, notifies with 0 and clears the request; a second
// apply finds nothing and returns 1.
TEST_F(Fullscreen, ARequestWaitsForTheBufferSwapUntilGLIsReady) {
  const qvoDisplayMode mode{1280, 720, 32, 0, 0};
  EXPECT_EQ(qvoWindowSetFullscreen(&mode, 0), 0);
  EXPECT_TRUE(qvoWindowIsFullscreenPending());
  EXPECT_EQ(qvoWindowGetFullscreenWindow(), nullptr);
  EXPECT_EQ(takeCalls(), Calls{});
  // A second request and a toggle meanwhile change nothing.
  EXPECT_EQ(qvoWindowSetFullscreen(&kDesktopMode, 0), 1);
  qvoWindowToggleFullscreen();
  EXPECT_EQ(qvoWindowGetStoredMode().width, 1280);

  // The buffer swap of the engine thread.
  EXPECT_EQ(qvoWindowApplyFullscreen(), 0);
  EXPECT_EQ(takeCalls(), (Calls{"gl fullscreen 1280x720@0", "notify 0"}));
  EXPECT_EQ(qvoWindowGetFullscreenWindow(), world().glWindow);
  EXPECT_FALSE(qvoWindowIsFullscreenPending());
  EXPECT_EQ(qvoWindowApplyFullscreen(), 1);  // nothing pending
}

// With GL ready, the test thread, as an application thread, switches at once, and a toggle goes
// back to windowed with a notice of 1. Asking for windowed while already windowed returns 0 with
// no calls.
TEST_F(Fullscreen, WithGLReadyAnApplicationThreadSwitchesAtOnce) {
  world().glReady = true;
  EXPECT_EQ(qvoWindowSetFullscreen(&kDesktopMode, 0), 0);
  EXPECT_EQ(takeCalls(), (Calls{"gl fullscreen 1920x1080@60", "notify 0"}));
  qvoWindowToggleFullscreen();
  EXPECT_EQ(takeCalls(), (Calls{"gl windowed", "notify 1"}));
  EXPECT_EQ(qvoWindowGetFullscreenWindow(), nullptr);
  EXPECT_EQ(qvoWindowSetFullscreen(nullptr, 0), 0);  // windowed already
  EXPECT_EQ(takeCalls(), Calls{});
}

// A different mode while fullscreen records the full windowed switch and its notice before the new
// fullscreen switch and its notice.
TEST_F(Fullscreen, ANewModeWhileFullscreenLeavesFullscreenFirst) {
  world().glReady = true;
  ASSERT_EQ(qvoWindowSetFullscreen(&kDesktopMode, 0), 0);
  takeCalls();
  const qvoDisplayMode smaller{1024, 768, 32, 60, 0};
  EXPECT_EQ(qvoWindowSetFullscreen(&smaller, 0), 0);
  EXPECT_EQ(takeCalls(), (Calls{"gl windowed", "notify 1", "gl fullscreen 1024x768@60", "notify 0"}));
}

// A thread that is not an application thread gets 0 for its request but no switch: the request
// stays pending, and its own apply returns 1.
TEST_F(Fullscreen, OnlyApplicationThreadsSwitch) {
  world().glReady = true;
  int32_t requested = -1, applied = -1;
  std::thread other([&] {
    requested = qvoWindowSetFullscreen(&kDesktopMode, 0);
    applied = qvoWindowApplyFullscreen();
  });
  other.join();
  EXPECT_EQ(requested, 0);  // kept for the next buffer swap
  EXPECT_EQ(applied, 1);
  EXPECT_TRUE(qvoWindowIsFullscreenPending());
  EXPECT_EQ(takeCalls(), Calls{});
}

// The GL switch's result 3 is returned as is, no notice follows the failed switch, and the request
// is dropped rather than kept pending.
TEST_F(Fullscreen, AFailedSwitchIsReportedAndForgotten) {
  world().glReady = true;
  world().glSwitchResult = 3;
  EXPECT_EQ(qvoWindowSetFullscreen(&kDesktopMode, 0), 3);
  EXPECT_EQ(takeCalls(), (Calls{"gl fullscreen 1920x1080@60"}));
  EXPECT_FALSE(qvoWindowIsFullscreenPending());
  EXPECT_EQ(qvoWindowGetFullscreenWindow(), nullptr);
}

// Passing 1 as the second argument together with a mode is refused, as is any request once the ES2
// flavour is off. Neither refusal leaves a request pending.
TEST_F(Fullscreen, RefusedWithoutTheES2FlavourOrWithNotifyAndAMode) {
  EXPECT_EQ(qvoWindowSetFullscreen(&kDesktopMode, 1), 1);
  EXPECT_FALSE(qvoWindowIsFullscreenPending());
  world().es2 = false;
  EXPECT_EQ(qvoWindowSetFullscreen(&kDesktopMode, 0), 1);
  EXPECT_FALSE(qvoWindowIsFullscreenPending());
}

// Taking the toggle request clears it, so a single request is seen by exactly one take.
TEST_F(Fullscreen, AToggleRequestIsTakenOnce) {
  EXPECT_FALSE(qvoWindowTakeToggleRequest());
  qvoWindowRequestToggle();
  EXPECT_TRUE(qvoWindowTakeToggleRequest());
  EXPECT_FALSE(qvoWindowTakeToggleRequest());
}

// ---- where the main window opens ------------------------------------------------------------------------

using MainLayout = WindowPart;

// The client size defaults to 320 x 480 and is centred with integer halves: (1920 - 320) / 2 = 800
// and (1080 - 480) / 2 = 300. For the odd case, (1921 - 641) / 2 = 640 and (1081 - 3) / 2 = 539. A
// width larger than the desktop gives a negative x, (1920 - 4000) / 2 = -1040. WinResizable adds
// 0x40000 to the default style, WinStyle replaces the style outright, and WinTitle wins over
// SysAppCaption.
TEST_F(MainLayout, SettingsAndTheDesktopPlaceTheWindow) {
  const struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> settings;
    qvoDesktopSize desktop;
    const char* caption;
    int32_t x, y, width, height;
    uint32_t style;
  } cases[] = {
      {"defaults", {}, {1920, 1080}, "Trevalon System Runtime", 800, 300, 320, 480, 0x82CB0000u},
      {"odd sizes truncate", {{"WinWidth", "641"}, {"WinHeight", "3"}}, {1921, 1081}, "Trevalon System Runtime",
       640, 539, 641, 3, 0x82CB0000u},
      {"wider than the desktop", {{"WinWidth", "4000"}}, {1920, 1080}, "Trevalon System Runtime", -1040, 300, 4000,
       480, 0x82CB0000u},
      {"placed", {{"WinPosX", "10"}, {"WinPosY", "-20"}}, {1920, 1080}, "Trevalon System Runtime", 10, -20, 320, 480,
       0x82CB0000u},
      {"resizable", {{"WinResizable", "1"}}, {1920, 1080}, "Trevalon System Runtime", 800, 300, 320, 480,
       0x82CF0000u},
      {"own style", {{"WinStyle", "0x10000000"}}, {1920, 1080}, "Trevalon System Runtime", 800, 300, 320, 480,
       0x10000000u},
      {"title first", {{"WinTitle", "Title"}, {"SysAppCaption", "Caption"}}, {1920, 1080}, "Title", 800, 300, 320,
       480, 0x82CB0000u},
      {"caption next", {{"SysAppCaption", "Caption"}}, {1920, 1080}, "Caption", 800, 300, 320, 480, 0x82CB0000u},
  };
  for (const Case& c : cases) {
    // Restarting the settings subsystem clears the previous case's settings before this case's are
    // written.
    qvoSubsystemsTerminate(QVO_SUBSYSTEM_CONFIG);
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_CONFIG), 0);
    for (const auto& [name, value] : c.settings) qvoConfigSetString("qvo", name, value);
    qvoMainWindowLayout layout;
    qvoWindowMainLayout(c.desktop, &layout);
    EXPECT_STREQ(layout.caption, c.caption) << c.name;
    EXPECT_EQ(layout.x, c.x) << c.name;
    EXPECT_EQ(layout.y, c.y) << c.name;
    EXPECT_EQ(layout.clientWidth, c.width) << c.name;
    EXPECT_EQ(layout.clientHeight, c.height) << c.name;
    EXPECT_EQ(layout.style, c.style) << c.name;
  }
}

// The default caption passes through the brand hook, so a hook that wraps text in angle brackets
// shows up in the layout's caption.
TEST_F(MainLayout, TheDefaultCaptionGoesThroughTheBranding) {
  qvoWindowHooksGet().brand = [](const char* text, char* out, size_t size) {
    std::snprintf(out, size, "<%s>", text);
  };
  qvoMainWindowLayout layout;
  qvoWindowMainLayout({1920, 1080}, &layout);
  EXPECT_STREQ(layout.caption, "<Trevalon System Runtime>");
}

}  // namespace
