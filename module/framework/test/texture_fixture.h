// The fixture of the texture, atlas and sprite tests: the framework's GL
// fixture on a pbuffer whose pixels are the units of an orthographic
// projection, files put into the fake host by name, and a texture drawn
// at its own size so that each pixel shows one texel exactly.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "module/engine/gl/gl_forwarders.h"
#include "module/framework/base/cc_autorelease_stack.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/gl/cc_builtin_shaders.h"
#include "module/framework/gl/cc_gl_enums.h"
#include "module/framework/gl/cc_gl_matrix.h"
#include "module/framework/gl/cc_gl_program.h"
#include "module/framework/gl/cc_gl_state_cache.h"
#include "module/framework/gl/cc_mat4.h"
#include "module/framework/gl/cc_shader_cache.h"
#include "module/framework/images/test/test_images.h"
#include "module/framework/input/cc_notification_center.h"
#include "module/framework/test/framework_gl_fixture.h"
#include "module/framework/textures/cc_texture2d.h"
#include "module/framework/textures/cc_texture_cache.h"

class TextureTest : public FrameworkGLTest {
 protected:
  static constexpr int32_t kSize = 64;

  void SetUp() override {
    FrameworkGLTest::SetUp();
    ASSERT_TRUE(startGL(kSize, kSize));
    scene2d::ccMat4 ortho;
    scene2d::ccGLMatrixMode(qkgl::GL_PROJECTION);
    scene2d::ccGLLoadIdentity();
    scene2d::ccGLMultMatrix(scene2d::ccMat4Ortho(&ortho, 0, kSize, 0, kSize, -1024, 1024));
    scene2d::ccGLMatrixMode(qkgl::GL_MODELVIEW);
    scene2d::ccGLLoadIdentity();
    clear();
  }

  void TearDown() override {
    scene2d::CCAutoreleaseStack::purge();
    scene2d::CCTextureCache::purgeShared();
    scene2d::CCNotificationCenter::purgeShared();
    scene2d::CCFileUtils::purgeShared();
    FrameworkGLTest::TearDown();
  }

  void addFile(const std::string& name, const std::vector<unsigned char>& bytes) {
    host().files[name].bytes.assign(bytes.begin(), bytes.end());
  }
  // How often the file was opened.
  int opens(const std::string& name) {
    int n = 0;
    for (const auto& [path, mode] : host().openRequests) n += path == name;
    return n;
  }

  void clear(float r = 0, float g = 0, float b = 0, float a = 0) {
    qkgl::glClearColor(r, g, b, a);
    qkgl::glClear(qkgl::GL_COLOR_BUFFER_BIT);
  }

  // The whole texture at its size in pixels, its texel (0, 0) on pixel
  // (x, y), with the plain textured program and no blending.
  void drawTexture(const scene2d::CCTexture2D* texture, float x = 0, float y = 0) {
    const float w = float(texture->widthInPixels()), h = float(texture->heightInPixels());
    const float positions[] = {x, y, x + w, y, x, y + h, x + w, y + h};
    const float coords[] = {0, 0, 1, 0, 0, 1, 1, 1};
    scene2d::CCGLProgram* program = scene2d::CCShaderCache::shared()->findProgram(scene2d::kCCShaderPositionTexture);
    program->use();
    program->setBuiltinUniforms();
    scene2d::ccGLBlendFunc(scene2d::GL_ONE, scene2d::GL_ZERO);
    scene2d::ccGLBindTexture2D(texture->glName());
    scene2d::ccGLSetVertexAttribs(scene2d::kCCVertexAttribFlagPosition | scene2d::kCCVertexAttribFlagTexCoords);
    qkgl::glVertexAttribPointer(scene2d::kCCVertexAttribPosition, 2, qkgl::GL_FLOAT, qkgl::GL_FALSE, 0, positions);
    qkgl::glVertexAttribPointer(scene2d::kCCVertexAttribTexCoords, 2, qkgl::GL_FLOAT, qkgl::GL_FALSE, 0, coords);
    qkgl::glDrawArrays(qkgl::GL_TRIANGLE_STRIP, 0, 4);
  }

  // The recorded arguments of the last driver call of that name.
  std::vector<double> lastCall(const std::string& name) const {
    const auto calls = gl().callsOf(name);
    return calls.empty() ? std::vector<double>{} : calls.back().args;
  }
};
