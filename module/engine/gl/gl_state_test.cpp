// State shadowing on Mesa: which calls reach the driver, the state sent to
// a new context, and the deletion rules.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/gl/gl_quad.h"
#include "module/engine/gl/gl_settings.h"
#include "module/engine/gl/gl_startup_flags.h"
#include "module/engine/gl/gl_state.h"
#include "module/engine/test/fixture_gl.h"

namespace {

using namespace qkgl;

// Names for the es2 argument of startLayer and for the case tables.
constexpr bool ES2 = true, ES11 = false;

class GLShadowTest : public GLTest {
 protected:
  // Each call starts from empty settings; setting CacheState to 0 turns the shadow off, as the
  // table test checks through QkGLStateExists. The recorded calls are cleared, so the layer's own
  // start-up calls are never counted.
  void startLayer(bool es2, bool cacheState = true) {
    host().settings.clear();
    if (!cacheState) host().setSetting("GL", "CacheState", "0");
    ASSERT_TRUE(gl().start(qkfake::GLStart{es2, 16, 16, true}));
    ASSERT_TRUE(QkGLInit());
    gl().calls.clear();
  }
  void endLayer() {
    // The layer is terminated before the fake driver stops.
    QkGLTerminate();
    gl().stop();
  }
  // How many of the calls from `mark` on carry one of the names.
  int reached(size_t mark, const std::string& names) const {
    int n = 0;
    std::istringstream words(names);
    // Each whitespace-separated name is counted on its own over the calls from mark on. So
    // "glColor4f glColor4x" adds the counts of both, and a name given twice would count twice.
    for (std::string name; words >> name;)
      for (size_t i = mark; i < gl().calls.size(); ++i) n += name == gl().calls[i].name;
    return n;
  }
  // Asks the driver directly, past the layer, so an error raised by any call sent during a case
  // shows here.
  GLenum driverError() const { return gl().driverAs<GLenum (*)()>("glGetError")(); }
};

const GLfloat kHalf[4] = {0.5f, 0.5f, 0.5f, 0.5f};
const GLfloat kGrey[4] = {0.3f, 0.3f, 0.3f, 1.0f};
const GLfloat kBlue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
const GLfloat kPoint[2] = {1.0f, 1.0f};
const GLfloat kColours[4] = {1.0f, 0.0f, 0.0f, 1.0f};

// Several cases call this once in a fresh layer and then bind name 1 directly, relying on that
// being the name returned.
GLuint newTexture() {
  GLuint t = 0;
  glGenTextures(1, &t);
  return t;
}

GLuint newBuffer() {
  GLuint b = 0;
  glGenBuffers(1, &b);
  return b;
}

// Kind is part of equality: 1.0f and 0x10000 mean the same value but differ, and a never-set value
// differs from fixed zero. Within the float kind the comparison is float equality, so 0 equals -0
// and NaN never equals itself.
TEST(GLTypedValueTest, ValuesOfDifferentKindsAreNeverEqual) {
  const GLfloat one = 1.0f, zero = 0.0f, negativeZero = -0.0f, nan = __builtin_nanf("");
  struct Case {
    const char* what;
    QkGLTypedValue<1> a, b;
    bool equal;
  };
  const Case cases[] = {
      {"the same float", QkGLFloat(one), QkGLFloat(one), true},
      {"floats compare as floats: 0 and -0", QkGLFloat(zero), QkGLFloat(negativeZero), true},
      {"floats compare as floats: NaN", QkGLFloat(nan), QkGLFloat(nan), false},
      {"1.0 and 0x10000", QkGLFloat(one), QkGLFixed(0x10000), false},
      {"equal bits, other kinds", QkGLFloat(one), QkGLFixed(0x3F800000), false},
      {"the same fixed point", QkGLFixed(0x10000), QkGLFixed(0x10000), true},
      {"never set and set to zero", QkGLTypedValue<1>{}, QkGLFixed(0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.a != c.b, !c.equal);
  }
  const GLfloat v[4] = {1, 2, 3, 4}, w[4] = {1, 2, 3, 5};
  EXPECT_TRUE(QkGLFloats<4>(v) == QkGLFloats<4>(v));
  EXPECT_FALSE(QkGLFloats<4>(v) == QkGLFloats<4>(w));  // the last value counts too
}

// Each case gets a fresh layer and runs its before calls uncounted. It then counts the named
// driver calls made by its calls and checks that the driver raised no error.
TEST_F(GLShadowTest, EachCallReachesTheDriverOnlyWhenItChangesWhatTheShadowHolds) {
  struct Case {
    const char* what;
    bool es2;
    bool cacheState;
    std::function<void()> before;  // not counted
    std::function<void()> calls;
    const char* names;  // the driver calls counted
    int reaches;
  };
  const auto none = [] {};
  const Case cases[] = {
      {"the same blend factors twice", ES2, true, none,
       [] {
         glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
         glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
       },
       "glBlendFunc", 1},
      {"without CacheState every call", ES2, false, none,
       [] {
         glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
         glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
       },
       "glBlendFunc", 2},
      {"one colour as floats then as fixed point", ES11, true, [] { glColor4f(0, 0, 0, 0); },
       [] {
         // The same colour in another kind: both calls reach the driver.
         glColor4f(1, 1, 1, 1);
         glColor4x(0x10000, 0x10000, 0x10000, 0x10000);
       },
       "glColor4f glColor4x", 2},
      {"one colour as floats twice", ES11, true, [] { glColor4f(0, 0, 0, 0); },
       [] {
         glColor4f(1, 1, 1, 1);
         glColor4f(1, 1, 1, 1);
       },
       "glColor4f", 1},
      {"bytes are fixed point: 255 is 0x10000", ES11, true, [] { glColor4f(0, 0, 0, 0); },
       [] {
         // The byte form counts as fixed point, with 255 as 0x10000, so across the two calls
         // glColor4x reaches the driver only once.
         QkGLColor4ub(255, 255, 255, 255);
         glColor4x(0x10000, 0x10000, 0x10000, 0x10000);
       },
       "glColor4x", 1},
      {"the colour after a draw with the colour array", ES11, true,
       [] {
         // GL leaves the current colour undefined after a draw that used the colour array, so the
         // same colour is sent again. After a draw without the array, as in the next case, it is
         // skipped.
         glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
         glEnableClientState(GL_VERTEX_ARRAY);
         glEnableClientState(GL_COLOR_ARRAY);
         glVertexPointer(2, GL_FLOAT, 0, kPoint);
         glColorPointer(4, GL_FLOAT, 0, kColours);
         glDrawArrays(GL_POINTS, 0, 1);
       },
       [] { glColor4f(0.5f, 0.5f, 0.5f, 0.5f); }, "glColor4f", 1},
      {"the colour after a draw without the colour array", ES11, true,
       [] {
         glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
         glEnableClientState(GL_VERTEX_ARRAY);
         glVertexPointer(2, GL_FLOAT, 0, kPoint);
         glDrawArrays(GL_POINTS, 0, 1);
       },
       [] { glColor4f(0.5f, 0.5f, 0.5f, 0.5f); }, "glColor4f", 0},
      {"the material after colour material is enabled", ES11, true,
       [] {
         // With colour material enabled, the material follows the current colour, so the same
         // material is sent again.
         glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kGrey);
         glEnable(GL_COLOR_MATERIAL);
       },
       [] { glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kGrey); }, "glMaterialfv", 1},
      {"the same material again", ES11, true, [] { glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kGrey); },
       [] { glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kGrey); }, "glMaterialfv", 0},
      {"ambient and diffuse: skipped only when both match", ES11, true,
       [] {
         glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kGrey);
         glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, kBlue);
       },
       [] {
         // The first call changes the diffuse from blue to grey and is sent; the second matches
         // both and is skipped.
         glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, kGrey);
         glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, kGrey);
       },
       "glMaterialfv", 1},
      {"one shininess whatever the face", ES11, true, none,
       [] {
         // The second float call is skipped; the fixed call of the same value is sent because the
         // kind differs, for two in all.
         glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 5);
         glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 5);
         glMaterialx(GL_FRONT_AND_BACK, GL_SHININESS, 5 << 16);
       },
       "glMaterialf glMaterialx", 2},
      {"a pointer with another array buffer bound", ES2, true,
       [] { glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kPoint); },
       [] {
         // The bound array buffer is part of the recorded pointer, so the same pointer with a new
         // buffer is sent.
         glBindBuffer(GL_ARRAY_BUFFER, newBuffer());
         glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kPoint);
       },
       "glVertexAttribPointer", 1},
      {"a pointer with the same array buffer bound", ES2, true,
       [] { glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kPoint); },
       [] { glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kPoint); }, "glVertexAttribPointer", 0},
      {"a texture bound again after its deletion on unit 1", ES2, true,
       [] {
         // Deleting the texture cleared unit 1's binding in the shadow, so binding name 1 on unit
         // 1 again reaches the driver.
         const GLuint t = newTexture();
         glActiveTexture(GL_TEXTURE0 + 1);
         glBindTexture(GL_TEXTURE_2D, t);
         glDeleteTextures(1, &t);
       },
       [] { glBindTexture(GL_TEXTURE_2D, 1); }, "glBindTexture", 1},
      {"a texture bound again on unit 1", ES2, true,
       [] {
         newTexture();
         glActiveTexture(GL_TEXTURE0 + 1);
         glBindTexture(GL_TEXTURE_2D, 1);
       },
       [] { glBindTexture(GL_TEXTURE_2D, 1); }, "glBindTexture", 0},
      {"one texture on two units", ES2, true,
       [] {
         newTexture();
         glActiveTexture(GL_TEXTURE0 + 1);
         glBindTexture(GL_TEXTURE_2D, 1);
       },
       [] {
         // Bindings are kept per unit: name 1 is new on unit 0 even though unit 1 holds it.
         glActiveTexture(GL_TEXTURE0);
         glBindTexture(GL_TEXTURE_2D, 1);
       },
       "glBindTexture", 1},
      {"2D texturing per unit", ES11, true,
       [] {
         glActiveTexture(GL_TEXTURE0 + 1);
         glEnable(GL_TEXTURE_2D);
       },
       [] {
         // Unit 1 is already enabled, so the first enable is skipped; unit 0's is sent.
         glEnable(GL_TEXTURE_2D);
         glActiveTexture(GL_TEXTURE0);
         glEnable(GL_TEXTURE_2D);
       },
       "glEnable", 1},
      {"stencil: the front face of both faces set", ES2, true, [] { glStencilFunc(GL_EQUAL, 1, 0xFF); },
       [] {
         // The front face already holds GL_EQUAL, so this call is skipped; the back call and the
         // two-face call each change a face and are sent.
         glStencilFuncSeparate(GL_FRONT, GL_EQUAL, 1, 0xFF);
         glStencilFuncSeparate(GL_BACK, GL_LESS, 1, 0xFF);
         glStencilFunc(GL_LESS, 1, 0xFF);
       },
       "glStencilFunc glStencilFuncSeparate", 2},
      {"the fog mode as a float is an integer", ES11, true, [] { glFogf(GL_FOG_MODE, float(GL_LINEAR)); },
       [] { glFogx(GL_FOG_MODE, GL_LINEAR); }, "glFogx", 0},
      {"fog values in two forms", ES11, true, [] { glFogf(GL_FOG_DENSITY, 0.5f); },
       [] { glFogx(GL_FOG_DENSITY, 0x8000); }, "glFogx", 1},
      {"a light's item twice, then another light's", ES11, true, none,
       [] {
         glLightfv(GL_LIGHT0 + 1, GL_DIFFUSE, kHalf);
         glLightfv(GL_LIGHT0 + 1, GL_DIFFUSE, kHalf);
         glLightfv(GL_LIGHT0 + 2, GL_DIFFUSE, kHalf);
       },
       "glLightfv", 2},
      {"the environment of each unit", ES11, true, [] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE); },
       [] {
         // The float form of the enum mode matches the integer stored, so it is skipped; unit 1's
         // environment is its own and is sent.
         glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, float(GL_REPLACE));
         glActiveTexture(GL_TEXTURE0 + 1);
         glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
       },
       "glTexEnvf glTexEnvi", 1},
      {"only GL_TEXTURE_ENV is kept", ES11, true, none,
       [] {
         // Targets other than GL_TEXTURE_ENV are not shadowed, so both calls are sent.
         glTexEnvi(GL_POINT_SPRITE_OES, 0x8862, GL_TRUE);  // GL_COORD_REPLACE_OES
         glTexEnvi(GL_POINT_SPRITE_OES, 0x8862, GL_TRUE);
       },
       "glTexEnvi", 2},
      {"a scale as a float, then fixed point", ES11, true, none,
       [] {
         // The float and fixed forms differ in kind, so both are sent. In the next case, integer 2
         // matches fixed 0x20000 and is skipped.
         glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 2.0f);
         glTexEnvx(GL_TEXTURE_ENV, GL_RGB_SCALE, 0x20000);
       },
       "glTexEnvf glTexEnvx", 2},
      {"an integer scale is the fixed-point one", ES11, true, [] { glTexEnvx(GL_TEXTURE_ENV, GL_RGB_SCALE, 0x20000); },
       [] { glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE, 2); }, "glTexEnvi", 0},
      {"hints the shadow keeps, and one it does not", ES2, true, none,
       [] {
         // The repeated mipmap hint is skipped; the untracked target is sent both times, for three
         // in all.
         glHint(GL_GENERATE_MIPMAP_HINT, GL_NICEST);
         glHint(GL_GENERATE_MIPMAP_HINT, GL_NICEST);
         glHint(0x8B8B, GL_NICEST);  // GL_FRAGMENT_SHADER_DERIVATIVE_HINT
         glHint(0x8B8B, GL_NICEST);
       },
       "glHint", 3},
      {"pixel storage", ES2, true, none,
       [] {
         // The repeat is skipped, and the unpack alignment of 4 matches the shadow's starting
         // value, so it is skipped too.
         glPixelStorei(GL_PACK_ALIGNMENT, 1);
         glPixelStorei(GL_PACK_ALIGNMENT, 1);
         glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
       },
       "glPixelStorei", 1},
      {"the scissor box", ES2, true, none,
       [] {
         glScissor(1, 2, 3, 4);
         glScissor(1, 2, 3, 4);
       },
       "glScissor", 1},
      {"the viewport always", ES2, true, none,
       [] {
         // Unlike the scissor box above, the viewport is not shadowed and is sent every time.
         glViewport(1, 2, 3, 4);
         glViewport(1, 2, 3, 4);
       },
       "glViewport", 2},
      {"point size and rotation pass straight on", ES11, true, none,
       [] {
         // Neither call is shadowed, so all four reach the driver.
         glPointSize(2);
         glPointSize(2);
         glRotatef(5, 0, 0, 1);
         glRotatef(5, 0, 0, 1);
       },
       "glPointSize glRotatef", 4},
      {"the matrix mode", ES11, true, none,
       [] {
         glMatrixMode(GL_PROJECTION);
         glMatrixMode(GL_PROJECTION);
       },
       "glMatrixMode", 1},
      {"client arrays per client unit", ES11, true,
       [] {
         glClientActiveTexture(GL_TEXTURE0 + 1);
         glEnableClientState(GL_TEXTURE_COORD_ARRAY);
       },
       [] {
         // Unit 1's coordinate array is already enabled, so the first call is skipped; unit 0's is
         // sent.
         glEnableClientState(GL_TEXTURE_COORD_ARRAY);
         glClientActiveTexture(GL_TEXTURE0);
         glEnableClientState(GL_TEXTURE_COORD_ARRAY);
       },
       "glEnableClientState", 1},
      {"depth range: equal values in the other form", ES11, true, [] { glDepthRangef(0.25f, 0.75f); },
       [] { glDepthRangex(0x4000, 0xC000); }, "glDepthRangex", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startLayer(c.es2, c.cacheState);
    EXPECT_EQ(QkGLStateExists(), c.cacheState);
    c.before();
    const size_t mark = gl().calls.size();
    c.calls();
    EXPECT_EQ(reached(mark, c.names), c.reaches) << gl().names(mark);
    EXPECT_EQ(driverError(), GL_NO_ERROR);
    endLayer();
  }
}

