// Framebuffer and renderbuffer objects on Mesa: the window's framebuffer
// behind handle 0, the switches, the surface left untransformed while an
// object is bound, and objects drawn into that come back from a loss.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/gl/gl_framebuffers.h"
#include "module/engine/gl/gl_object_map.h"
#include "module/engine/gl/gl_quad.h"
#include "module/engine/gl/gl_settings.h"
#include "module/engine/test/gl_texture_probe.h"
#include "module/engine/gl/gl_texture_records.h"
#include "module/engine/test/fixture_gl.h"

namespace {

using namespace qkgl;
using namespace qkprobe;

// Attachment point for the second colour texture in OfTheColourPointsOnlyTheFirstIsRestored.
constexpr GLenum GL_COLOR_ATTACHMENT1 = 0x8CE1;
// Colours are packed as 0xRRGGBBAA, the same layout pixels() builds from each read-back RGBA quad.
// kRed is what a glClearColor(1, 0, 0, 1) clear leaves in every pixel.
constexpr uint32_t kGreen = 0x00FF00FFu, kBlue = 0x0000FFFFu, kRed = 0xFF0000FFu;

class GLFramebuffersTest : public GLTest {
 protected:
  // Settings go to the host before the driver starts and before QkGLInit runs, so the layer sees
  // them at init. es2 false starts the ES 1.1 driver, and size is the side of the square window.
  void start(const std::map<std::string, std::string>& settings = {}, bool es2 = true, int32_t size = 32) {
    for (const auto& [key, value] : settings) host().setSetting("GL", key, value);
    ASSERT_TRUE(gl().start(qkfake::GLStart{es2, size, size, true}));
    ASSERT_TRUE(QkGLInit());
  }
  // Calls the driver's glGetIntegerv directly, past the layer, so the result is in driver names
  // and driver bindings rather than the layer's handles.
  GLint driverInt(GLenum name) const {
    GLint value = -1;
    gl().driverAs<void (*)(GLenum, GLint*)>("glGetIntegerv")(name, &value);
    return value;
  }
  // Goes through the layer's glGetIntegerv, which answers in layer handles: 0 for the window's
  // framebuffer, as the first test checks.
  static GLint layerInt(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
  }
  static GLuint framebuffer() {
    GLuint f = 0;
    glGenFramebuffers(1, &f);
    return f;
  }
  // A framebuffer with a texture of that size at colour point 0.
  static GLuint framebufferWith(GLuint texture) {
    const GLuint f = framebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, f);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    return f;
  }
  // A program drawing one colour at the positions given.
  static GLuint colourProgram() {
    static const char* const vertex = "attribute vec3 p; void main() { gl_Position = vec4(p, 1.0); }";
    static const char* const fragment = "precision mediump float; uniform vec4 c; void main() { gl_FragColor = c; }";
    const GLuint program = glCreateProgram();
    glAttachShader(program, QkGLCompileBuiltinShader(GL_VERTEX_SHADER, vertex));
    glAttachShader(program, QkGLCompileBuiltinShader(GL_FRAGMENT_SHADER, fragment));
    // The location is bound before the link, as GL requires for it to take effect, so rectangle()
    // can feed positions at index 0.
    glBindAttribLocation(program, 0, "p");
    glLinkProgram(program);
    return program;
  }
  // A rectangle from x0 to x1 across the whole height at depth z, in clip
  // space.
  static void rectangle(GLuint program, float x0, float x1, float z, const float (&colour)[4]) {
    // With buffer 0 bound, glVertexAttribPointer takes a client-side address. The positions
    // therefore sit in static storage that outlasts the call.
    static GLfloat corners[12];
    const GLfloat c[12] = {x0, -1, z, x1, -1, z, x0, 1, z, x1, 1, z};
    std::copy(c, c + 12, corners);
    glUseProgram(program);
    glUniform4f(glGetUniformLocation(program, "c"), colour[0], colour[1], colour[2], colour[3]);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, corners);
    glEnableVertexAttribArray(0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }
  // Green at depth 0.5 over the left half, then blue at 0.75 over all of
  // it: with a depth buffer the left half stays green.
  static void drawDepthTested(GLuint program, int32_t size) {
    // With the default depth range, z 0 lands at depth 0.5 and z 0.5 at 0.75. Under GL_LESS
    // against a cleared depth of 1, blue passes only where no green was drawn (0.75 < 1, but not <
    // 0.5). A 16-wide target ends with columns 0-7 green and 8-15 blue; without a working depth
    // buffer blue would cover it all.
    glViewport(0, 0, size, size);
    glClearColor(1, 0, 0, 1);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    rectangle(program, -1, 0, 0.0f, {0, 1, 0, 1});
    rectangle(program, -1, 1, 0.5f, {0, 0, 1, 1});
    // Turned off again so later draws in the same context are not depth-tested.
    glDisable(GL_DEPTH_TEST);
  }
  // Left half green, right half blue, as a texture's rows or a read-back.
  static std::vector<uint32_t> greenThenBlue(int32_t size) {
    // Every row is the same, so the order of rows does not matter to the comparisons.
    std::vector<uint32_t> out;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) out.push_back(x < size / 2 ? kGreen : kBlue);
    return out;
  }
  std::vector<uint32_t> pixels(int32_t size) const {
    const std::vector<uint8_t> p = gl().readPixels(0, 0, size, size);
    std::vector<uint32_t> out;
    // Each four-byte RGBA pixel becomes one value with red in the top byte, matching kGreen and
    // kBlue.
    for (size_t i = 0; i < p.size(); i += 4)
      out.push_back(uint32_t(p[i]) << 24 | uint32_t(p[i + 1]) << 16 | uint32_t(p[i + 2]) << 8 | p[i + 3]);
    return out;
  }
};

