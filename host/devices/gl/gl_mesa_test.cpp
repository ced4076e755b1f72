// The system's EGL and OpenGL ES library (Mesa, surfaceless: no X server)
// through the host's own functions: a pbuffer context cleared and read
// back, with the calls on the private GL stack; handles the library does
// not know get its EGL errors.
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/boot/subsystem_start.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/os_thread/test/os_thread_test_fixture.h"
#include "host/core/window/main_window.h"
#include "host/devices/gl/gl_api.h"
#include "host/devices/gl/gl_library.h"
#include "host/devices/gl/test/gl_access.h"

namespace {

// EGL's attribute names and error codes, as the plain integers the host's EGL functions take and
// eglGetError returns.
constexpr int32_t EGL_NONE = 0x3038, EGL_SURFACE_TYPE = 0x3033, EGL_PBUFFER_BIT = 0x0001,
                  EGL_RENDERABLE_TYPE = 0x3040, EGL_OPENGL_ES2_BIT = 0x0004, EGL_WIDTH = 0x3057,
                  EGL_HEIGHT = 0x3056, EGL_CONTEXT_CLIENT_VERSION = 0x3098, EGL_SUCCESS = 0x3000,
                  EGL_BAD_DISPLAY = 0x3008, EGL_BAD_CONFIG = 0x3005, EGL_BAD_CONTEXT = 0x3006,
                  EGL_BAD_SURFACE = 0x300D;
constexpr uint32_t EGL_OPENGL_ES_API = 0x30A0, GL_COLOR_BUFFER_BIT = 0x4000, GL_RGBA = 0x1908,
                   GL_UNSIGNED_BYTE = 0x1401;

// Each test gets an initialized default display, with the ES API bound and one config that can
// back a pbuffer and render OpenGL ES 2.
class GLMesa : public os_thread_test::OSThreadTest {
 protected:
  void SetUp() override {
    // Set before the GL subsystem starts, so the library picks the surfaceless platform; the last
    // argument 1 replaces any value already in the environment.
    setenv("EGL_PLATFORM", "surfaceless", 1);
    OSThreadTest::SetUp();
    qvoGLTestAccess::Unbind();
    ASSERT_EQ(qvoWindowCreateAndShowMain(), 0);
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_GL), 0);
    display_ = eglGetDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
    ASSERT_EQ(eglInitialize(display_, nullptr, nullptr), 1u);
    ASSERT_EQ(eglBindAPI(EGL_OPENGL_ES_API), 1u);
    // Attribute names and values in pairs, ended by EGL_NONE.
    const int32_t attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                  EGL_NONE};
    int32_t count = 0;
    // At most one config is asked for; count is how many matched, so 1 means the config is usable.
    ASSERT_EQ(eglChooseConfig(display_, attributes, &config_, 1, &count), 1u);
    ASSERT_EQ(count, 1);
  }
  void TearDown() override {
    OSThreadTest::TearDown();  // the GL device's stop releases what is left
    qvoGLTestAccess::Unbind();
  }

  void* display_ = nullptr;
  void* config_ = nullptr;
};

TEST_F(GLMesa, APbufferContextClearsAndReadsBack) {
  // An 8 x 8 pbuffer; the pixel read below lies inside it.
  const int32_t size[] = {EGL_WIDTH, 8, EGL_HEIGHT, 8, EGL_NONE};
  void* surface = eglCreatePbufferSurface(display_, config_, size);
  ASSERT_NE(surface, nullptr);
  const int32_t version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  void* context = eglCreateContext(display_, config_, nullptr, version);
  ASSERT_NE(context, nullptr);
  // The host's EGL calls answer 1 (EGL_TRUE) on success.
  ASSERT_EQ(eglMakeCurrent(display_, surface, surface, context), 1u);
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  uint8_t pixel[4] = {};
  // One pixel, at x 3 and y 5, after a clear to opaque green, so RGBA should be 0, 255, 0, 255.
  glReadPixels(3, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 0);
  EXPECT_EQ(pixel[1], 255);
  EXPECT_EQ(pixel[2], 0);
  EXPECT_EQ(pixel[3], 255);
  EXPECT_NE(glGetString(0x1F02), nullptr);  // GL_VERSION
  // None of the calls above left an EGL error behind.
  EXPECT_EQ(eglGetError(), EGL_SUCCESS);
  // The context is released before the surface and context are destroyed; this call's result goes
  // unchecked.
  eglMakeCurrent(display_, nullptr, nullptr, nullptr);
  EXPECT_EQ(eglDestroySurface(display_, surface), 1u);
  EXPECT_EQ(eglDestroyContext(display_, context), 1u);
}

TEST_F(GLMesa, HandlesTheLibraryDoesNotKnowGetItsErrors) {
  // A pointer that no display, config, context or surface of the library's was made at, so every
  // call below must reject it.
  void* const bogus = reinterpret_cast<void*>(uintptr_t{0xBAD0});
  struct Case {
    const char* call;
    // Each call's result as a number: the pbuffer's pointer becomes 1 when non-null, so 0 means
    // failure in every case.
    uint32_t (*run)(void* display, void* bogus);
    int32_t error;
  };
  const Case cases[] = {
      {"eglMakeCurrent on a bad display", [](void*, void* b) { return eglMakeCurrent(b, nullptr, nullptr, nullptr); },
       EGL_BAD_DISPLAY},
      {"eglInitialize on a bad display", [](void*, void* b) { return eglInitialize(b, nullptr, nullptr); },
       EGL_BAD_DISPLAY},
      {"eglCreatePbufferSurface with a bad config",
       [](void* d, void* b) { return uint32_t(eglCreatePbufferSurface(d, b, nullptr) != nullptr); }, EGL_BAD_CONFIG},
      {"eglDestroyContext of a bad context", [](void* d, void* b) { return eglDestroyContext(d, b); },
       EGL_BAD_CONTEXT},
      {"eglDestroySurface of a bad surface", [](void* d, void* b) { return eglDestroySurface(d, b); },
       EGL_BAD_SURFACE},
      {"eglSwapBuffers of a bad surface", [](void* d, void* b) { return eglSwapBuffers(d, b); }, EGL_BAD_SURFACE},
  };
  for (const Case& c : cases) {
    // Names the case in any failure message.
    SCOPED_TRACE(c.call);
    EXPECT_EQ(c.run(display_, bogus), 0u);
    // eglGetError is read right after each call, so it reports that call's error; reading it also
    // resets the error to EGL_SUCCESS for the next case.
    EXPECT_EQ(eglGetError(), c.error);
  }
}

}  // namespace
