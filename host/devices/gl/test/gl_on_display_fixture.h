// The GL device on the system's Mesa and a real X display (tests run under
// xvfb-run): the main window shown, the GL subsystem started, the game's
// display initialised with OpenGL ES bound, and a window configuration.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "host/core/thread/os_thread/test/os_thread_test_fixture.h"
#include "host/core/window/main_window.h"
#include "host/devices/gl/gl_api.h"
#include "host/devices/gl/gl_warm_up.h"
#include "host/devices/gl/test/gl_access.h"

namespace gl_on_display {

constexpr int32_t EGL_NONE = 0x3038, EGL_SURFACE_TYPE = 0x3033, EGL_WINDOW_BIT = 0x0004, EGL_PBUFFER_BIT = 0x0001,
                  EGL_RENDERABLE_TYPE = 0x3040, EGL_OPENGL_ES2_BIT = 0x0004, EGL_CONTEXT_CLIENT_VERSION = 0x3098;
constexpr uint32_t EGL_OPENGL_ES_API = 0x30A0;
constexpr int32_t kVersion2[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};

class GLOnDisplay : public os_thread_test::OSThreadTest {
 protected:
  const char* videoDriver() const override { return "x11"; }
  // Whether the display starts ahead, as the boot starts it.
  virtual bool warmsUp() const { return false; }

  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    unsetenv("EGL_PLATFORM");
    // As the boot does: before the window system's start.
    setenv("SDL_VIDEODRIVER", videoDriver(), 1);
    if (warmsUp()) qvoGLWarmUpStartForBoot();
    OSThreadTest::SetUp();
    qvoGLTestAccess::Unbind();
    ASSERT_EQ(qvoWindowCreateAndShowMain(), 0);
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_GL), 0);
    display_ = eglGetDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
    ASSERT_EQ(eglInitialize(display_, nullptr, nullptr), 1u);
    ASSERT_EQ(eglBindAPI(EGL_OPENGL_ES_API), 1u);
    config_ = chooseConfig(display_, EGL_WINDOW_BIT);
    ASSERT_NE(config_, nullptr);
  }
  void TearDown() override {
    OSThreadTest::TearDown();  // the GL device's stop releases what is left
    qvoGLTestAccess::Unbind();
  }

  static void* chooseConfig(void* display, int32_t surfaceType) {
    const int32_t attributes[] = {EGL_SURFACE_TYPE, surfaceType, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
    void* config = nullptr;
    int32_t count = 0;
    return eglChooseConfig(display, attributes, &config, 1, &count) && count == 1 ? config : nullptr;
  }

  void* display_ = nullptr;
  void* config_ = nullptr;
};

}  // namespace gl_on_display
