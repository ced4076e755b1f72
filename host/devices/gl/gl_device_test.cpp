// The GL device on a running window system (SDL's dummy driver) with the
// logging stand-in library: the display on the GL window, the filling
// child, the buffer swap's rebuild and pending full screen, the popup and
// its events, the properties and the release at shutdown.
#include "host/devices/gl/gl_device.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "host/boot/subsystem_start.h"
#include "host/core/api/device/device_api.h"
#include "host/core/api/device/device_hooks.h"
#include "host/core/callbacks/device_callbacks.h"
#include "host/core/config/config.h"
#include "host/core/error/error.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/thread/os_thread/test/os_thread_test_fixture.h"
#include "host/core/window/fullscreen.h"
#include "host/core/window/main_window.h"
#include "host/stand_in/sdl_window/test/sdl_windows_access.h"
#include "host/core/window/window_platform.h"
#include "host/devices/gl/gl_api.h"
#include "host/devices/gl/gl_library.h"
#include "host/devices/gl/test/gl_access.h"
#include "host/devices/gl/test/gl_fake_library_test_access.h"

namespace {

using os_thread_test::OSThreadTest;

// Only this null display is passed on to the library. Any other value gets null and no library
// call.
void* const kDefaultDisplay = nullptr;
void* const kFakeDisplay = reinterpret_cast<void*>(0x7000);  // what the stand-in answers

// A function-local static, so the plain function onGlEvent can reach it. SetUp clears it before
// every test.
std::vector<std::string>& events() {
  static std::vector<std::string> seen;
  return seen;
}

// Each event notes which window GL is on while the game handles it.
int32_t onGlEvent(void*, void* name) {
  // Formats "name pointer" exactly as eventOn does, so recorded and expected lists compare as
  // strings.
  char text[64];
  snprintf(text, sizeof text, "%s %p", static_cast<const char*>(name), static_cast<void*>(qvoGLGetWindow()));
  events().push_back(text);
  return 0;
}

std::string eventOn(const char* name, qvoWindow window) {
  char text[64];
  snprintf(text, sizeof text, "%s %p", name, static_cast<void*>(window));
  return text;
}

// Runs body on the OS thread and hands back its value. result is value-initialised first and
// captured by reference, so body's return type must be default-constructible and assignable.
template <typename Body>
auto onOSThread(Body body) {
  decltype(body()) result{};
  qvoOSThreadInvoke([&] { result = body(); });
  return result;
}

class GLDevice : public OSThreadTest {
 protected:
  void SetUp() override {
    OSThreadTest::SetUp();
    // The fake library must load, or nothing below can bind. dlerror tells why it did not.
    ASSERT_NE(qvoGLFake().handle, nullptr) << dlerror();
    // Both library settings name the fake library and the third is empty, so binding can only
    // reach it.
    qvoConfigSetString("qvo", "SimulGles1Lib1", QVO_GL_FAKE_LIBRARY);
    qvoConfigSetString("qvo", "SimulGles1Lib2", QVO_GL_FAKE_LIBRARY);
    qvoConfigSetString("qvo", "SimulGles1Lib3", "");
    // Unbound before and after each test, so every test binds the entries afresh.
    qvoGLTestAccess::Unbind();
    ASSERT_EQ(qvoWindowCreateAndShowMain(), 0);
    main_ = qvoWindowGetMain();
    // The GL subsystem starts after the main window exists, because the GL window is made as its
    // child.
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_GL), 0);
    // The log and the events are cleared, so only each test's own calls are compared.
    qvoGLFake().clear();
    events().clear();
  }
  void TearDown() override {
    // The handlers are removed before the OS thread fixture tears down.
    qvoGLUnregister();
    OSThreadTest::TearDown();
    qvoGLTestAccess::Unbind();
  }

  static void qvoGLUnregister() {
    qvoGLUnRegister(QVO_GL_CALLBACK_SUSPEND, onGlEvent);
    qvoGLUnRegister(QVO_GL_CALLBACK_RESUME, onGlEvent);
  }
  static void listenToEvents() {
    // The name string is the user data, so it arrives as onGlEvent's second argument and is
    // printed.
    ASSERT_EQ(qvoGLRegister(QVO_GL_CALLBACK_SUSPEND, onGlEvent, const_cast<char*>("suspend")), 0);
    ASSERT_EQ(qvoGLRegister(QVO_GL_CALLBACK_RESUME, onGlEvent, const_cast<char*>("resume")), 0);
  }
  static std::string log() { return qvoGLFake().log(); }
  static bool visible(qvoWindow window) { return onOSThread([=] { return qvoSdlWindowsTestAccess::IsVisible(window); }); }
  static qvoWindow parentOf(qvoWindow window) { return onOSThread([=] { return qvoSdlWindowsTestAccess::Parent(window); }); }

  // A display, initialised, as a game has it before it draws.
  void initialise() {
    // Gives the display and eglInitialize answers from the fake library, then clears the log so
    // tests see only their own calls.
    ASSERT_EQ(eglGetDisplay(kDefaultDisplay), kFakeDisplay);
    ASSERT_EQ(eglInitialize(kFakeDisplay, nullptr, nullptr), 7u);
    qvoGLFake().clear();
  }

  qvoWindow main_ = nullptr;
};

