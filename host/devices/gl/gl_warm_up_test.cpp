// The EGL display's start ahead of the game, with the stand-in library that
// logs its calls: the display made and initialised once, on the thread,
// through a native display asked for there, then the compiler's first use
// in a context of the thread's own, kept until the game's first picture;
// the binding waiting for the display only; the release terminating it;
// nothing done without a library or a native display; the window system's
// driver deciding whether it starts; and the context handed to the game
// only where the display offers contexts without a configuration and the
// game's calls reach the same library.
#include "host/devices/gl/gl_warm_up.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <thread>

#include "host/boot/subsystem_start.h"
#include "host/core/config/config.h"
#include "host/core/memory/memory.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/thread_platform.h"
#include "host/devices/gl/gl_device.h"
#include "host/devices/gl/gl_library.h"
#include "host/devices/gl/test/gl_access.h"
#include "host/devices/gl/test/gl_fake_library_test_access.h"

namespace {

void* const kNativeDisplay = reinterpret_cast<void*>(0x5150);
void* const kWarmUpFakeDisplay = reinterpret_cast<void*>(0x7000);  // and the stand-in's context
constexpr int32_t kVersion2[] = {0x3098, 2, 0x3038};
constexpr char kNoConfigContext[] = "EGL_KHR_no_config_context";
constexpr char kX11Platforms[] = "EGL_EXT_platform_base EGL_KHR_platform_x11";
// The native display asked for as an X11 one (12757); 0x7000: the
// stand-in's display.
constexpr char kDisplayMade[] =
    "eglQueryString(0x0,12373);eglGetProcAddress(eglGetPlatformDisplay);eglGetPlatformDisplay(12757,0x5150,0x0);"
    "eglInitialize(0x7000,";

// Whether `log` holds the parts in this order.
bool inOrder(const std::string& log, std::initializer_list<const char*> parts) {
  size_t at = 0;
  for (const char* part : parts) {
    at = log.find(part, at);
    if (at == std::string::npos) return false;
  }
  return true;
}

size_t count(const std::string& log, const std::string& part) {
  size_t found = 0;
  for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) ++found;
  return found;
}

// The thread that asked for the native display.
std::atomic<uint32_t> g_askedOn{0};
void* nativeDisplay() {
  g_askedOn.store(qvoNativeThreadId_platform());
  return kNativeDisplay;
}
void* noNativeDisplay() { return nullptr; }

class GLWarmUp : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(qvoGLFake().handle, nullptr) << dlerror();
    qvoLoaderHeapInit();
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_CONFIG), 0);
    qvoConfigSetString("qvo", "SimulGles1Lib1", QVO_GL_FAKE_LIBRARY);
    qvoConfigSetString("qvo", "SimulGles1Lib2", QVO_GL_FAKE_LIBRARY);
    qvoConfigSetString("qvo", "SimulGles1Lib3", "");
    qvoGLTestAccess::Unbind();
    qvoGLFake().clear();
    qvoGLFake().setExtensions(kNoConfigContext);
    qvoGLFake().setClientExtensions(kX11Platforms);
    g_askedOn.store(0);
  }
  void TearDown() override {
    qvoGLWarmUpRelease();
    qvoGLTestAccess::Unbind();
    qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
    qvoLoaderHeapTerminate();
  }
  static std::string log() { return qvoGLFake().log(); }
};

TEST_F(GLWarmUp, MakesTheDisplayThenCompilesOnceOnItsThread) {
  qvoGLWarmUpStart(QVO_GL_FAKE_LIBRARY, nativeDisplay);
  qvoGLWarmUpStart(QVO_GL_FAKE_LIBRARY, nativeDisplay);  // one is running: nothing more
  qvoGLWarmUpFinish();
  qvoGLWarmUpFinish();
  EXPECT_EQ(log().rfind(kDisplayMade, 0), 0u) << log();
  // A context with no configuration, current with no surface, compiles a
  // vertex shader (35633), and the thread lets it go again.
  EXPECT_TRUE(inOrder(log(), {"eglCreateContext(0x7000,0x0,0x0,", "eglMakeCurrent(0x7000,0x0,0x0,0x7000);",
                              "glCreateShader(35633);", "glCompileShader(7);", "glDeleteShader(7);",
                              "eglMakeCurrent(0x7000,0x0,0x0,0x0);", "eglReleaseThread();"}))
      << log();
  EXPECT_EQ(count(log(), "eglGetPlatformDisplay("), 1u) << log();
  EXPECT_EQ(count(log(), "eglGetDisplay"), 0u) << log();
  EXPECT_EQ(count(log(), "eglCreateContext"), 1u) << log();
  // The native display's connection is the thread's to make.
  EXPECT_NE(g_askedOn.load(), 0u);
  EXPECT_NE(g_askedOn.load(), qvoNativeThreadId_platform());
}