// The layer takes the driver's binding at QkGLInit as the window's framebuffer and maps layer
// handle 0 to it. Its own handles map to driver names through g_qkGLFramebuffers.
TEST_F(GLFramebuffersTest, Handle0BindsTheFramebufferBoundWhenTheLayerStarted) {
  // Only the driver is started here, so the driver calls below run before the layer starts.
  ASSERT_TRUE(gl().start());
  // Someone else's framebuffer object is bound when the layer starts.
  GLuint window = 0, texture = 0;
  gl().driverAs<void (*)(GLsizei, GLuint*)>("glGenTextures")(1, &texture);
  gl().driverAs<void (*)(GLenum, GLuint)>("glBindTexture")(GL_TEXTURE_2D, texture);
  gl().driverAs<void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*)>(
      "glTexImage2D")(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl().driverAs<void (*)(GLsizei, GLuint*)>("glGenFramebuffers")(1, &window);
  gl().driverAs<void (*)(GLenum, GLuint)>("glBindFramebuffer")(GL_FRAMEBUFFER, window);
  gl().driverAs<void (*)(GLenum, GLenum, GLenum, GLuint, GLint)>("glFramebufferTexture2D")(
      GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  ASSERT_TRUE(QkGLInit());
  EXPECT_EQ(g_qkGLWindowFramebuffer, GLint(window));

  const GLuint f = framebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, f);
  // The driver is bound to the object's driver name, which need not equal its layer handle f.
  EXPECT_EQ(driverInt(GL_FRAMEBUFFER_BINDING), GLint(QkGLObjectMapName(&g_qkGLFramebuffers, f)));
  EXPECT_TRUE(QkGLFramebufferIsBound());
  EXPECT_EQ(layerInt(GL_FRAMEBUFFER_BINDING), GLint(f));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  EXPECT_EQ(driverInt(GL_FRAMEBUFFER_BINDING), GLint(window));
  EXPECT_FALSE(QkGLFramebufferIsBound());
  EXPECT_EQ(layerInt(GL_FRAMEBUFFER_BINDING), 0);
  // Deleting the bound object binds the window's again, as the driver's
  // binding reverts.
  glBindFramebuffer(GL_FRAMEBUFFER, f);
  glDeleteFramebuffers(1, &f);
  EXPECT_FALSE(QkGLFramebufferIsBound());
  EXPECT_EQ(layerInt(GL_FRAMEBUFFER_BINDING), 0);
  EXPECT_EQ(driverInt(GL_FRAMEBUFFER_BINDING), GLint(window));
}