TEST_F(GLDevice, PropertiesFollowTheVersionAndTheSubsystem) {
  struct Case {
    const char* version;
    bool active;
    int32_t property;
    int32_t value;
    bool paramError;
  };
  // Cases run in order and share the subsystem state. For example, {"2", false, 1, 0, false} stops
  // the subsystem, and property 1 then answers 0 with no error.
  const Case cases[] = {
      {"2", true, 0, 0x200, false}, {"1", true, 0, 0x101, false}, {"2", true, 1, 0x104, false},
      {"1", true, 1, 0x104, false}, {"2", true, 2, 1, false},       {"2", true, 3, -1, true},
      {"2", true, -1, -1, true},    {"2", false, 0, 0, false},      {"2", false, 1, 0, false},
      {"2", false, 2, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << (c.active ? " active" : " inactive")
                                    << ", property " << c.property);
    qvoConfigSetString("qvo", "SysGlesVersion", c.version);
    // The subsystem is started or stopped only when a case needs the other state.
    if (c.active != qvoGLIsAvailable()) {
      if (c.active)
        ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_GL), 0);
      else
        qvoSubsystemsTerminate(QVO_SUBSYSTEM_GL);
    }
    // Reading the error clears any earlier one, so the next check sees only this call's error.
    qvoGLGetError();
    EXPECT_EQ(qvoGLGetInt(c.property), c.value);
    EXPECT_EQ(qvoGLGetError(), c.paramError ? QVO_ERR_PARAM : 0);
  }
}

TEST_F(GLDevice, ADisplayOtherThanTheDefaultGetsTheWindowButNoDisplay) {
  EXPECT_EQ(qvoGLGetWindow(), nullptr);
  // The GL window is made even though the display is refused.
  EXPECT_EQ(eglGetDisplay(reinterpret_cast<void*>(0x55)), nullptr);
  const qvoWindow window = qvoGLGetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(parentOf(window), main_);
  EXPECT_FALSE(visible(window));  // hidden until eglInitialize
  EXPECT_EQ(log().find("eglGetDisplay("), std::string::npos);
  // Without a window-system handle (the dummy driver) the library's default display.
  EXPECT_EQ(eglGetDisplay(kDefaultDisplay), kFakeDisplay);
  EXPECT_EQ(qvoGLGetWindow(), window);  // made once
  EXPECT_EQ(log(), "eglGetDisplay(0x0);");
  EXPECT_EQ(qvoGLDevice().display, kFakeDisplay);
}