// EGL_PLATFORM from the environment must not decide what the native display
// is: it is asked for as X11's wherever the library's client extensions
// offer that, and only a library that offers neither form guesses.
TEST_F(GLWarmUp, TheNativeDisplayIsAskedForAsAnX11Display) {
  struct Case {
    const char* clientExtensions;
    const char* made;
  } cases[] = {
      {kX11Platforms, "eglGetPlatformDisplay(12757,0x5150,0x0);"},
      {"EGL_EXT_platform_base EGL_EXT_platform_x11", "eglGetPlatformDisplayEXT(12757,0x5150,0x0);"},
      {"EGL_EXT_platform_base EGL_KHR_platform_x11 EGL_EXT_platform_x11", "eglGetPlatformDisplay(12757,0x5150,0x0);"},
      // Wayland's and surfaceless displays only, or no client extensions.
      {"EGL_EXT_platform_base EGL_KHR_platform_wayland EGL_MESA_platform_surfaceless", "eglGetDisplay(0x5150);"},
      {"EGL_KHR_platform_x11_other", "eglGetDisplay(0x5150);"},
      {"", "eglGetDisplay(0x5150);"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clientExtensions);
    qvoGLWarmUpRelease();
    qvoGLFake().clear();
    qvoGLFake().setClientExtensions(c.clientExtensions);
    qvoGLWarmUpStart(QVO_GL_FAKE_LIBRARY, nativeDisplay);
    qvoGLWarmUpFinish();
    EXPECT_NE(log().find(std::string(c.made) + "eglInitialize(0x7000,"), std::string::npos) << log();
    EXPECT_EQ(count(log(), "eglGetDisplay(") + count(log(), "(12757,"), 1u) << log();
  }
}

// The context lives until the game's first picture, the display until the
// device stops.
TEST_F(GLWarmUp, TheFirstPictureDropsTheContextAndTheReleaseTheDisplay) {
  qvoGLWarmUpStart(QVO_GL_FAKE_LIBRARY, nativeDisplay);
  qvoGLWarmUpFinish();
  qvoGLFake().clear();
  qvoGLWarmUpAfterFirstPicture();
  EXPECT_EQ(log(), "eglDestroyContext(0x7000,0x7000);");
  qvoGLFake().clear();
  qvoGLWarmUpAfterFirstPicture();
  qvoGLWarmUpRelease();
  EXPECT_EQ(log(), "eglTerminate(0x7000);");
  qvoGLFake().clear();
  qvoGLWarmUpRelease();
  EXPECT_EQ(log(), "");
}

// A device stopped before any picture lets both go.
TEST_F(GLWarmUp, TheReleaseAloneDropsTheContextAndTheDisplay) {
  qvoGLWarmUpStart(QVO_GL_FAKE_LIBRARY, nativeDisplay);
  qvoGLWarmUpFinish();
  qvoGLFake().clear();
  qvoGLWarmUpRelease();
  EXPECT_EQ(log(), "eglDestroyContext(0x7000,0x7000);eglTerminate(0x7000);");
}

// The game's first call binds the library: by then the display is made,
// while the compiler's part may still run beside the game.
TEST_F(GLWarmUp, TheBindingWaitsForTheDisplay) {
  qvoGLWarmUpStart(QVO_GL_FAKE_LIBRARY, nativeDisplay);
  ASSERT_EQ(qvoGLBind(), 0);
  EXPECT_TRUE(qvoGLFake().logHas("eglInitialize(0x7000,"));
  qvoGLWarmUpFinish();
  EXPECT_EQ(log().rfind(kDisplayMade, 0), 0u) << log();
}

// The binding of any thread may be the first: the thread is joined once.
TEST_F(GLWarmUp, ThreadsFinishingAtOnceJoinItOnce) {
  qvoGLWarmUpStart(QVO_GL_FAKE_LIBRARY, nativeDisplay);
  std::thread other(qvoGLWarmUpFinish);
  qvoGLWarmUpFinish();
  other.join();
  EXPECT_EQ(count(log(), "eglReleaseThread"), 1u) << log();
}

TEST_F(GLWarmUp, NothingIsDoneWithoutItsLibraryOrItsNativeDisplay) {
  const struct {
    const char* path;
    void* (*native)();
  } cases[] = {
      {"/nonexistent/libEGL.so.1", nativeDisplay},
      {"", nativeDisplay},
      {nullptr, nativeDisplay},
      {QVO_GL_FAKE_LIBRARY, nullptr},
      // No display to reach: the game's would be another one.
      {QVO_GL_FAKE_LIBRARY, noNativeDisplay},
  };
  for (const auto& c : cases) {
    qvoGLWarmUpStart(c.path, c.native);
    qvoGLWarmUpFinish();
    qvoGLWarmUpRelease();
    EXPECT_EQ(log(), "") << (c.path ? c.path : "null");
  }
  // The game's own calls do the work.
  ASSERT_EQ(qvoGLBind(), 0);
}

