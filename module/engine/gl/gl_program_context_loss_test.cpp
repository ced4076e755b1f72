// Programs across a context loss on Mesa: a scene drawn with a program and
// the built-in quad draws the same pixels afterwards, with nothing made or
// given again by the test, whether the program was linked from shaders or
// loaded from a binary.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/gl/gl_kept_program.h"
#include "module/engine/gl/gl_quad.h"
#include "module/engine/test/fixture_gl.h"

namespace {

using namespace qkgl;

const char* const kSceneVertex =
    "uniform mat4 m; attribute vec2 pos; attribute vec2 uv; varying vec2 v;"
    "void main() { gl_Position = m * vec4(pos, 0.0, 1.0); v = uv; }";
const char* const kSceneFragment =
    "precision mediump float; uniform sampler2D s; uniform vec4 tint; uniform float fade; varying vec2 v;"
    "void main() { gl_FragColor = texture2D(s, v) * tint * fade; }";

// Attribute locations no link would choose by itself.
constexpr GLuint kPos = 3, kUV = 7;

class GLProgramContextLossTest : public GLTest {
 protected:
  static constexpr int kSize = 32;

  void SetUp() override {
    GLTest::SetUp();
    ASSERT_TRUE(gl().start(qkfake::GLStart{true, kSize, kSize, true}));
    ASSERT_TRUE(QkGLInit());
    // A 2 x 2 texture on each of units 0 (the quad's) and 1 (the program's).
    static const uint8_t warm[] = {255, 0, 0, 255, 255, 200, 0, 255, 200, 100, 50, 255, 255, 255, 255, 255};
    static const uint8_t cool[] = {0, 0, 255, 255, 0, 255, 255, 255, 0, 128, 0, 255, 90, 90, 90, 255};
    for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE0 + 1}) {
      glActiveTexture(unit);
      glBindTexture(GL_TEXTURE_2D, texture(unit == GL_TEXTURE0 ? warm : cool));
    }
    // One quad of positions and coordinates in a buffer.
    const GLfloat vertices[16] = {-1, -1, 0, 1, 1, -1, 1, 1, -1, 1, 0, 0, 1, 1, 1, 0};
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
    glVertexAttribPointer(kPos, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    glVertexAttribPointer(kUV, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
    glEnableVertexAttribArray(kPos);
    glEnableVertexAttribArray(kUV);
  }

  static GLuint texture(const uint8_t* texels) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    return t;
  }

  static GLuint linked() {
    const GLuint program = glCreateProgram();
    const GLuint vertex = QkGLCompileBuiltinShader(GL_VERTEX_SHADER, kSceneVertex);
    const GLuint fragment = QkGLCompileBuiltinShader(GL_FRAGMENT_SHADER, kSceneFragment);
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, kPos, "pos");
    glBindAttribLocation(program, kUV, "uv");
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return program;
  }

  // Colour, matrix, number and sampler values, given once.
  static void giveUniforms(GLuint program) {
    glUseProgram(program);
    const GLfloat matrix[16] = {0.75f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0.2f, -0.3f, 0, 1};
    glUniformMatrix4fv(glGetUniformLocation(program, "m"), 1, GL_FALSE, matrix);
    glUniform4f(glGetUniformLocation(program, "tint"), 1.0f, 0.5f, 1.0f, 1.0f);
    glUniform1f(glGetUniformLocation(program, "fade"), 0.75f);
    glUniform1i(glGetUniformLocation(program, "s"), 1);
  }

  // The program's quad and the built-in one in a corner, read back.
  std::vector<uint8_t> frame(GLuint program) const {
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);  // the attributes keep their buffer
    glBindBuffer(GL_ARRAY_BUFFER, 0);       // the quad's corners are in client memory
    QkGLDrawQuad(0, 0, 8, 8, 0.0f, 0.0f, 1.0f, 1.0f, 255, 255, 255, 255);
    return gl().readPixels(0, 0, kSize, kSize);
  }

  static size_t colours(const std::vector<uint8_t>& pixels) {
    std::set<uint32_t> out;
    for (size_t p = 0; p < pixels.size(); p += 4)
      out.insert(uint32_t(pixels[p]) << 24 | uint32_t(pixels[p + 1]) << 16 | uint32_t(pixels[p + 2]) << 8);
    return out.size();
  }

  int linksOf(GLuint program, size_t from) const {
    int n = 0;
    for (size_t i = from; i < gl().calls.size(); ++i)
      n += gl().calls[i].name == std::string("glLinkProgram") &&
           gl().calls[i].args[0] == QkGLObjectMapName(&g_qkGLPrograms, program);
    return n;
  }
  GLint driverProgramInt(GLuint program, GLenum name) const {
    GLint value = -1;
    gl().driverAs<void (*)(GLuint, GLenum, GLint*)>("glGetProgramiv")(QkGLObjectMapName(&g_qkGLPrograms, program),
                                                                       name, &value);
    return value;
  }
};