// The skipped fixed-point call still switches the form. A full send then uses glDepthRangex, with
// 0x4000 and 0xC000 converted back from the stored 0.25 and 0.75.
TEST_F(GLShadowTest, TheDepthRangeFormFollowsTheLastCallEvenWhenItIsSkipped) {
  startLayer(ES11);
  glDepthRangef(0.25f, 0.75f);
  EXPECT_TRUE(g_qkGLState->depthRangeFloats);
  glDepthRangex(0x4000, 0xC000);
  EXPECT_FALSE(g_qkGLState->depthRangeFloats);
  // Sent again in the fixed-point form.
  const size_t mark = gl().calls.size();
  QkGLStateSendAll(g_qkGLState);
  const auto ranges = gl().callsOf("glDepthRangex");
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(ranges[0].args, (std::vector<double>{0x4000, 0xC000}));
  EXPECT_EQ(reached(mark, "glDepthRangef"), 0);
}

TEST_F(GLShadowTest, WithAlphaInTheFrameBufferTheWindowNeverGetsAlphaWrites) {
  // The setting turns into QK_GL_ALPHA_IN_FRAMEBUFFER. With no framebuffer bound, the driver
  // receives alpha GL_FALSE while the shadow keeps GL_TRUE.
  host().setSetting("GL", "AlphaInFrameBuffer", "1");
  ASSERT_TRUE(gl().start(qkfake::GLStart{ES2, 16, 16, true}));
  ASSERT_TRUE(QkGLInit());
  ASSERT_TRUE(g_qkGLStartupFlags & QK_GL_ALPHA_IN_FRAMEBUFFER);
  glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);
  const auto masks = gl().callsOf("glColorMask");
  ASSERT_FALSE(masks.empty());
  EXPECT_EQ(masks.back().args, (std::vector<double>{1, 0, 1, 0}));
  // The shadow keeps what was asked for; asking again changes nothing.
  EXPECT_EQ(g_qkGLState->colourMask[3], GL_TRUE);
  glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);
  EXPECT_EQ(gl().count("glColorMask"), int(masks.size()));
  // A framebuffer switch sends the mask asked for again.
  QkGLReapplyColorMask();
  EXPECT_EQ(gl().callsOf("glColorMask").back().args, (std::vector<double>{1, 0, 1, 0}));
  EXPECT_EQ(gl().count("glColorMask"), int(masks.size()) + 1);
}

