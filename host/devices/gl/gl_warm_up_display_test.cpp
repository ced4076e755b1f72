// The warm-up's context as the game's, on the system's Mesa and a real X
// display (run under xvfb-run): started as the boot starts it, it is what
// the game's first eglCreateContext for OpenGL ES 2 gets, once; it draws
// into the game's window surface, before and after the first picture; any
// other request is made by the library as before.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "host/devices/gl/gl_warm_up.h"
#include "host/devices/gl/test/gl_on_display_fixture.h"

namespace {

using namespace gl_on_display;

constexpr int32_t EGL_CONFIG_ID = 0x3028, EGL_CONTEXT_FLAGS_KHR = 0x30FC, EGL_SUCCESS = 0x3000,
                  EGL_PLATFORM_SURFACELESS_MESA = 0x31DD;
constexpr uint32_t EGL_OPENGL_API = 0x30A2, GL_COLOR_BUFFER_BIT = 0x4000, GL_RGBA = 0x1908, GL_UNSIGNED_BYTE = 0x1401;

class GLWarmUpOnDisplay : public gl_on_display::GLOnDisplay {
 protected:
  bool warmsUp() const override { return true; }

  static int32_t configIdOf(void* display, void* config) {
    int32_t id = -1;
    eglGetConfigAttrib(display, config, EGL_CONFIG_ID, &id);
    return id;
  }
  // The configuration a context was made with: 0 for one made without, as
  // the warm-up's is.
  static int32_t contextConfigId(void* display, void* context) {
    int32_t id = -1;
    eglQueryContext(display, context, EGL_CONFIG_ID, &id);
    return id;
  }

