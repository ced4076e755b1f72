// The fixture of the GL layer's tests: the module bound to the fake host,
// whose GL mode each test starts as it needs; the layer is ended after
// each test, whatever the test left.
#pragma once

#include <cstring>

#include "module/engine/gl/egl_state.h"
#include "module/engine/gl/gl_extensions.h"
#include "module/engine/gl/gl_layer.h"
#include "module/engine/test/fake_host_gl.h"
#include "module/engine/test/fixture.h"

class GLTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    // As when the module is loaded: no extension found yet.
    std::memset(g_qkGLExtensionFlags, 0, sizeof g_qkGLExtensionFlags);
    g_qkGLWindowFramebuffer = -1;
  }
  void TearDown() override {
    while (g_qkEGL.initCount > 0) QkGLTerminate();
    gl().stop();
    ModuleTest::TearDown();
  }
  qkfake::FakeGL& gl() const { return qkfake::FakeGL::get(); }
};