TEST_F(GLFramebuffersTest, FinishOnFboBindFinishesOnlyWhenAnObjectIsLeft) {
  for (const char* finish : {"1", "0"}) {
    SCOPED_TRACE(std::string("GlesFinishOnFboBind ") + finish);
    // Each round starts from cleared settings and ends with QkGLTerminate and stop, so the second
    // round's setting is read by a fresh init.
    host().settings.clear();
    start({{"GlesFinishOnFboBind", finish}});
    const GLuint a = framebuffer(), b = framebuffer();
    struct Step {
      GLuint to;
      int finishes;  // with the switch on
    };
    // Traced from the window: 0 to a gives 0 finishes; a to b gives 1 (a is left); b to b gives 0
    // (no change); b to 0 gives 1; 0 to 0 gives 0; 0 to a gives 0; a to 0 gives 1. So one glFinish
    // comes each time a bound object is left for another binding, and none when the switch is 0.
    const Step steps[] = {{a, 0}, {b, 1}, {b, 0}, {0, 1}, {0, 0}, {a, 0}, {0, 1}};
    for (const Step& s : steps) {
      const int before = gl().count("glFinish");
      glBindFramebuffer(GL_FRAMEBUFFER, s.to);
      EXPECT_EQ(gl().count("glFinish") - before, finish[0] == '1' ? s.finishes : 0) << "to " << s.to;
    }
    QkGLTerminate();
    gl().stop();
  }
}

TEST_F(GLFramebuffersTest, WhileAnObjectIsBoundNothingIsTransformedForTheSurface) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> settings;
    int32_t rotation;  // on the window
  };
  // One case rotates and one letterboxes. rotation is the QK_GL_ROTATE value expected once the
  // window is bound again.
  const Case cases[] = {
      {"turned", {{"VirtualRotate", "90"}}, 1},
      {"letterboxed", {{"VirtualWidth", "32"}, {"VirtualHeight", "16"}, {"VirtualLetterbox", "1"}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host().settings.clear();
    start(c.settings);
    const GLuint f = framebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, f);
    // While an object is bound, the layer reports no rotation whatever the setting.
    EXPECT_EQ(QkGLGetInt(QK_GL_ROTATE), 0);
    glEnable(GL_SCISSOR_TEST);
    // From this mark on, the calls must be exactly the four made here, with their arguments
    // untouched: the layer adds no call and remaps no rectangle while an object is bound.
    size_t mark = gl().calls.size();
    glViewport(1, 2, 3, 4);
    glScissor(5, 6, 7, 8);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    EXPECT_EQ(gl().names(mark), "glViewport glScissor glClear glDisable");
    EXPECT_EQ(gl().callsOf("glViewport").back().args, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(gl().callsOf("glScissor").back().args, (std::vector<double>{5, 6, 7, 8}));
    GLint viewport[4] = {};
    // The layer's own answer also keeps the values as given.
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{1, 2, 3, 4}));

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(QkGLGetInt(QK_GL_ROTATE), c.rotation);
    glViewport(1, 2, 3, 4);
    // With the window bound, the same viewport reaches the driver changed, which shows each case
    // does transform the surface.
    EXPECT_NE(gl().callsOf("glViewport").back().args, (std::vector<double>{1, 2, 3, 4}));
    QkGLTerminate();
    gl().stop();
  }
}

