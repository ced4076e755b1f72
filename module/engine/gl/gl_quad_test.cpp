// The built-in quad on Mesa: each texel lands where the texture
// coordinates put it, tinted, on ES 2.0 and ES 1.1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/gl/gl_quad.h"
#include "module/engine/gl/gl_settings.h"
#include "module/engine/test/fixture_gl.h"

namespace {

using namespace qkgl;

class GLQuadTest : public GLTest, public ::testing::WithParamInterface<bool> {
 protected:
  // A 2 x 2 texture: first row red, green; second row blue, white.
  void makeTexture() {
    static const uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    if (!GetParam()) glEnable(GL_TEXTURE_2D);
  }
  void expectPixel(int32_t x, int32_t y, uint32_t rgba) const {
    const uint32_t got = gl().pixel(x, y);
    for (int shift = 0; shift < 32; shift += 8) {
      const int a = int(got >> shift & 0xFF), b = int(rgba >> shift & 0xFF);
      if (std::abs(a - b) > 1) {
        ADD_FAILURE() << "pixel (" << x << "," << y << ") is " << std::hex << got << ", expected " << rgba;
        return;
      }
    }
  }
};

TEST_P(GLQuadTest, EachTexelLandsWhereItsCoordinatesPutItTinted) {
  ASSERT_TRUE(gl().start(qkfake::GLStart{GetParam(), 32, 32, true}));
  ASSERT_TRUE(QkGLInit());
  EXPECT_EQ(QkGLQuadProgramHandle() != 0, GetParam());
  makeTexture();
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  // The whole surface: the texture's first row at the top.
  QkGLDrawQuad(0, 0, 32, 32, 0.0f, 0.0f, 1.0f, 1.0f, 255, 128, 64, 255);
  expectPixel(8, 24, 0xFF0000FFu);   // red, top left
  expectPixel(24, 24, 0x008000FFu);  // green, top right
  expectPixel(8, 8, 0x000040FFu);    // blue, bottom left
  expectPixel(24, 8, 0xFF8040FFu);   // white, bottom right
  EXPECT_EQ(GLenum(glGetError()), GL_NO_ERROR);

  // A part of the surface from the right half of the texture, untinted.
  glClear(GL_COLOR_BUFFER_BIT);
  QkGLDrawQuad(8, 4, 16, 8, 0.5f, 0.0f, 0.5f, 1.0f, 255, 255, 255, 255);
  expectPixel(12, 10, 0x00FF00FFu);  // upper half: green
  expectPixel(20, 6, 0xFFFFFFFFu);   // lower half: white
  expectPixel(4, 6, 0x00000000u);    // outside: untouched
  expectPixel(12, 14, 0x00000000u);
}

INSTANTIATE_TEST_SUITE_P(Versions, GLQuadTest, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "ES20" : "ES11"); });

class GLQuadProgramTest : public GLTest {};

TEST_F(GLQuadProgramTest, TheProgramIsMadeFromTheSourcesWithItsAttributesBound) {
  ASSERT_TRUE(gl().start());
  ASSERT_TRUE(QkGLInit());
  const GLuint program = QkGLQuadProgramHandle();
  ASSERT_NE(program, 0u);
  EXPECT_EQ(glGetAttribLocation(program, "inVert"), 0);
  EXPECT_EQ(glGetAttribLocation(program, "inUV0"), 1);
  const auto sources = gl().callsOf("glShaderSource");
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[0].args[1], 1);  // one string each
  // With "CacheShaders" on when made, its end sets the rows back on.
  QkGLSetInt(QK_GL_CACHE_SHADERS, 0);
  QkGLSetInt(QK_GL_CONSISTENT_HANDLES, 0);
  QkGLTerminate();
  EXPECT_EQ(QkGLGetInt(QK_GL_CACHE_SHADERS), 1);
  EXPECT_EQ(QkGLGetInt(QK_GL_CONSISTENT_HANDLES), 1);
}

TEST_F(GLQuadProgramTest, ASourceThatDoesNotCompileGivesNoShader) {
  ASSERT_TRUE(gl().start());
  ASSERT_TRUE(QkGLInit());
  EXPECT_EQ(QkGLCompileBuiltinShader(GL_VERTEX_SHADER, "void main(void) { not glsl }"), 0u);
  EXPECT_NE(QkGLCompileBuiltinShader(GL_VERTEX_SHADER, kQkGLQuadVertexSource), 0u);
  EXPECT_NE(QkGLCompileBuiltinShader(GL_FRAGMENT_SHADER, kQkGLQuadFragmentSource), 0u);
}

}  // namespace