TEST_F(GLDevice, InitialiseShowsTheGLWindowAndTerminatePutsThePreviousChildBack) {
  // Another child becomes the main window's child. initialise displaces it, and eglTerminate must
  // put it back.
  ASSERT_EQ(qvoWindowRegisterClass("OtherChild", qvoWindowDefaultProc), 0);
  const qvoWindow other =
      qvoWindowCreate("OtherChild", "", QVO_WS_CHILD, 0, 0, 10, 10, main_, nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  qvoWindowSetChild(other, nullptr);
  initialise();
  const qvoWindow gl = qvoGLGetWindow();
  EXPECT_TRUE(qvoGLIsReady());
  EXPECT_EQ(qvoWindowGetChild(), gl);
  EXPECT_TRUE(visible(gl));
  EXPECT_FALSE(visible(other));
  EXPECT_EQ(eglTerminate(kFakeDisplay), 7u);
  EXPECT_FALSE(qvoGLIsReady());
  EXPECT_EQ(qvoGLDevice().display, nullptr);
  EXPECT_EQ(qvoWindowGetChild(), other);
  EXPECT_TRUE(visible(other));
  EXPECT_FALSE(visible(gl));
}

TEST_F(GLDevice, ASwapAfterAResizeRebuildsInsteadAndTheNextOneSwaps) {
  initialise();
  EXPECT_EQ(eglSwapBuffers(kFakeDisplay, kFakeDisplay), 1u);
  EXPECT_EQ(log(), "eglSwapBuffers(0x7000,0x7000);");
  // The main window sized: its children are sized with it, and told.
  qvoWindowSendMessage(main_, QVO_WM_SIZE, QVO_SIZE_RESTORED, qvoMakeLParam(400, 300));
  qvoGLFake().clear();
  EXPECT_EQ(eglSwapBuffers(kFakeDisplay, kFakeDisplay), 1u);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(eglSwapBuffers(kFakeDisplay, kFakeDisplay), 1u);
  EXPECT_EQ(log(), "eglSwapBuffers(0x7000,0x7000);");
}

TEST_F(GLDevice, FullScreenPutsAPopupUnderGLAndSendsSuspendThenResumeEachWay) {
  listenToEvents();
  initialise();
  const qvoWindow child = qvoGLGetWindow();
  const qvoDisplayMode mode{1024, 768, 32, 0, 0};
  ASSERT_EQ(qvoGLSetFullscreen(&mode), 0);
  const qvoWindow popup = qvoGLGetWindow();
  ASSERT_NE(popup, child);
  EXPECT_EQ(parentOf(popup), nullptr);
  // The main window is hidden while the popup stands in.
  EXPECT_FALSE(visible(main_));
  // Both events already see the popup.
  EXPECT_EQ(events(), (std::vector<std::string>{eventOn("suspend", popup), eventOn("resume", popup)}));
  int32_t width = 0, height = 0;
  ASSERT_EQ(qvoWindowGetClientSize(popup, &width, &height), 0);
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 768);

  events().clear();
  // The flag is cleared first, so the check after leaving sees only the flag that leaving sets.
  qvoGLTakeResizedFlag();
  ASSERT_EQ(qvoGLSetFullscreen(nullptr), 0);
  EXPECT_EQ(qvoGLGetWindow(), child);
  EXPECT_EQ(events(), (std::vector<std::string>{eventOn("suspend", child), eventOn("resume", child)}));
  EXPECT_TRUE(visible(main_));
  EXPECT_TRUE(qvoGLTakeResizedFlag());  // the next swap rebuilds
  // Leaving full screen destroys the popup.
  EXPECT_FALSE(onOSThread([=] { return qvoWindowIsLive_platform(popup); }));
}

TEST_F(GLDevice, TheOtherFlavourSendsNoEventsAndOtherThreadsCannotSwitch) {
  listenToEvents();
  initialise();
  // The flavour follows the version setting when read, so ES 1.x sends no events.
  qvoConfigSetString("qvo", "SysGlesVersion", "1");
  EXPECT_EQ(qvoGLSendSuspendResume(), 1);
  EXPECT_TRUE(events().empty());
  qvoConfigSetString("qvo", "SysGlesVersion", "2");
  int32_t offThread = 0;
  const qvoDisplayMode mode{1024, 768, 32, 0, 0};
  // A plain std::thread is not an application thread: the switch answers 1 and the GL window stays
  // the child.
  std::thread([&] { offThread = qvoGLSetFullscreen(&mode); }).join();
  EXPECT_EQ(offThread, 1);
  EXPECT_EQ(qvoGLGetWindow(), qvoWindowGetChild());
}

