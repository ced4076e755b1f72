// The fixture of the framework's GL tests: the framework fixture, with the
// fake host's GL mode on Mesa and the GL layer started when a test asks.
// After each test the programs, the configuration and the state cache are
// let go while GL still runs, then the layer ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "module/engine/gl/egl_state.h"
#include "module/engine/gl/gl_layer.h"
#include "module/engine/test/fake_host_gl.h"
#include "module/framework/gl/cc_configuration.h"
#include "module/framework/gl/cc_draw_call_counter.h"
#include "module/framework/gl/cc_gl_state_cache.h"
#include "module/framework/gl/cc_shader_cache.h"
#include "module/framework/test/framework_fixture.h"

class FrameworkGLTest : public FrameworkTest {
 protected:
  void TearDown() override {
    scene2d::CCShaderCache::purgeShared();
    scene2d::CCConfiguration::purgeShared();
    scene2d::ccGLResetStateCache();
    scene2d::ccDrawCallCounter = 0;
    while (g_qkEGL.initCount > 0) QkGLTerminate();
    gl().stop();
    FrameworkTest::TearDown();
  }

  // Mesa on a pbuffer of that size, and the layer on it. Without
  // `shadowing` every state call of the layer reaches the driver. The
  // context is the process's kept one, as new (GLStart::reuse): these
  // tests look at what the framework draws, not at how contexts are made.
  bool startGL(int32_t width = 32, int32_t height = 32, bool shadowing = true) {
    if (!shadowing) host().setSetting("GL", "CacheState", "0");
    return gl().start(qkfake::GLStart{.width = width, .height = height, .reuse = true}) && QkGLInit();
  }

  qkfake::FakeGL& gl() const { return qkfake::FakeGL::get(); }

  // The recorded driver calls of that name from `from` on.
  int countSince(size_t from, const std::string& name) const {
    int n = 0;
    for (size_t i = from; i < gl().calls.size(); ++i) n += name == gl().calls[i].name;
    return n;
  }

  // Each channel of the pixel within `tolerance` of 0xRRGGBBAA.
  void expectPixel(int32_t x, int32_t y, uint32_t rgba, int tolerance = 2) const {
    const uint32_t got = gl().pixel(x, y);
    for (int shift = 0; shift < 32; shift += 8) {
      if (std::abs(int(got >> shift & 0xFF) - int(rgba >> shift & 0xFF)) <= tolerance) continue;
      ADD_FAILURE() << "pixel (" << x << "," << y << ") is " << std::hex << got << ", expected " << rgba;
      return;
    }
  }
};
