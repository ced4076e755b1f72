// A whole context loss on Mesa: what a scene set up before it draws after
// it, with the same handles, and the state asked of the driver.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/gl/gl_object_map.h"
#include "module/engine/gl/gl_settings.h"
#include "module/engine/gl/gl_state.h"
#include "module/engine/test/gl_texture_probe.h"
#include "module/engine/gl/gl_texture_records.h"
#include "module/engine/test/fixture_gl.h"

namespace {

using namespace qkgl;
using namespace qkprobe;

// Passes the texture coordinate straight through and samples one texture, so each quad shows its
// unit's texels unchanged.
const char* const kVertexSource =
    "attribute vec2 position; attribute vec2 uv; varying vec2 v;"
    "void main() { gl_Position = vec4(position, 0.0, 1.0); v = uv; }";
const char* const kFragmentSource =
    "precision mediump float; uniform sampler2D sampler; varying vec2 v;"
    "void main() { gl_FragColor = texture2D(sampler, v); }";

// The test's program: attributes 0 and 1, bound before the link.
GLuint makeProgram() {
  const GLuint program = glCreateProgram();
  glAttachShader(program, QkGLCompileBuiltinShader(GL_VERTEX_SHADER, kVertexSource));
  glAttachShader(program, QkGLCompileBuiltinShader(GL_FRAGMENT_SHADER, kFragmentSource));
  // Bound before glLinkProgram, where binding takes effect, so that position and uv land on
  // attributes 0 and 1, the indices the vertex pointers below use.
  glBindAttribLocation(program, 0, "position");
  glBindAttribLocation(program, 1, "uv");
  glLinkProgram(program);
  return program;
}

class GLContextLossTest : public GLTest {
 protected:
  // Asks the driver itself, past the layer's latch and records, so what the layer restored is read
  // as the driver holds it.
  GLenum driverError() const { return gl().driverAs<GLenum (*)()>("glGetError")(); }
  std::vector<GLint> driverInts(GLenum name, int count) const {
    // Filled with -1 first, so that any entry the driver leaves unwritten shows up in the
    // comparison.
    std::vector<GLint> values(size_t(count), -1);
    gl().driverAs<void (*)(GLenum, GLint*)>("glGetIntegerv")(name, values.data());
    return values;
  }
};

TEST_F(GLContextLossTest, OnES20AScenesTexturesBuffersAndStateComeBackUnderTheSameHandles) {
  ASSERT_TRUE(gl().start(qkfake::GLStart{true, 64, 64, true}));
  ASSERT_TRUE(QkGLInit());

  // Four textures, one per unit, in the formats the game uploads.
  const Format* formats[4] = {&kRGBA8888, &kRGB565, &kRGBA4444, &kAlpha8};
  GLuint textures[4];
  for (int i = 0; i < 4; ++i) {
    const std::vector<uint8_t> image = pattern(*formats[i], 4, 4, 4, i);
    // Each texture is made while its own unit is active, which leaves texture i bound on unit i
    // for the sampler values set in the frame.
    glActiveTexture(GL_TEXTURE0 + GLenum(i));
    textures[i] = makeTexture(*formats[i], 4, 4, 4, image.data());
  }
  // Unit 2 stays active through the loss, and the driver's active unit is checked against it
  // afterwards.
  glActiveTexture(GL_TEXTURE0 + 2);
  // A texture without a record: it cannot come back.
  QkGLSetInt(QK_GL_CACHE_TEXTURES, 0);
  GLuint unkept = 0;
  glGenTextures(1, &unkept);
  // Caching is on again before any other object is made, so this handle is the only one without a
  // record.
  QkGLSetInt(QK_GL_CACHE_TEXTURES, 1);

  // Four quads in one buffer, drawn through an element buffer.
  std::vector<GLfloat> vertices;
  for (int q = 0; q < 4; ++q) {
    // Quad q covers a quarter of clip space, each quad one unit wide and high: q=0 starts at
    // (-1,-1), q=1 at (0,-1), q=2 at (-1,0) and q=3 at (0,0).
    const float x = q % 2 ? 0.0f : -1.0f, y = q / 2 ? 0.0f : -1.0f;
    // Each corner is x, y, u, v: four floats, or 16 bytes, the stride given to both attribute
    // pointers.
    const float corners[4][4] = {{x, y, 0, 1}, {x + 1, y, 1, 1}, {x + 1, y + 1, 1, 0}, {x, y + 1, 0, 0}};
    for (const auto& c : corners) vertices.insert(vertices.end(), c, c + 4);
  }
  std::vector<uint16_t> indices;
  // Two triangles per quad over its four corners: quad 2 gives 8, 9, 10, 8, 10, 11, which makes 24
  // indices in all.
  for (uint16_t q = 0; q < 4; ++q)
    for (uint16_t k : {0, 1, 2, 0, 2, 3}) indices.push_back(uint16_t(q * 4 + k));
  GLuint buffers[2];
  glGenBuffers(2, buffers);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(GLfloat)), vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
  // 24 indices of 2 bytes each: 48 bytes.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
  // uv starts 8 bytes into each 16-byte corner, after the two position floats.
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  // The element-array binding stays on buffers[1], from which glDrawElements below reads its
  // offsets.
  glBindBuffer(GL_ARRAY_BUFFER, 0);  // the pointers keep theirs

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
  glEnable(GL_SCISSOR_TEST);
  // The scissor box and viewport are compared with the driver's after the loss, and each frame
  // reads back exactly the scissor box.
  glScissor(4, 4, 56, 56);
  glViewport(8, 8, 48, 48);

