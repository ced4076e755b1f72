// The layer's lifetime on Mesa through the fake host's GL mode: start and
// end, adoption and creation of EGL objects, suspend and resume.
#include <gtest/gtest.h>

#include <string>

#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/gl/gl_framebuffers.h"
#include "module/engine/gl/gl_object_map.h"
#include "module/engine/gl/gl_settings.h"
#include "module/engine/gl/gl_state.h"
#include "module/engine/test/fixture_gl.h"

namespace {

using namespace qkgl;
using qkfake::GLStart;

// Each test drives the fake host's GL mode, whose recorded calls and pixels the checks read.
class GLLayerTest : public GLTest {
 protected:
  // Counts the recorded calls from index `from` on whose name begins with "egl"; rfind at position
  // 0 only matches a prefix.
  int eglCalls(size_t from = 0) const {
    int n = 0;
    for (size_t i = from; i < gl().calls.size(); ++i) n += std::string(gl().calls[i].name).rfind("egl", 0) == 0;
    return n;
  }
};

// The second start and the first end only move the count, so neither adds a recorded call after
// `mark`.
TEST_F(GLLayerTest, ASecondStartTouchesNoEGLAndOnlyTheLastEndEndsTheLayer) {
  ASSERT_TRUE(gl().start());
  ASSERT_TRUE(QkGLInit());
  const size_t mark = gl().calls.size();
  EXPECT_TRUE(QkGLInit());
  EXPECT_EQ(gl().names(mark), "");
  QkGLTerminate();
  EXPECT_TRUE(QkGLIsInitialised());
  EXPECT_EQ(gl().names(mark), "");
  // While the layer runs, the program registry holds slot 0 and the quad's program.
  EXPECT_GT(g_qkGLPrograms.count, 1);  // the quad's program
  QkGLTerminate();
  EXPECT_FALSE(QkGLIsInitialised());
  EXPECT_FALSE(QkGLStateExists());
  for (const QkGLObjectMap* map : {&g_qkGLShaders, &g_qkGLPrograms, &g_qkGLTextures, &g_qkGLBuffers,
                                   &g_qkGLFramebuffers, &g_qkGLRenderbuffers})
    EXPECT_EQ(map->count, 0) << map->kindName;
  // The quad's two shaders and its single program are the only objects deleted at the end.
  EXPECT_EQ(gl().count("glDeleteShader"), 2);
  EXPECT_EQ(gl().count("glDeleteProgram"), 1);
  // A terminate too many changes nothing, and the next start starts.
  QkGLTerminate();
  EXPECT_EQ(g_qkEGL.initCount, 0);
  EXPECT_TRUE(QkGLInit());
}

// The fake host made its context current before the layer started, so the layer adopts it rather
// than creating one.
TEST_F(GLLayerTest, AnAdoptedContextSurfaceAndDisplayOutliveTheEnd) {
  ASSERT_TRUE(gl().start());
  ASSERT_TRUE(QkGLInit());
  EXPECT_FALSE(g_qkEGL.createdByLayer);
  EXPECT_EQ(g_qkEGL.context, gl().context);
  EXPECT_EQ(g_qkEGL.surface, gl().surface);
  EXPECT_EQ(g_qkEGL.display, gl().display);
  // The layer finds a config handle whose config id matches the adopted context.
  EXPECT_NE(g_qkEGL.config, nullptr);  // the handle with the context's config id
  EXPECT_EQ(gl().count("glClear"), 0) << "what an adopted surface holds is its owner's";
  QkGLTerminate();
  EXPECT_FALSE(QkGLIsInitialised());
  // None of these calls appear: the layer tears down only what it created.
  for (const char* call : {"eglMakeCurrent", "eglDestroyContext", "eglDestroySurface", "eglTerminate"})
    EXPECT_EQ(gl().count(call), 0) << call;
  using Current = void* (*)();
  // The adopted context is still current after the end and still draws; 0x0000FFFF is the blue the
  // clear asks for.
  EXPECT_EQ(gl().driverAs<Current>("eglGetCurrentContext")(), gl().context);
  glClearColor(0, 0, 1, 1);  // the adopter still draws on it
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(gl().pixel(3, 3), 0x0000FFFFu);
}

// Each case sets the API version and whether the host can lose the context, then checks which
// registries and event callbacks the start brought up.
TEST_F(GLLayerTest, StartRunsItsStepsInOrder) {
  struct Case {
    bool es2;
    int32_t canLose;
    bool shaders;  // the shader and program registries started
    int glEvents;
  };
  // Mesa's ES 1.1 offers framebuffer objects through its extension, so the
  // framebuffer registries start in every case.
  const Case cases[] = {{true, 1, true, 1}, {false, 1, false, 1}, {true, 0, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.es2 ? "ES 2.0" : "ES 1.1");
    GLStart how;
    how.es2 = c.es2;
    ASSERT_TRUE(gl().start(how));
    gl().canLoseContext = c.canLose;
    ASSERT_TRUE(QkGLInit());
    const std::pair<const QkGLObjectMap*, const char*> maps[] = {
        {&g_qkGLShaders, "Shader"},   {&g_qkGLPrograms, "Program"},
        {&g_qkGLTextures, "Texture"}, {&g_qkGLBuffers, "VBO"},
        {&g_qkGLFramebuffers, "FrameBufferObject"}, {&g_qkGLRenderbuffers, "RenderBufferObject"}};
    for (const auto& [map, name] : maps) {
      // Textures, buffers and framebuffers start in every case; shaders and programs only with
      // `shaders` set.
      const bool started = (map != &g_qkGLShaders && map != &g_qkGLPrograms) || c.shaders;
      // A started registry holds at least slot 0, so count > 0 tells a started registry from an
      // untouched one.
      EXPECT_EQ(map->count > 0, started) << name;
      if (started) {
        EXPECT_EQ(map->kindName, std::string(name));
      }
    }
    EXPECT_TRUE(QkGLStateExists());
    // Callbacks for GL events 0 and 1 are registered only when the host can lose the context.
    EXPECT_EQ(gl().registrations(gl().glEvents, 0), c.glEvents);
    EXPECT_EQ(gl().registrations(gl().glEvents, 1), c.glEvents);
    // The surface event 1 registration comes in every case.
    EXPECT_EQ(gl().registrations(gl().surfaceEvents, 1), 1);
    EXPECT_EQ(g_qkEGL.glVersion, c.es2 ? 0x200 : 0x101);
    EXPECT_EQ(g_qkEGL.es2, c.es2);
    EXPECT_FALSE(g_qkEGL.suspended);
    // The quad's program: ES 2.0 only, linked twice around the bindings.
    EXPECT_EQ(gl().count("glLinkProgram"), c.es2 ? 2 : 0);
    // The settings are loaded with the host's canLose answer, and "CacheTextures" follows it.
    EXPECT_EQ(QkGLGetInt(QK_GL_CACHE_TEXTURES), c.canLose);
    QkGLTerminate();
    // The end unregisters every callback the start registered.
    EXPECT_EQ(gl().registrations(gl().glEvents, 0), 0);
    EXPECT_EQ(gl().registrations(gl().surfaceEvents, 1), 0);
    EXPECT_EQ(gl().count("glDeleteProgram"), c.es2 ? 1 : 0);
  }
}

// A resume while running and a second suspend must both leave no recorded calls.
TEST_F(GLLayerTest, SuspendTwiceWorksOnceAndResumeWithoutSuspendDoesNothing) {
  ASSERT_TRUE(gl().start());
  ASSERT_TRUE(QkGLInit());
  size_t mark = gl().calls.size();
  QkGLResume();
  EXPECT_EQ(gl().names(mark), "");

  // Event 0 runs QkGLSuspend, which ends with the EGL display cleared.
  gl().fireGL(0);
  EXPECT_TRUE(g_qkEGL.suspended);
  EXPECT_FALSE(QkGLIsInitialised());
  // Forced: even an adopted context goes.
  EXPECT_EQ(gl().count("eglDestroyContext"), 1);
  EXPECT_EQ(gl().count("eglTerminate"), 1);
  EXPECT_EQ(g_qkEGL.display, nullptr);

  mark = gl().calls.size();
  gl().fireGL(0);
  EXPECT_EQ(gl().names(mark), "");
}

// The renderer string picks the driver kind, which decides how the window is blanked and whether
// the blank is presented.
TEST_F(GLLayerTest, SuspendBlanksTheWindowAsTheDriverNeeds) {
  struct Case {
    const char* renderer;
    const char* blank;  // the blanking calls, from the first clear
    int swaps;
  };
  const Case cases[] = {
      {"llvmpipe", "glClear glBindTexture glDisable glUseProgram", 0},
      {"ANGLE (Direct3D9)", "glClear eglMakeCurrent", 0},
      {"PVRVFrame Intel GMA", "glClear glBindTexture glDisable glUseProgram", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.renderer);
    ASSERT_TRUE(gl().start());
    // A static string, because the lambda passed to replace must be captureless to convert to a
    // function pointer; the unary + forces that conversion.
    static std::string renderer;
    renderer = c.renderer;
    gl().replace("glGetString",
                 reinterpret_cast<void*>(+[](GLenum) { return reinterpret_cast<const GLubyte*>(renderer.c_str()); }));
    ASSERT_TRUE(QkGLInit());
    const size_t mark = gl().calls.size();
    gl().fireGL(0);
    // The blank comes after the default state sent for the read-back.
    const std::string all = gl().names(mark);
    // Searching for the last " glClear " skips the clears sent with the default state for the
    // read-back; the + 1 drops the leading space.
    const std::string calls = all.substr(all.rfind(" glClear ") + 1);
    EXPECT_EQ(calls.substr(0, std::string(c.blank).size()), c.blank) << all;
    const auto clears = gl().callsOf("glClear");
    ASSERT_FALSE(clears.empty());
    // Only an ANGLE renderer clears colour as well as depth.
    EXPECT_EQ(clears.back().args[0], std::string(c.renderer).find("ANGLE") == 0
                                         ? double(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)
                                         : double(GL_DEPTH_BUFFER_BIT));
    EXPECT_EQ(gl().count("eglSwapBuffers"), c.swaps);
    if (std::string(c.renderer).find("ANGLE") != 0) {
      // The whole device surface in transparent black with texture 0.
      ASSERT_EQ(gl().count("glDrawElements"), 1);
      const auto colour = gl().callsOf("glUniform4f").back().args;
      // The first argument, the uniform location, is compared with itself; the four colour
      // components must all be 0.
      EXPECT_EQ(colour, (std::vector<double>{colour[0], 0, 0, 0, 0}));
    }
    QkGLTerminate();
    gl().stop();
  }
}

// For each API version, loseContext fires suspend and resume and leaves the fake host with a new
// context, which the layer must adopt and rebuild on.
TEST_F(GLLayerTest, AfterAContextLossTheLayerRunsOnTheNewContext) {
  for (bool es2 : {true, false}) {
    SCOPED_TRACE(es2 ? "ES 2.0" : "ES 1.1");
    GLStart how;
    how.es2 = es2;
    ASSERT_TRUE(gl().start(how));
    ASSERT_TRUE(QkGLInit());
    void* const old = gl().context;
    glViewport(2, 3, 40, 50);
    const size_t mark = gl().calls.size();
    gl().loseContext();
    EXPECT_NE(gl().context, old);
    EXPECT_EQ(g_qkEGL.context, gl().context);
    EXPECT_TRUE(QkGLIsInitialised());
    EXPECT_FALSE(g_qkEGL.suspended);
    // ES 2.0: the quad's shaders and program made again; ES 1.1: the
    // framebuffer table holds the extension's functions of the new context.
    const auto since = [&](const char* name) {
      int n = 0;
      for (size_t i = mark; i < gl().calls.size(); ++i) n += std::string(gl().calls[i].name) == name;
      return n;
    };
    EXPECT_EQ(since("glCreateShader"), es2 ? 2 : 0) << gl().names(mark);
    EXPECT_EQ(since("glCreateProgram"), es2 ? 1 : 0);
    using Bind = decltype(g_qkGLFramebufferTable.bindFramebuffer);
    // ES 2.0 takes core glBindFramebuffer; ES 1.1 takes the OES extension entry loaded for the new
    // context.
    EXPECT_EQ(g_qkGLFramebufferTable.bindFramebuffer,
              es2 ? qkapi::glBindFramebuffer : reinterpret_cast<Bind>(g_qkGLExtensionEntries.glBindFramebufferOES));
    EXPECT_TRUE(g_qkGLShadowing);
    // The blank before the loss drew the quad over the whole surface.
    EXPECT_EQ(gl().count("glDrawElements"), 1);
    // The caller's viewport is given to the new context.
    const auto viewports = gl().callsOf("glViewport");
    ASSERT_FALSE(viewports.empty());
    EXPECT_EQ(viewports.back().args, (std::vector<double>{2, 3, 40, 50}));
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(gl().pixel(5, 5), 0x00FF00FFu);
    EXPECT_EQ(GLenum(glGetError()), GL_NO_ERROR);
    QkGLTerminate();
    EXPECT_FALSE(QkGLIsInitialised());
    gl().stop();
  }
}

// The fake host's GL slots are made to answer zero, so the EGL start fails.
TEST_F(GLLayerTest, WithEveryGLSlotAnsweringZeroTheStartFails) {
  ASSERT_TRUE(gl().start(GLStart{true, 64, 64, false}));
  gl().answerZero();
  EXPECT_FALSE(QkGLInit());
  EXPECT_FALSE(QkGLIsInitialised());
  // The failed start keeps its count: a second start only counts.
  const size_t mark = gl().calls.size();
  EXPECT_FALSE(QkGLInit());
  EXPECT_EQ(gl().names(mark), "");
  // Two starts, both failed, both counted; the two terminates below bring the count back to 0.
  EXPECT_EQ(g_qkEGL.initCount, 2);
  QkGLTerminate();
  QkGLTerminate();
  EXPECT_EQ(g_qkEGL.initCount, 0);
  // With no display, QkGLSwapBuffers makes no call.
  QkGLSwapBuffers();  // no display: nothing
  EXPECT_EQ(gl().count("eglSwapBuffers"), 0);
}

// Event 1 comes while EGL answers zero: the resume still runs to its end, clears suspended and
// writes its warning once.
TEST_F(GLLayerTest, AResumeWhoseEGLFailsSaysSoOnce) {
  ASSERT_TRUE(gl().start());
  ASSERT_TRUE(QkGLInit());
  gl().fireGL(0);
  gl().answerZero();
  gl().fireGL(1);
  int lines = 0;
  for (const std::string& line : host().output) lines += line.find("EGL did not come back") != std::string::npos;
  EXPECT_EQ(lines, 1) << host().allOutput();
  EXPECT_FALSE(g_qkEGL.suspended);
  EXPECT_FALSE(QkGLIsInitialised());
}

// With no current context the layer creates display, context and window surface itself, for each
// API version.
TEST_F(GLLayerTest, WithoutAContextTheLayerMakesItsOwnOnTheNativeWindow) {
  for (bool es2 : {true, false}) {
    SCOPED_TRACE(es2 ? "ES 2.0" : "ES 1.1");
    GLStart how;
    how.es2 = es2;
    how.current = false;
    ASSERT_TRUE(gl().start(how));
    // Statics, because the replacing lambda must be captureless; they are reset on each pass.
    static std::vector<EGLint> attributes;
    static bool hadList;
    attributes.clear();
    hadList = false;
    gl().replace("eglCreateContext",
                 reinterpret_cast<void*>(+[](EGLDisplay d, EGLConfig c, EGLContext s, const EGLint* list) {
                   hadList = list != nullptr;
                   for (const EGLint* p = list; p && *p != EGL_NONE; ++p) attributes.push_back(*p);
                   using Create = EGLContext (*)(EGLDisplay, EGLConfig, EGLContext, const EGLint*);
                   return qkfake::FakeGL::get().driverAs<Create>("eglCreateContext")(d, c, s, list);
                 }));
    ASSERT_TRUE(QkGLInit());
    EXPECT_TRUE(g_qkEGL.createdByLayer);
    EXPECT_EQ(gl().count("eglBindAPI"), es2 ? 1 : 0);
    // ES 1.1 creates its context with a null attribute list; ES 2.0 asks for client version 2.
    EXPECT_EQ(hadList, es2);
    if (es2) {
      EXPECT_EQ(attributes, (std::vector<EGLint>{EGL_CONTEXT_CLIENT_VERSION, 2}));
    }
    const auto surfaces = gl().callsOf("eglCreateWindowSurface");
    ASSERT_EQ(surfaces.size(), 1u);
    EXPECT_EQ(surfaces[0].args[2], double(gl().nativeWindow));
    EXPECT_EQ(gl().names().find("eglMakeCurrent") != std::string::npos, true);
    // The new surface is cleared and flushed at once, not waited for: the
    // rasteriser touches its pages while the game starts.
    EXPECT_NE(gl().names().find("eglMakeCurrent glClear glFlush"), std::string::npos) << gl().names();
    EXPECT_EQ(gl().callsOf("glClear").at(0).args.at(0), double(GL_COLOR_BUFFER_BIT));
    EXPECT_EQ(gl().count("glFinish"), 0);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(gl().pixel(1, 1), 0xFF0000FFu);
    QkGLTerminate();
    // A context the layer made is fully torn down at the end, one call each.
    for (const char* call : {"eglDestroyContext", "eglDestroySurface", "eglTerminate"})
      EXPECT_EQ(gl().count(call), 1) << call;
    EXPECT_EQ(g_qkEGL.display, nullptr);
    gl().stop();
  }
}

// Succeeds but reports zero configs, so no config can be chosen.
EGLBoolean noConfigs(EGLDisplay, EGLConfig*, EGLint, EGLint* count) {
  *count = 0;
  return EGL_TRUE;
}
// These stubs make context creation, window surface creation and eglMakeCurrent fail in turn.
EGLContext noContext(EGLDisplay, EGLConfig, EGLContext, const EGLint*) { return nullptr; }
EGLSurface noSurface(EGLDisplay, EGLConfig, EGLNativeWindowType, const EGLint*) { return nullptr; }
EGLBoolean noCurrent(EGLDisplay, EGLSurface, EGLSurface, EGLContext) { return EGL_FALSE; }

// Whatever step fails, eglTerminate runs once and the three EGL handles are left null; only
// objects made before the failure are destroyed.
TEST_F(GLLayerTest, ACreationThatFailsAtAnyStepTearsDownWhatItMade) {
  struct Case {
    const char* step;
    const char* slot;
    void* function;
    int contextsDestroyed;
    int surfacesDestroyed;
  };
  // A failure at config or context leaves nothing to destroy; at the surface the context goes; at
  // make-current both context and surface go.
  const Case cases[] = {
      {"no config", "eglGetConfigs", reinterpret_cast<void*>(noConfigs), 0, 0},
      {"no context", "eglCreateContext", reinterpret_cast<void*>(noContext), 0, 0},
      {"no window surface", "eglCreateWindowSurface", reinterpret_cast<void*>(noSurface), 1, 0},
      {"not made current", "eglMakeCurrent", reinterpret_cast<void*>(noCurrent), 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    ASSERT_TRUE(gl().start(GLStart{true, 64, 64, false}));
    gl().replace(c.slot, c.function);
    EXPECT_FALSE(QkGLInit());
    EXPECT_EQ(gl().count("eglTerminate"), 1);
    EXPECT_EQ(gl().count("eglDestroyContext"), c.contextsDestroyed);
    EXPECT_EQ(gl().count("eglDestroySurface"), c.surfacesDestroyed);
    EXPECT_EQ(g_qkEGL.display, nullptr);
    EXPECT_EQ(g_qkEGL.context, nullptr);
    EXPECT_EQ(g_qkEGL.surface, nullptr);
    QkGLTerminate();
    gl().stop();
  }
}

}  // namespace