TEST_F(GLProgramContextLossTest, ALinkedProgramAndTheQuadDrawTheSamePixelsAfterALoss) {
  const GLuint program = linked();
  giveUniforms(program);
  const std::vector<uint8_t> before = frame(program);
  ASSERT_GE(colours(before), 6u);  // the ground, four tinted texels, the quad's
  ASSERT_EQ(GLenum(glGetError()), GL_NO_ERROR);
  const GLuint oldName = QkGLObjectMapName(&g_qkGLPrograms, program);

  const size_t mark = gl().calls.size();
  gl().loseContext();
  EXPECT_NE(QkGLObjectMapName(&g_qkGLPrograms, program), oldName);
  EXPECT_EQ(linksOf(program, mark), 1);
  EXPECT_EQ(driverProgramInt(program, GL_LINK_STATUS), GL_TRUE);
  EXPECT_EQ(glGetAttribLocation(program, "uv"), GLint(kUV));
  EXPECT_TRUE(frame(program) == before) << "the scene draws differently after the loss";
  EXPECT_EQ(GLenum(glGetError()), GL_NO_ERROR);

  // And again: a record lasts through any number of losses.
  gl().loseContext();
  EXPECT_TRUE(frame(program) == before);
}

TEST_F(GLProgramContextLossTest, AProgramLoadedFromABinaryComesBackFromItWithItsUniforms) {
  GLint formats = 0;
  gl().driverAs<void (*)(GLenum, GLint*)>("glGetIntegerv")(GL_NUM_PROGRAM_BINARY_FORMATS_OES, &formats);
  ASSERT_GE(formats, 1) << "Mesa offers a program-binary format";
  const GLuint source = linked();
  std::vector<uint8_t> binary(size_t(driverProgramInt(source, GL_PROGRAM_BINARY_LENGTH_OES)));
  ASSERT_FALSE(binary.empty());
  // The pair as the rest of the module fetches it: the layer's own.
  using Get = void (*)(GLuint, GLsizei, GLsizei*, GLenum*, void*);
  using Load = void (*)(GLuint, GLenum, const void*, GLint);
  const auto get = reinterpret_cast<Get>(eglGetProcAddress("glGetProgramBinaryOES"));
  const auto load = reinterpret_cast<Load>(eglGetProcAddress("glProgramBinaryOES"));
  GLsizei length = 0;
  GLenum format = 0;
  get(source, GLsizei(binary.size()), &length, &format, binary.data());
  ASSERT_EQ(size_t(length), binary.size());
  glDeleteProgram(source);

  const GLuint program = glCreateProgram();
  load(program, format, binary.data(), length);
  ASSERT_EQ(driverProgramInt(program, GL_LINK_STATUS), GL_TRUE);
  const QkGLKeptProgram& kept = *QkGLKeptProgramOf(program, false);
  EXPECT_EQ(kept.binaryFormat, format);
  EXPECT_EQ(kept.binaryLength, length);
  EXPECT_GE(kept.uniformCount, 4);  // m, s, tint, fade
  giveUniforms(program);
  const std::vector<uint8_t> before = frame(program);
  ASSERT_GE(colours(before), 6u);

  const size_t mark = gl().calls.size();
  gl().loseContext();
  EXPECT_EQ(linksOf(program, mark), 0);  // loaded, not linked
  EXPECT_EQ(driverProgramInt(program, GL_LINK_STATUS), GL_TRUE);
  EXPECT_TRUE(frame(program) == before) << "the loaded program draws differently after the loss";
  EXPECT_EQ(GLenum(glGetError()), GL_NO_ERROR);
}

}  // namespace