  // Only the program and its uniform are given for each frame.
  const auto frame = [&](GLuint program) {
    glUseProgram(program);
    const GLint sampler = glGetUniformLocation(program, "sampler");
    glClear(GL_COLOR_BUFFER_BIT);
    for (int q = 0; q < 4; ++q) {
      // Sampler value q picks unit q, so quad q draws texture q.
      glUniform1i(sampler, q);
      // Six 2-byte indices per quad, so quad 3 starts at byte offset 36.
      glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(uintptr_t(q) * 12));
    }
    // Outside the scissor box a new surface holds whatever it holds.
    return gl().readPixels(4, 4, 56, 56);
  };
  const GLuint program = makeProgram();
  const std::vector<uint8_t> before = frame(program);
  ASSERT_EQ(driverError(), GL_NO_ERROR);
  std::set<uint32_t> colours;
  for (size_t p = 0; p < before.size(); p += 4)
    colours.insert(uint32_t(before[p]) << 24 | uint32_t(before[p + 1]) << 16 | uint32_t(before[p + 2]) << 8 |
                   before[p + 3]);
  ASSERT_GE(colours.size(), 40u);  // sixty-four texels over a cleared ground

  // The driver names behind each handle before the loss; below, the handles must stay the same
  // while the names change.
  std::vector<GLuint> oldNames;
  for (GLuint t : textures) oldNames.push_back(QkGLObjectMapName(&g_qkGLTextures, t));
  for (GLuint b : buffers) oldNames.push_back(QkGLObjectMapName(&g_qkGLBuffers, b));
  gl().loseContext();

  EXPECT_EQ(QkGLObjectMapName(&g_qkGLTextures, unkept), 0u);  // its slot is free
  // A different driver name under the same handle shows that the object was made again rather than
  // left as it was.
  for (int i = 0; i < 4; ++i)
    EXPECT_NE(QkGLObjectMapName(&g_qkGLTextures, textures[i]), oldNames[size_t(i)]) << formats[i]->what;
  for (int i = 0; i < 2; ++i) EXPECT_NE(QkGLObjectMapName(&g_qkGLBuffers, buffers[i]), oldNames[size_t(4 + i)]);
  // Read from the driver: the active unit, scissor box and viewport set before the loss must have
  // been replayed.
  EXPECT_EQ(driverInts(GL_ACTIVE_TEXTURE, 1)[0], GLint(GL_TEXTURE0 + 2));
  EXPECT_EQ(driverInts(GL_SCISSOR_BOX, 4), (std::vector<GLint>{4, 4, 56, 56}));
  EXPECT_EQ(driverInts(GL_VIEWPORT, 4), (std::vector<GLint>{8, 8, 48, 48}));

  // The same program, current across the loss.
  const std::vector<uint8_t> after = frame(program);
  // Compared byte for byte over the scissor box, so every texel of every format must come back as
  // uploaded.
  EXPECT_TRUE(after == before) << "the scene draws differently after the loss";
  EXPECT_EQ(GLenum(glGetError()), GL_NO_ERROR);

  // Binding the unkept handle makes a new, empty texture for it.
  glBindTexture(GL_TEXTURE_2D, unkept);
  const GLuint name = QkGLObjectMapName(&g_qkGLTextures, unkept);
  EXPECT_NE(name, 0u);
  EXPECT_TRUE(gl().driverAs<GLboolean (*)(GLuint)>("glIsTexture")(name));
  // Its record holds no kept levels: the texture is new and empty, not brought back from before.
  const auto* fresh = static_cast<QkGLKeptTexture*>(QkGLObjectMapRecord(&g_qkGLTextures, unkept, false));
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->levels, nullptr);
}