TEST_F(GLDevice, ARequestedFullScreenHappensAtTheNextSwapInsteadOfIt) {
  listenToEvents();
  const qvoDisplayMode mode{1024, 768, 32, 0, 0};
  // GL not ready yet: the switch waits for a buffer swap.
  ASSERT_EQ(qvoWindowSetFullscreen(&mode, 0), 0);
  EXPECT_TRUE(qvoWindowIsFullscreenPending());
  initialise();
  EXPECT_EQ(eglSwapBuffers(kFakeDisplay, kFakeDisplay), 1u);
  // The swap is spent on the switch, so the library sees no call.
  EXPECT_EQ(log(), "");  // no swap in that frame
  EXPECT_FALSE(qvoWindowIsFullscreenPending());
  EXPECT_EQ(qvoWindowGetFullscreenWindow(), qvoGLGetWindow());
  EXPECT_EQ(events().size(), 2u);
  // GL ready now: leaving happens at once, and its rebuild takes the next swap.
  ASSERT_EQ(qvoWindowSetFullscreen(nullptr, 0), 0);
  EXPECT_EQ(qvoWindowGetFullscreenWindow(), nullptr);
  EXPECT_EQ(eglSwapBuffers(kFakeDisplay, kFakeDisplay), 1u);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(eglSwapBuffers(kFakeDisplay, kFakeDisplay), 1u);
  EXPECT_EQ(log(), "eglSwapBuffers(0x7000,0x7000);");
}

TEST_F(GLDevice, InputToTheGLWindowReachesTheMainProcedure) {
  initialise();
  std::vector<std::string> seen;
  // A static pointer, because the hook must be a capture-free lambda.
  static std::vector<std::string>* s_seen = &seen;
  qvoWindowHooksGet().keyboardOnVirtualKey = [](uint32_t key, int32_t down) {
    // The low byte of the key, here 0x41 giving "key 65".
    s_seen->push_back("key " + std::to_string(key & 0xFF) + (down ? " down" : " up"));
    return int32_t(1);
  };
  qvoWindowSendMessage(qvoGLGetWindow(), QVO_WM_KEYDOWN, 0x41, 0);
  qvoWindowSendMessage(qvoGLGetWindow(), QVO_WM_KEYUP, 0x41, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"key 65 down", "key 65 up"}));
}

TEST_F(GLDevice, ShutdownReleasesTheHostContextAndTheDisplay) {
  initialise();
  void* context = eglCreateContext(kFakeDisplay, nullptr, nullptr, nullptr);
  // The fake library answers the same pointer for a context as for the display.
  ASSERT_EQ(context, kFakeDisplay);  // the stand-in's one answer
  qvoGLFake().clear();
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_GL);
  // Shutdown releases the context the game made, and also the display, through the host's EGL
  // functions.
  EXPECT_EQ(log(), "eglDestroyContext(0x7000,0x7000);eglTerminate(0x7000);");
  EXPECT_EQ(qvoGLBindCount(), 0);
  EXPECT_EQ(qvoGLGetWindow(), nullptr);
}

TEST_F(GLDevice, TheNativeWindowComesWithTheDisplayAndNotWithoutTheSubsystem) {
  // The dummy driver's windows have no window-system handle.
  EXPECT_EQ(qvoGLGetNativeWindow(), 0u);
  EXPECT_NE(qvoGLGetWindow(), nullptr);
  EXPECT_EQ(log(), "eglGetDisplay(0x0);");
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_GL);
  qvoGLFake().clear();
  qvoGLGetError();
  EXPECT_EQ(qvoGLGetNativeWindow(), 0u);
  // Without the subsystem the call records UNAVAIL and binds nothing.
  EXPECT_EQ(qvoGLGetError(), QVO_ERR_UNAVAIL);
  EXPECT_EQ(qvoGLGetWindow(), nullptr);
  EXPECT_EQ(log(), "");  // the library was not bound
}

TEST_F(GLDevice, SuspendWithTheApplicationFollowsItsSetting) {
  EXPECT_FALSE(qvoDeviceHooksGet().glHasContext());
  // The setting is read only in qvoGLInit, so the subsystem must be restarted to see it.
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_GL);
  qvoConfigSetString("qvo", "SysGlesSuspendWithApp", "1");
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_GL), 0);
  EXPECT_TRUE(qvoDeviceHooksGet().glHasContext());
}

}  // namespace
