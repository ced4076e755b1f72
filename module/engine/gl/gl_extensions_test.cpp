// Extension detection on Mesa and on scripted extension strings.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_extensions.h"
#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/gl/gl_framebuffers.h"
#include "module/engine/gl/gl_object_map.h"
#include "module/engine/gl/gl_shaders.h"
#include "module/engine/test/fixture_gl.h"

namespace {

using namespace qkgl;
using Proc = __eglMustCastToProperFunctionPointerType;

// What the scripted driver answers.
struct Script {
  // Otherwise this string is the whole extension list the driver gives.
  const char* extensions = nullptr;  // null: the driver's own
  // Overrides `extensions`: the driver answers with no string at all.
  bool nullExtensions = false;
  std::set<std::string> missing;     // functions eglGetProcAddress does not know
  // Lets a case show which functions were never asked for after one went missing.
  std::vector<std::string> asked;    // functions asked for, in order
  bool bindingQueryRaises = false;
  // Written as the binding even when the query raises, so the code under test must not keep it
  // then.
  GLint binding = 7;
  // Handed out once, by the next error query.
  GLenum pending = GL_NO_ERROR;
};
Script g_script;

// Only the extension string is scripted; every other name goes to the driver.
const GLubyte* scriptedString(GLenum name) {
  auto& gl = qkfake::FakeGL::get();
  if (name == GL_EXTENSIONS && g_script.nullExtensions) return nullptr;
  if (name == GL_EXTENSIONS && g_script.extensions) return reinterpret_cast<const GLubyte*>(g_script.extensions);
  return gl.driverAs<const GLubyte* (*)(GLenum)>("glGetString")(name);
}

Proc scriptedProcAddress(const char* name) {
  g_script.asked.push_back(name);
  if (g_script.missing.count(name)) return nullptr;
  return qkfake::FakeGL::get().driverAs<Proc (*)(const char*)>("eglGetProcAddress")(name);
}

// The binding query never reaches the driver. When told to raise, it still writes the value and
// leaves GL_INVALID_ENUM for the next error query.
void scriptedGetIntegerv(GLenum name, GLint* values) {
  if (name == GL_FRAMEBUFFER_BINDING) {
    *values = g_script.binding;
    if (g_script.bindingQueryRaises) g_script.pending = GL_INVALID_ENUM;
    return;
  }
  qkfake::FakeGL::get().driverAs<void (*)(GLenum, GLint*)>("glGetIntegerv")(name, values);
}

GLenum scriptedGetError() {
  if (const GLenum error = g_script.pending) {
    g_script.pending = GL_NO_ERROR;
    return error;
  }
  return qkfake::FakeGL::get().driverAs<GLenum (*)()>("glGetError")();
}

class GLExtensionsTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    // A fresh script for each test; the extension flags, though, are globals that persist across
    // tests and cases.
    g_script = Script{};
  }
  // The replacements go in after the driver starts and before QkGLInit, so detection sees the
  // script.
  void start(bool es2) {
    ASSERT_TRUE(gl().start(qkfake::GLStart{es2, 16, 16, true}));
    gl().replace("glGetString", reinterpret_cast<void*>(scriptedString));
    gl().replace("eglGetProcAddress", reinterpret_cast<void*>(scriptedProcAddress));
    gl().replace("glGetIntegerv", reinterpret_cast<void*>(scriptedGetIntegerv));
    gl().replace("glGetError", reinterpret_cast<void*>(scriptedGetError));
  }
  static std::vector<int> flagsSet() {
    std::vector<int> out;
    for (int i = 0; i < QK_GL_EXTENSION_COUNT; ++i)
      if (QkGLHasExtension(i)) out.push_back(i);
    return out;
  }
};

TEST_F(GLExtensionsTest, TheListCoversEveryFlagInItsTestOrder) {
  // 88 rows over 87 indices, from 0 to 86, since 83 has two names.
  EXPECT_EQ(kQkGLExtensionNameCount, 88);
  std::set<int> indices;
  std::vector<int> order;
  for (int i = 0; i < kQkGLExtensionNameCount; ++i) {
    indices.insert(kQkGLExtensionNames[i].index);
    order.push_back(kQkGLExtensionNames[i].index);
  }
  EXPECT_EQ(indices.size(), 87u);
  EXPECT_EQ(*indices.rbegin(), 86);
  // 85 and 86 right after 30; 83 twice.
  const auto at30 = std::find(order.begin(), order.end(), 30) - order.begin();
  EXPECT_EQ(order[size_t(at30) + 1], 85);
  EXPECT_EQ(order[size_t(at30) + 2], 86);
  EXPECT_EQ(std::count(order.begin(), order.end(), 83), 2);
  EXPECT_FALSE(QkGLHasExtension(-1));
  EXPECT_FALSE(QkGLHasExtension(87));
}