// Deleting names clears every shadowed binding that held them, on any unit and in any attribute
// record, while bindings of other names stay.
TEST_F(GLShadowTest, DeletionsForgetTheirBindings) {
  startLayer(ES2);
  const GLuint texture = newTexture(), cube = newTexture(), other = newTexture(), buffer = newBuffer();
  glBindTexture(GL_TEXTURE_CUBE_MAP, other);
  glActiveTexture(GL_TEXTURE0 + 3);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
  glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glUseProgram(0);
  GLint answer = -1;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &answer);
  EXPECT_EQ(answer, GLint(texture));

  const GLuint deleted[2] = {texture, cube};
  glDeleteTextures(2, deleted);
  glDeleteBuffers(1, &buffer);
  const QkGLState& s = *g_qkGLState;
  EXPECT_EQ(s.units[3].texture2D, 0u);
  EXPECT_EQ(s.units[3].textureCubeMap, 0u);
  // other was bound on unit 0 and never deleted.
  EXPECT_EQ(s.units[0].textureCubeMap, other);
  EXPECT_EQ(s.arrayBuffer, 0u);
  EXPECT_EQ(s.elementArrayBuffer, 0u);
  EXPECT_EQ(s.attribs[5].buffer, 0u);
  // The layer's own answers forget them too, as the driver's bindings do.
  for (GLenum query : {GL_TEXTURE_BINDING_2D, GL_TEXTURE_BINDING_CUBE_MAP, GL_ARRAY_BUFFER_BINDING,
                       GL_ELEMENT_ARRAY_BUFFER_BINDING}) {
    answer = -1;
    glGetIntegerv(query, &answer);
    EXPECT_EQ(answer, 0) << std::hex << query;
  }
  // A program deleted while current stops being current in the shadow.
  const GLuint program = glCreateProgram();
  glAttachShader(program, QkGLCompileBuiltinShader(GL_VERTEX_SHADER, kQkGLQuadVertexSource));
  glAttachShader(program, QkGLCompileBuiltinShader(GL_FRAGMENT_SHADER, kQkGLQuadFragmentSource));
  glLinkProgram(program);
  glUseProgram(program);
  EXPECT_EQ(s.program, program);
  glDeleteProgram(program);
  EXPECT_EQ(s.program, 0u);
  EXPECT_EQ(driverError(), GL_NO_ERROR);
}