// The fixed-function state the driver reports: lights, material, fog, the
// environment of two units, the three kinds of matrix, the units selected.
std::vector<float> fixedFunctionState() {
  auto& gl = qkfake::FakeGL::get();
  std::vector<float> out;
  const auto add = [&](const GLfloat* v, int n) { out.insert(out.end(), v, v + n); };
  GLfloat v[16];
  GLint i[4];
  using GetLight = void (*)(GLenum, GLenum, GLfloat*);
  for (GLenum light : {GL_LIGHT0, GL_LIGHT0 + 1, GL_LIGHT0 + 2})
    for (GLenum name : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_POSITION, GL_SPOT_DIRECTION, GL_SPOT_CUTOFF,
                        GL_CONSTANT_ATTENUATION}) {
      gl.driverAs<GetLight>("glGetLightfv")(light, name, v);
      // How many floats each name returns: three for the spot direction, one for names from
      // GL_SPOT_EXPONENT up (here the cutoff and the constant attenuation), and four for the
      // colours and the position.
      add(v, name == GL_SPOT_DIRECTION ? 3 : name >= GL_SPOT_EXPONENT ? 1 : 4);
    }
  for (GLenum name : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION, GL_SHININESS}) {
    gl.driverAs<GetLight>("glGetMaterialfv")(GL_FRONT, name, v);
    add(v, name == GL_SHININESS ? 1 : 4);
  }
  using GetFloats = void (*)(GLenum, GLfloat*);
  using GetInts = void (*)(GLenum, GLint*);
  for (GLenum name : {GL_FOG_MODE, GL_FOG_DENSITY, GL_FOG_START, GL_FOG_END, GL_FOG_COLOR}) {
    gl.driverAs<GetFloats>("glGetFloatv")(name, v);
    add(v, name == GL_FOG_COLOR ? 4 : 1);
  }
  // The active unit is saved, each unit is selected to read its environment and texture matrix,
  // and then the saved unit is put back, since GL_ACTIVE_TEXTURE itself is read at the end.
  GLint active = 0;
  gl.driverAs<GetInts>("glGetIntegerv")(GL_ACTIVE_TEXTURE, &active);
  for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE0 + 1}) {
    gl.driverAs<void (*)(GLenum)>("glActiveTexture")(unit);
    using GetEnv = void (*)(GLenum, GLenum, GLfloat*);
    for (GLenum name : {GL_TEXTURE_ENV_MODE, GL_COMBINE_RGB, GL_RGB_SCALE, GL_SRC1_RGB, GL_TEXTURE_ENV_COLOR}) {
      gl.driverAs<GetEnv>("glGetTexEnvfv")(GL_TEXTURE_ENV, name, v);
      add(v, name == GL_TEXTURE_ENV_COLOR ? 4 : 1);
    }
    gl.driverAs<GetFloats>("glGetFloatv")(GL_TEXTURE_MATRIX, v);
    add(v, 16);
  }
  gl.driverAs<void (*)(GLenum)>("glActiveTexture")(GLenum(active));
  for (GLenum name : {GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX}) {
    gl.driverAs<GetFloats>("glGetFloatv")(name, v);
    add(v, 16);
  }
  for (GLenum name : {GL_ACTIVE_TEXTURE, GL_CLIENT_ACTIVE_TEXTURE, GL_MATRIX_MODE}) {
    gl.driverAs<GetInts>("glGetIntegerv")(name, i);
    // Enums are stored as floats; these values are small enough to stay exact.
    out.push_back(float(i[0]));
  }
  return out;
}