  // Clears the current surface to the colour and reads a pixel back.
  static void expectClearsTo(uint8_t red, uint8_t green) {
    glClearColor(red / 255.0f, green / 255.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    uint8_t pixel[4] = {};
    glReadPixels(3, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], red);
    EXPECT_EQ(pixel[1], green);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_EQ(pixel[3], 255);
    EXPECT_EQ(glGetError(), 0u);
  }
};

TEST_F(GLWarmUpOnDisplay, TheGamesFirstContextIsTheWarmUpsOnce) {
  void* const first = eglCreateContext(display_, config_, nullptr, kVersion2);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(contextConfigId(display_, first), 0);
  void* const second = eglCreateContext(display_, config_, nullptr, kVersion2);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(contextConfigId(display_, second), configIdOf(display_, config_));
  EXPECT_EQ(eglDestroyContext(display_, second), 1u);
  EXPECT_EQ(eglDestroyContext(display_, first), 1u);
  EXPECT_EQ(eglGetError(), EGL_SUCCESS);
}

// The game's window, its configuration's surface and the handed context,
// which the first picture leaves to the game.
TEST_F(GLWarmUpOnDisplay, TheHandedContextDrawsIntoTheGamesWindowBeforeAndAfterTheFirstPicture) {
  const uintptr_t window = qvoGLGetNativeWindow();
  ASSERT_NE(window, 0u);
  void* const surface = eglCreateWindowSurface(display_, config_, window, nullptr);
  ASSERT_NE(surface, nullptr);
  void* const context = eglCreateContext(display_, config_, nullptr, kVersion2);
  ASSERT_NE(context, nullptr);
  ASSERT_EQ(contextConfigId(display_, context), 0);
  ASSERT_EQ(eglMakeCurrent(display_, surface, surface, context), 1u);
  expectClearsTo(0, 255);
  qvoGLWarmUpAfterFirstPicture();
  expectClearsTo(255, 0);
  EXPECT_EQ(eglGetError(), EGL_SUCCESS);
  EXPECT_EQ(eglMakeCurrent(display_, nullptr, nullptr, nullptr), 1u);
  EXPECT_EQ(eglDestroySurface(display_, surface), 1u);
  EXPECT_EQ(eglDestroyContext(display_, context), 1u);
}

// The game destroys the handed context; the warm-up's release does not
// again (a second destroy would leave EGL_BAD_CONTEXT on this thread).
TEST_F(GLWarmUpOnDisplay, TheReleaseAfterTheGameDestroyedTheHandedContextIsClean) {
  void* const context = eglCreateContext(display_, config_, nullptr, kVersion2);
  ASSERT_NE(context, nullptr);
  ASSERT_EQ(contextConfigId(display_, context), 0);
  EXPECT_EQ(eglDestroyContext(display_, context), 1u);
  ASSERT_EQ(eglGetError(), EGL_SUCCESS);
  qvoGLWarmUpAfterFirstPicture();
  qvoGLWarmUpRelease();
  EXPECT_EQ(eglGetError(), EGL_SUCCESS);
}

// Anything but the warm-up's own request is the library's to make, and
// leaves the warm-up's context for the request that matches.
TEST_F(GLWarmUpOnDisplay, AnyOtherRequestTakesTheLibrarysPath) {
  // A display of its own, on the same library.
  void* const egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(egl, nullptr);
  using GetPlatformDisplay = void* (*)(uint32_t, void*, const intptr_t*);
  using Initialize = uint32_t (*)(void*, int32_t*, int32_t*);
  using Terminate = uint32_t (*)(void*);
  auto getPlatformDisplay = reinterpret_cast<GetPlatformDisplay>(dlsym(egl, "eglGetPlatformDisplay"));
  auto initialize = reinterpret_cast<Initialize>(dlsym(egl, "eglInitialize"));
  auto terminate = reinterpret_cast<Terminate>(dlsym(egl, "eglTerminate"));
  ASSERT_TRUE(getPlatformDisplay && initialize && terminate);
  void* const other = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  ASSERT_NE(other, display_);
  ASSERT_EQ(initialize(other, nullptr, nullptr), 1u);
  void* const otherConfig = chooseConfig(other, EGL_PBUFFER_BIT);
  ASSERT_NE(otherConfig, nullptr);

  const int32_t version3[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
  void* const share = eglCreateContext(display_, config_, nullptr, version3);
  ASSERT_NE(share, nullptr);
  ASSERT_NE(contextConfigId(display_, share), 0);

  const int32_t moreAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_CONTEXT_FLAGS_KHR, 0, EGL_NONE};
  const int32_t version1[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
  const int32_t none[] = {EGL_NONE};
  const struct {
    const char* request;
    void* display;
    void* config;
    void* share;
    const int32_t* attributes;
    uint32_t api;
  } cases[] = {
      {"another display", other, otherConfig, nullptr, kVersion2, EGL_OPENGL_ES_API},
      {"a share context", display_, config_, share, kVersion2, EGL_OPENGL_ES_API},
      {"client version 3", display_, config_, nullptr, version3, EGL_OPENGL_ES_API},
      {"client version 1", display_, config_, nullptr, version1, EGL_OPENGL_ES_API},
      {"an attribute more", display_, config_, nullptr, moreAttributes, EGL_OPENGL_ES_API},
      {"no attributes", display_, config_, nullptr, nullptr, EGL_OPENGL_ES_API},
      {"an empty list", display_, config_, nullptr, none, EGL_OPENGL_ES_API},
      {"desktop OpenGL", display_, config_, nullptr, kVersion2, EGL_OPENGL_API},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    ASSERT_EQ(eglBindAPI(c.api), 1u);
    void* const context = eglCreateContext(c.display, c.config, c.share, c.attributes);
    ASSERT_EQ(eglBindAPI(EGL_OPENGL_ES_API), 1u);
    // Some the library refuses; none is the warm-up's.
    if (!context) continue;
    EXPECT_EQ(contextConfigId(c.display, context), configIdOf(c.display, c.config));
    EXPECT_EQ(eglDestroyContext(c.display, context), 1u);
  }
  void* const handed = eglCreateContext(display_, config_, nullptr, kVersion2);
  ASSERT_NE(handed, nullptr);
  EXPECT_EQ(contextConfigId(display_, handed), 0);
  EXPECT_EQ(eglDestroyContext(display_, handed), 1u);
  EXPECT_EQ(eglDestroyContext(display_, share), 1u);
  terminate(other);
  dlclose(egl);
}

class GLWithoutWarmUpOnDisplay : public GLWarmUpOnDisplay {
 protected:
  bool warmsUp() const override { return false; }
};

TEST_F(GLWithoutWarmUpOnDisplay, TheLibraryMakesTheGamesContext) {
  void* const context = eglCreateContext(display_, config_, nullptr, kVersion2);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(contextConfigId(display_, context), configIdOf(display_, config_));
  EXPECT_EQ(eglDestroyContext(display_, context), 1u);
}

}  // namespace