// Covers a context loss with a colour texture and a depth renderbuffer attached: the object, the
// renderbuffer's storage and the drawn texture pixels must all come back.
TEST_F(GLFramebuffersTest, ATextureDrawnThroughAnObjectAndItsDepthBufferComeBackFromALoss) {
  constexpr int32_t kSize = 16;
  start({}, true, kSize);
  const GLuint texture = makeTexture(kRGBA8888, kSize, kSize, 4, nullptr);
  const GLuint f = framebufferWith(texture);
  GLuint depth = 0;
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, kSize, kSize);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GL_FRAMEBUFFER_COMPLETE);
  const GLuint program = colourProgram();
  drawDepthTested(program, kSize);
  // Read while the object is still bound, so this checks both the texture's contents and that
  // depth testing worked.
  ASSERT_EQ(pixels(kSize), greenThenBlue(kSize));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  // What is kept: the attachments and the storage; the texture's copy
  // went with the attach (its pixels are the driver's now).
  const auto& kept = *static_cast<QkGLKeptFramebuffer*>(QkGLObjectMapRecord(&g_qkGLFramebuffers, f, false));
  EXPECT_EQ(kept.attachments[QK_GL_KEPT_COLOR0].kind, GL_TEXTURE_2D);
  EXPECT_EQ(kept.attachments[QK_GL_KEPT_COLOR0].handle, texture);
  EXPECT_EQ(kept.attachments[QK_GL_KEPT_DEPTH].kind, GL_RENDERBUFFER);
  EXPECT_EQ(kept.attachments[QK_GL_KEPT_DEPTH].handle, depth);
  EXPECT_EQ(kept.attachments[QK_GL_KEPT_STENCIL].handle, 0u);
  const auto& storage = *static_cast<QkGLKeptRenderbuffer*>(QkGLObjectMapRecord(&g_qkGLRenderbuffers, depth, false));
  EXPECT_EQ(storage.format, GL_DEPTH_COMPONENT16);
  EXPECT_EQ(storage.width, kSize);
  const auto& copies = *static_cast<QkGLKeptTexture*>(QkGLObjectMapRecord(&g_qkGLTextures, texture, false));
  EXPECT_EQ(copies.levels[0].size, 0u);

  // The driver names before the loss, so the checks after it can show each object was made anew.
  const GLuint oldNames[2] = {QkGLObjectMapName(&g_qkGLFramebuffers, f),
                              QkGLObjectMapName(&g_qkGLRenderbuffers, depth)};
  gl().loseContext();
  EXPECT_NE(QkGLObjectMapName(&g_qkGLFramebuffers, f), oldNames[0]);
  EXPECT_NE(QkGLObjectMapName(&g_qkGLRenderbuffers, depth), oldNames[1]);
  EXPECT_EQ(layerInt(GL_RENDERBUFFER_BINDING), GLint(depth));  // bound again
  // The drawn pixels, read back at the loss.
  EXPECT_EQ(drawn(texture, kSize, kSize), greenThenBlue(kSize));
  // The object draws into the texture, depth-tested, again.
  glBindFramebuffer(GL_FRAMEBUFFER, f);
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GL_FRAMEBUFFER_COMPLETE);
  drawDepthTested(program, kSize);
  EXPECT_EQ(pixels(kSize), greenThenBlue(kSize));
  // Neither the rebuild nor the draws after it left a GL error.
  EXPECT_EQ(GLenum(glGetError()), GL_NO_ERROR);
}