TEST_F(GLContextLossTest, OnES11LightsMaterialFogEnvironmentAndMatricesComeBack) {
  // The surface turned or not: a projection read back already holds the turn.
  for (const char* rotate : {"0", "90"}) {
    SCOPED_TRACE(std::string("VirtualRotate ") + rotate);
    // Settings are cleared each round, so one round's rotation does not carry into the next.
    host().settings.clear();
    host().setSetting("GL", "VirtualRotate", rotate);
    ASSERT_TRUE(gl().start(qkfake::GLStart{false, 32, 32, true}));
    ASSERT_TRUE(QkGLInit());

    const GLfloat warm[4] = {0.9f, 0.6f, 0.3f, 1.0f}, cool[4] = {0.1f, 0.2f, 0.7f, 0.5f};
    const GLfloat position[4] = {1, 2, 3, 0}, direction[3] = {0, -1, 0};
    glLightfv(GL_LIGHT0 + 1, GL_AMBIENT, cool);
    glLightfv(GL_LIGHT0 + 1, GL_DIFFUSE, warm);
    glLightfv(GL_LIGHT0 + 1, GL_POSITION, position);
    glLightfv(GL_LIGHT0 + 1, GL_SPOT_DIRECTION, direction);
    glLightf(GL_LIGHT0 + 1, GL_SPOT_CUTOFF, 45);
    // 16.16 fixed point: 0x20000 is 2.0, and it is read back as a float.
    glLightx(GL_LIGHT0 + 2, GL_CONSTANT_ATTENUATION, 0x20000);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, warm);
    // 0.5, 0, 0.25 and 1.0 in 16.16 fixed point.
    glMaterialxv(GL_FRONT_AND_BACK, GL_EMISSION, std::vector<GLfixed>{0x8000, 0, 0x4000, 0x10000}.data());
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 12);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0 + 1);
    glFogx(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, 2);
    glFogf(GL_FOG_END, 9);
    glFogf(GL_FOG_DENSITY, 0.25f);
    glFogfv(GL_FOG_COLOR, cool);
    glEnable(GL_FOG);
    glActiveTexture(GL_TEXTURE0 + 1);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD);
    glTexEnvx(GL_TEXTURE_ENV, GL_RGB_SCALE, 0x20000);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_CONSTANT);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, warm);
    // Column-major: x gains half of y and a translation of 0.25.
    const GLfloat shear[16] = {1, 0, 0, 0, 0.5f, 1, 0, 0, 0, 0, 1, 0, 0.25f, 0, 0, 1};
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(shear);
    glMatrixMode(GL_PROJECTION);
    // Scales x by 2 and y by 3, and flips z.
    const GLfloat scale[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    glLoadMatrixf(scale);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(shear);
    glRotatef(30, 0, 0, 1);  // matrix operations reach the driver alone
    // The client unit is read back at the end, so it must come back as well.
    glClientActiveTexture(GL_TEXTURE0 + 1);

    const std::vector<float> before = fixedFunctionState();
    gl().loseContext();
    EXPECT_EQ(fixedFunctionState(), before);
    EXPECT_EQ(GLenum(glGetError()), GL_NO_ERROR);
    // Terminated and stopped each round, so the next rotation starts with a new layer and context.
    QkGLTerminate();
    gl().stop();
  }
}

TEST_F(GLContextLossTest, OnES11AGeneratedMipmapSettingComesBack) {
  ASSERT_TRUE(gl().start(qkfake::GLStart{false, 16, 16, true}));
  ASSERT_TRUE(QkGLInit());
  const std::vector<uint8_t> image = pattern(kRGBA8888, 4, 4, 4);
  const GLuint texture = makeTexture(kRGBA8888, 4, 4, 4, image.data());
  // The fixed-point form of the parameter call; the setting must be replayed onto the texture that
  // is made again.
  glTexParameterx(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
  gl().loseContext();
  glBindTexture(GL_TEXTURE_2D, texture);
  GLint generate = 0;
  // Asked of the driver, so the value comes from the texture made again and not from the layer's
  // record.
  gl().driverAs<void (*)(GLenum, GLenum, GLint*)>("glGetTexParameteriv")(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, &generate);
  EXPECT_EQ(generate, 1);
  // The texture made again still draws the uploaded image, as sampled.
  EXPECT_EQ(drawn(texture, 4, 4), sampledImage(kRGBA8888, image, 4, 4, 4));
}

}  // namespace