TEST_F(GLExtensionsTest, MesaES20OffersProgramBinariesAndNoFramebufferExtension) {
  ASSERT_TRUE(gl().start(qkfake::GLStart{true, 16, 16, true}));
  ASSERT_TRUE(QkGLInit());
  EXPECT_TRUE(QkGLHasExtension(QK_GL_EXT_OES_GET_PROGRAM_BINARY));
  EXPECT_FALSE(QkGLHasExtension(QK_GL_EXT_OES_FRAMEBUFFER_OBJECT));
  EXPECT_TRUE(QkGLHasExtension(QK_GL_EXT_ARB_TEXTURE_ENV_COMBINE));  // from the version
  // The layer's own pair is what is fetched.
  EXPECT_EQ(g_qkGLExtensionEntries.glProgramBinaryOES, reinterpret_cast<Proc>(QkGLProgramBinaryOES));
  EXPECT_EQ(g_qkGLExtensionEntries.glGetProgramBinaryOES, reinterpret_cast<Proc>(QkGLGetProgramBinaryOES));
  EXPECT_EQ(g_qkGLExtensionEntries.glIsRenderbufferOES, nullptr);
  // Detection does not ask on ES 2.0; the framebuffer start does, once.
  int asked = 0;
  for (const auto& call : gl().callsOf("glGetIntegerv")) asked += call.args[0] == GL_FRAMEBUFFER_BINDING;
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(g_qkGLWindowFramebuffer, 0);
}

TEST_F(GLExtensionsTest, MesaES11OffersFramebufferObjectsWithAllTheirFunctions) {
  ASSERT_TRUE(gl().start(qkfake::GLStart{false, 16, 16, true}));
  ASSERT_TRUE(QkGLInit());
  EXPECT_TRUE(QkGLHasExtension(QK_GL_EXT_OES_FRAMEBUFFER_OBJECT));
  EXPECT_TRUE(QkGLHasExtension(QK_GL_EXT_ARB_TEXTURE_ENV_COMBINE));
  const QkGLExtensionEntries& e = g_qkGLExtensionEntries;
  const Proc functions[] = {e.glIsRenderbufferOES, e.glBindRenderbufferOES, e.glDeleteRenderbuffersOES,
                            e.glGenRenderbuffersOES, e.glRenderbufferStorageOES, e.glGetRenderbufferParameterivOES,
                            e.glIsFramebufferOES, e.glBindFramebufferOES, e.glDeleteFramebuffersOES,
                            e.glGenFramebuffersOES, e.glCheckFramebufferStatusOES, e.glFramebufferRenderbufferOES,
                            e.glFramebufferTexture2DOES, e.glGetFramebufferAttachmentParameterivOES,
                            e.glGenerateMipmapOES};
  for (Proc f : functions) EXPECT_NE(f, nullptr);
  EXPECT_EQ(g_qkGLWindowFramebuffer, 0);  // the pbuffer's
  EXPECT_FALSE(QkGLFramebufferQueryRaisesError());
  // None outlives the display it came from.
  gl().fireGL(0);
  EXPECT_EQ(g_qkGLExtensionEntries.glIsRenderbufferOES, nullptr);
  EXPECT_TRUE(QkGLHasExtension(QK_GL_EXT_OES_FRAMEBUFFER_OBJECT));
  gl().fireGL(1);
  EXPECT_NE(g_qkGLExtensionEntries.glIsRenderbufferOES, nullptr);
}