// Only GL_COLOR_ATTACHMENT0 is kept. The attachment at GL_COLOR_ATTACHMENT1 reaches the driver
// before the loss, as the assert shows, but is gone after it.
TEST_F(GLFramebuffersTest, OfTheColourPointsOnlyTheFirstIsRestored) {
  start();
  const GLuint first = makeTexture(kRGBA8888, 8, 8, 4, nullptr), second = makeTexture(kRGBA8888, 8, 8, 4, nullptr);
  const GLuint f = framebufferWith(first);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, second, 0);
  const auto attached = [](GLenum point, GLenum what) {
    GLint value = -1;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, point, what, &value);
    return value;
  };
  ASSERT_EQ(attached(GL_COLOR_ATTACHMENT1, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GLint(GL_TEXTURE));
  gl().loseContext();  // bound across it
  // The layer still reports f and the driver is bound to f's new name, so the loss rebinds the
  // object that was bound.
  EXPECT_EQ(layerInt(GL_FRAMEBUFFER_BINDING), GLint(f));
  EXPECT_EQ(driverInt(GL_FRAMEBUFFER_BINDING), GLint(QkGLObjectMapName(&g_qkGLFramebuffers, f)));
  EXPECT_EQ(attached(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GLint(GL_TEXTURE));
  // Colour point 0 is reattached under the first texture's new driver name.
  EXPECT_EQ(attached(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
            GLint(QkGLObjectMapName(&g_qkGLTextures, first)));
  EXPECT_EQ(attached(GL_COLOR_ATTACHMENT1, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GLint(GL_NONE));
}

// Layer handles are handed out by the registry from 1 up, and a deleted handle is reused. Only
// objects made while CacheSurfaces was on keep a record to rebuild from.
TEST_F(GLFramebuffersTest, HandlesComeFromTheRegistryAndOnlyKeptObjectsComeBack) {
  start();
  GLuint handles[3];
  glGenFramebuffers(3, handles);
  EXPECT_EQ(std::vector<GLuint>(handles, handles + 3), (std::vector<GLuint>{1, 2, 3}));
  glBindFramebuffer(GL_FRAMEBUFFER, handles[1]);
  EXPECT_TRUE(glIsFramebuffer(handles[1]));
  // 99 was never generated, so it names no framebuffer.
  EXPECT_FALSE(glIsFramebuffer(99));
  glDeleteFramebuffers(1, &handles[1]);
  EXPECT_FALSE(glIsFramebuffer(handles[1]));
  GLuint again = 0;
  glGenFramebuffers(1, &again);
  // The freed handle 2 is handed out again rather than 4.
  EXPECT_EQ(again, handles[1]);
  // One made without "CacheSurfaces" keeps no record: its handle is free
  // after a loss, and binding it binds the window's.
  QkGLSetInt(QK_GL_CACHE_SURFACES, 0);
  GLuint unkept = 0;
  glGenFramebuffers(1, &unkept);
  QkGLSetInt(QK_GL_CACHE_SURFACES, 1);
  gl().loseContext();
  // Without a record the registry cannot rebuild an object. The unkept handle is therefore dead
  // after the loss, while handles[0] lives on.
  EXPECT_FALSE(QkGLObjectMapLive(&g_qkGLFramebuffers, unkept));
  EXPECT_TRUE(QkGLObjectMapLive(&g_qkGLFramebuffers, handles[0]));
  glBindFramebuffer(GL_FRAMEBUFFER, unkept);
  EXPECT_FALSE(QkGLFramebufferIsBound());
  // Here the window's binding is the driver's framebuffer 0.
  EXPECT_EQ(driverInt(GL_FRAMEBUFFER_BINDING), 0);
}

// With AlphaInFrameBuffer set, each bind sets the colour mask: alpha is written into objects and
// masked off when the window is bound.
TEST_F(GLFramebuffersTest, AlphaIsWrittenToObjectsButNotToTheWindow) {
  start({{"AlphaInFrameBuffer", "1"}});
  const GLuint f = framebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, f);
  EXPECT_EQ(gl().callsOf("glColorMask").back().args, (std::vector<double>{1, 1, 1, 1}));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  EXPECT_EQ(gl().callsOf("glColorMask").back().args, (std::vector<double>{1, 1, 1, 0}));
}

// With es2 false the driver is ES 1.1, and framebuffer calls go through the OES entry points held
// in g_qkGLExtensionEntries.
TEST_F(GLFramebuffersTest, OnES11TheExtensionsFunctionsDrawIntoATexture) {
  constexpr int32_t kSize = 8;
  start({}, false, kSize);
  using Bind = decltype(g_qkGLFramebufferTable.bindFramebuffer);
  const auto extensionBind = [] { return reinterpret_cast<Bind>(g_qkGLExtensionEntries.glBindFramebufferOES); };
  ASSERT_NE(extensionBind(), nullptr);
  // The layer's table routes bindFramebuffer to the extension entry, both at start and, as checked
  // below, after the loss.
  EXPECT_EQ(g_qkGLFramebufferTable.bindFramebuffer, extensionBind());
  const GLuint texture = makeTexture(kRGBA8888, kSize, kSize, 4, nullptr);
  framebufferWith(texture);
  ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GL_FRAMEBUFFER_COMPLETE);
  glViewport(0, 0, kSize, kSize);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Every one of the 8 x 8 texels should be the clear colour, so the expected vector is 64 copies
  // of kRed.
  const std::vector<uint32_t> red(size_t(kSize * kSize), kRed);
  EXPECT_EQ(drawn(texture, kSize, kSize), red);
  // And after a loss, from the pixels read back.
  gl().loseContext();
  EXPECT_EQ(g_qkGLFramebufferTable.bindFramebuffer, extensionBind());
  EXPECT_EQ(drawn(texture, kSize, kSize), red);
  EXPECT_EQ(GLenum(glGetError()), GL_NO_ERROR);
}

}  // namespace