// Handed over, the context is the game's: the first picture and the
// release leave it alone.
TEST_F(GLWarmUp, TheContextHandedToTheGameIsNoLongerItsOwn) {
  qvoGLWarmUpStart(QVO_GL_FAKE_LIBRARY, nativeDisplay);
  ASSERT_EQ(qvoGLBind(), 0);
  EXPECT_EQ(qvoGLWarmUpTakeContext(kWarmUpFakeDisplay, nullptr, kVersion2), kWarmUpFakeDisplay);
  EXPECT_EQ(qvoGLWarmUpTakeContext(kWarmUpFakeDisplay, nullptr, kVersion2), nullptr);  // once only
  qvoGLFake().clear();
  qvoGLWarmUpAfterFirstPicture();
  qvoGLWarmUpRelease();
  EXPECT_EQ(log(), "eglTerminate(0x7000);");
}

// A context made without a configuration is only the game's where the
// display says it may be current with the game's surface.
TEST_F(GLWarmUp, TheContextIsHandedOnlyWhereTheDisplayOffersItWithoutAConfiguration) {
  const struct {
    const char* extensions;
    bool handed;
  } cases[] = {
      {"EGL_KHR_no_config_context", true},
      {"EGL_KHR_image_base EGL_KHR_no_config_context EGL_KHR_wait_sync", true},
      {"EGL_KHR_image_base EGL_KHR_no_config_context", true},
      {"", false},
      {"EGL_KHR_image_base EGL_MESA_configless_context", false},
      {"EGL_KHR_no_config_context_x", false},
      {"xEGL_KHR_no_config_context", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extensions);
    qvoGLFake().setExtensions(c.extensions);
    qvoGLWarmUpStart(QVO_GL_FAKE_LIBRARY, nativeDisplay);
    ASSERT_EQ(qvoGLBind(), 0);
    EXPECT_EQ(qvoGLWarmUpTakeContext(kWarmUpFakeDisplay, nullptr, kVersion2), c.handed ? kWarmUpFakeDisplay : nullptr);
    // One not handed over is still the warm-up's to destroy.
    qvoGLFake().clear();
    qvoGLWarmUpRelease();
    EXPECT_EQ(log(), c.handed ? "eglTerminate(0x7000);" : "eglDestroyContext(0x7000,0x7000);eglTerminate(0x7000);");
  }
}

// A configuration that binds the game to another library: even a display
// at the same address is another library's.
TEST_F(GLWarmUp, AGameBoundToAnotherLibraryGetsNoContext) {
  qvoConfigSetString("qvo", "SimulGles1Lib1", "libGLESv2.so.2");
  qvoConfigSetString("qvo", "SimulGles1Lib2", "libEGL.so.1");
  qvoGLWarmUpStart(QVO_GL_FAKE_LIBRARY, nativeDisplay);
  ASSERT_EQ(qvoGLBind(), 0);
  EXPECT_EQ(qvoGLWarmUpTakeContext(kWarmUpFakeDisplay, nullptr, kVersion2), nullptr);
  qvoGLFake().clear();
  qvoGLWarmUpRelease();
  EXPECT_EQ(log(), "eglDestroyContext(0x7000,0x7000);eglTerminate(0x7000);");
}

TEST_F(GLWarmUp, NoContextIsHandedWithoutAWarmUp) {
  ASSERT_EQ(qvoGLBind(), 0);
  qvoGLFake().clear();
  EXPECT_EQ(qvoGLWarmUpTakeContext(kWarmUpFakeDisplay, nullptr, kVersion2), nullptr);
  EXPECT_EQ(log(), "");
}

// The GL window is an X11 window only where SDL starts on X11, which it
// tries first unless another driver is named.
TEST(GLWarmUpDisplay, StartsOnlyWhereTheWindowSystemTriesX11) {
  const char* const saved = std::getenv("SDL_VIDEODRIVER");
  const std::string kept = saved ? saved : "";
  const struct {
    const char* driver;  // null: not set
    bool started;
  } cases[] = {{nullptr, true}, {"", true}, {"x11", true}, {"X11", true}, {"dummy", false}, {"wayland", false}};
  for (const auto& c : cases) {
    if (c.driver)
      setenv("SDL_VIDEODRIVER", c.driver, 1);
    else
      unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(qvoGLWarmUpDisplaySource_platform() != nullptr, c.started) << (c.driver ? c.driver : "unset");
  }
  if (saved)
    setenv("SDL_VIDEODRIVER", kept.c_str(), 1);
  else
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