// The expected list mirrors QkGLRestoreState's ES 2.0 path step by step; the default state
// disables every listed capability except dither.
TEST_F(GLShadowTest, TheES20DefaultStateIsSentInItsOrderWithoutAnError) {
  startLayer(ES2);
  using GetInts = void (*)(GLenum, GLint*);
  GLint units = 0, attribs = 0;
  gl().driverAs<GetInts>("glGetIntegerv")(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
  gl().driverAs<GetInts>("glGetIntegerv")(GL_MAX_VERTEX_ATTRIBS, &attribs);
  // The shadow's unit and attribute counts are the driver's limits capped at 32, as the assertions
  // check.
  units = std::min(units, 32);
  attribs = std::min(attribs, 32);
  ASSERT_EQ(g_qkGLState->unitCount, units);
  ASSERT_EQ(g_qkGLState->attribCount, attribs);

  std::vector<std::string> expected;
  const auto add = [&](const char* name, int times = 1) {
    for (int i = 0; i < times; ++i) expected.push_back(name);
  };
  for (int i = 0; i < units; ++i) {
    add("glActiveTexture");
    add("glBindTexture", 2);  // 2D, cube map
  }
  add("glUseProgram");
  add("glBlendColor");
  add("glBlendEquationSeparate");
  add("glBlendFuncSeparate");
  add("glDisableVertexAttribArray", attribs);  // no pointer was ever given
  add("glStencilFuncSeparate", 2);
  add("glStencilMaskSeparate", 2);
  add("glStencilOpSeparate", 2);
  add("glBindFramebuffer");
  add("glBindRenderbuffer");
  add("glClearColor");
  add("glClearDepthf");
  add("glDepthRangef");
  add("glActiveTexture");
  add("glDisable", 3);  // blend, cull face, depth test
  add("glEnable");      // dither
  add("glDisable", 4);  // alpha to coverage, sample coverage, scissor test, stencil test
  add("glColorMask");
  add("glCullFace");
  add("glDepthFunc");
  add("glDepthMask");
  add("glLineWidth");
  add("glBindBuffer", 2);
  add("glScissor");
  add("glClearStencil");
  add("glFrontFace");
  add("glPixelStorei", 2);
  add("glPolygonOffset");
  add("glHint");

  // A separate defaults object is sent, so the calls come from it and not from the live shadow.
  QkGLState defaults;
  QkGLStateSetDefaults(&defaults);
  gl().calls.clear();
  QkGLStateSendAll(&defaults);
  std::vector<std::string> sent;
  for (const qkfake::GLCall& call : gl().calls) sent.emplace_back(call.name);
  EXPECT_EQ(sent, expected);
  std::vector<double> capabilities;
  for (const qkfake::GLCall& call : gl().calls)
    if (call.name == std::string("glEnable") || call.name == std::string("glDisable"))
      capabilities.push_back(call.args[0]);
  EXPECT_EQ(capabilities, (std::vector<double>{GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST, GL_DITHER,
                                               GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SAMPLE_COVERAGE, GL_SCISSOR_TEST,
                                               GL_STENCIL_TEST}));
  // The default scissor box is the full 16 by 16 surface the layer was started with.
  EXPECT_EQ(gl().callsOf("glScissor")[0].args, (std::vector<double>{0, 0, 16, 16}));
  EXPECT_EQ(driverError(), GL_NO_ERROR);
  // Shadowing is as it was.
  EXPECT_TRUE(g_qkGLShadowing);
}

// The send restores each unit in turn, which changes the active and client units and the matrix
// mode; the reads from the driver show the caller's values put back.
TEST_F(GLShadowTest, OnES11TheStateSentAgainGivesNoErrorAndTheCallersClientUnit) {
  startLayer(ES11);
  glClientActiveTexture(GL_TEXTURE0 + 1);
  glActiveTexture(GL_TEXTURE0 + 1);
  glMatrixMode(GL_TEXTURE);
  QkGLStateSendAll(g_qkGLState);
  EXPECT_EQ(driverError(), GL_NO_ERROR);
  using GetInts = void (*)(GLenum, GLint*);
  GLint client = 0, active = 0, mode = 0;
  gl().driverAs<GetInts>("glGetIntegerv")(GL_CLIENT_ACTIVE_TEXTURE, &client);
  gl().driverAs<GetInts>("glGetIntegerv")(GL_ACTIVE_TEXTURE, &active);
  gl().driverAs<GetInts>("glGetIntegerv")(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(client, GLint(GL_TEXTURE0 + 1));
  EXPECT_EQ(active, GLint(GL_TEXTURE0 + 1));
  EXPECT_EQ(mode, GLint(GL_TEXTURE));
  // Eight lights, each in ten calls; no separate-face stencil calls.
  EXPECT_EQ(gl().count("glLightfv") + gl().count("glLightf"), 8 * 10);
  EXPECT_EQ(gl().count("glStencilFuncSeparate"), 0);
}

TEST_F(GLShadowTest, OnTheIntelEmulatorTheStencilOperationsAreNotSentAgain) {
  for (const char* renderer : {"llvmpipe", "PVRVFrame Intel GM45"}) {
    SCOPED_TRACE(renderer);
    // Static so the captureless lambda, turned into a plain function pointer by the unary plus,
    // can read the current renderer.
    static const char* s_renderer;
    s_renderer = renderer;
    ASSERT_TRUE(gl().start(qkfake::GLStart{ES11, 16, 16, true}));
    // Only GL_RENDERER is answered here; other names go to the driver's own glGetString.
    gl().replace("glGetString", reinterpret_cast<void*>(+[](GLenum name) {
                   if (name == GL_RENDERER) return reinterpret_cast<const GLubyte*>(s_renderer);
                   return qkfake::FakeGL::get().driverAs<const GLubyte* (*)(GLenum)>("glGetString")(name);
                 }));
    ASSERT_TRUE(QkGLInit());
    gl().calls.clear();
    QkGLStateSendAll(g_qkGLState);
    // Only the first renderer gets glStencilOp, while glStencilFunc goes out once for both.
    EXPECT_EQ(gl().count("glStencilOp"), std::string(renderer) == "llvmpipe" ? 1 : 0);
    EXPECT_EQ(gl().count("glStencilFunc"), 1);
    endLayer();
  }
}

}  // namespace