TEST_F(GLExtensionsTest, ScriptedStringsSetTheirFlags) {
  struct Case {
    const char* what;
    const char* extensions;
    bool nullExtensions;
    int32_t version;
    std::vector<int> flags;
  };
  // GL_OES_texture_float begins GL_OES_texture_float_linear, so the substring search sets both 72
  // and 73.
  const Case cases[] = {
      {"a name that begins a longer one matches it", "GL_OES_texture_float_linear", false, 0x100, {72, 73}},
      {"either name of 83", "GL_ATI_texture_compression_atitc", false, 0x100, {83}},
      {"ES 1.1 combines textures whatever it lists", "GL_OES_depth24", false, 0x101, {32, 78}},
      {"an empty string", "", false, 0x100, {}},
      {"no string at all counts as empty", nullptr, true, 0x100, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(false);
    g_script.extensions = c.extensions;
    g_script.nullExtensions = c.nullExtensions;
    // Set before QkGLInit, so detection sees this version.
    gl().glVersion = c.version;
    // Detection never clears flags, so each case zeroes them; otherwise the previous case's flags
    // would remain.
    std::memset(g_qkGLExtensionFlags, 0, sizeof g_qkGLExtensionFlags);
    ASSERT_TRUE(QkGLInit());
    EXPECT_EQ(flagsSet(), c.flags);
    QkGLTerminate();
    gl().stop();
  }
}

TEST_F(GLExtensionsTest, TheFirstMissingFunctionTakesItsExtensionAway) {
  start(false);
  // Index 2 is GL_OES_mapbuffer, whose functions are fetched whatever becomes of the framebuffer
  // extension.
  g_script.extensions = "GL_OES_framebuffer_object GL_OES_mapbuffer";
  // Fetched after glIsRenderbufferOES and glBindRenderbufferOES and before glGenRenderbuffersOES,
  // as the checks below show.
  g_script.missing = {"glDeleteRenderbuffersOES"};
  ASSERT_TRUE(QkGLInit());
  EXPECT_FALSE(QkGLHasExtension(QK_GL_EXT_OES_FRAMEBUFFER_OBJECT));
  EXPECT_TRUE(QkGLHasExtension(2));
  EXPECT_NE(g_qkGLExtensionEntries.glMapBufferOES, nullptr);
  // Those fetched before it stay; none after it is asked for.
  EXPECT_NE(g_qkGLExtensionEntries.glIsRenderbufferOES, nullptr);
  EXPECT_NE(g_qkGLExtensionEntries.glBindRenderbufferOES, nullptr);
  EXPECT_EQ(g_qkGLExtensionEntries.glGenRenderbuffersOES, nullptr);
  // Never asked for: the cleared flag makes the fetch loop skip every later row of that extension.
  EXPECT_EQ(std::count(g_script.asked.begin(), g_script.asked.end(), "glGenRenderbuffersOES"), 0);
  // So there are no framebuffer objects on this ES 1.1 driver: the table
  // holds the host's functions, which do nothing there.
  EXPECT_EQ(g_qkGLFramebuffers.count, 0);
  EXPECT_EQ(g_qkGLFramebufferTable.genFramebuffers, qkapi::glGenFramebuffers);
}

TEST_F(GLExtensionsTest, WithoutGlIsRenderbufferOESThereAreNoFramebufferObjects) {
  start(false);
  g_script.extensions = "GL_OES_framebuffer_object";
  // When the first function fetched is missing, the extension keeps no pointers at all, and the
  // framebuffer table stays on the host's functions.
  g_script.missing = {"glIsRenderbufferOES"};
  ASSERT_TRUE(QkGLInit());
  EXPECT_FALSE(QkGLHasExtension(QK_GL_EXT_OES_FRAMEBUFFER_OBJECT));
  EXPECT_EQ(g_qkGLFramebuffers.count, 0);
  EXPECT_EQ(g_qkGLFramebufferTable.isRenderbuffer, qkapi::glIsRenderbuffer);
}

TEST_F(GLExtensionsTest, AFlagStaysAfterAResumeWithAShorterString) {
  start(true);
  // Index 78 is GL_OES_depth24, and 47 is GL_OES_stencil8.
  g_script.extensions = "GL_OES_depth24 GL_OES_stencil8";
  ASSERT_TRUE(QkGLInit());
  EXPECT_TRUE(QkGLHasExtension(78));
  EXPECT_TRUE(QkGLHasExtension(47));
  // The resume's string drops GL_OES_depth24, yet flag 78 must stay set.
  g_script.extensions = "GL_OES_stencil8";
  gl().fireGL(0);
  gl().fireGL(1);
  EXPECT_TRUE(QkGLHasExtension(78));
  EXPECT_TRUE(QkGLHasExtension(47));
}

TEST_F(GLExtensionsTest, ABindingQueryThatRaisesAnErrorGivesWindowFramebuffer0AndTheErrorCleared) {
  for (bool raises : {false, true}) {
    SCOPED_TRACE(raises ? "the query raises an error" : "the query answers");
    start(false);
    g_script.extensions = "GL_OES_framebuffer_object";
    g_script.bindingQueryRaises = raises;
    ASSERT_TRUE(QkGLInit());
    // 7 when the query answers; 0, not the scripted 7, when it raises.
    EXPECT_EQ(g_qkGLWindowFramebuffer, raises ? 0 : 7);
    EXPECT_EQ(QkGLFramebufferQueryRaisesError(), raises);
    // Detection already read and cleared the scripted error, so the caller sees none.
    EXPECT_EQ(GLenum(glGetError()), GL_NO_ERROR);
    QkGLTerminate();
    gl().stop();
  }
}

}  // namespace
