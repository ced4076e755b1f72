// The layer's tables: settings, start-up switches, the driver from its
// renderer string, the error latch and the allocation bracket.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/gl_alloc.h"
#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_error.h"
#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/gl/gl_settings.h"
#include "module/engine/gl/gl_startup_flags.h"
#include "module/engine/test/fixture_gl.h"

namespace {

using namespace qkgl;

// GLTest supplies the fake host() and driver gl() used below.
class GLTablesTest : public GLTest {};

// Each case clears the host's settings and writes them under "gl" in lower case, which the host
// matches to "GL". It then loads and compares all fifteen rows.
TEST_F(GLTablesTest, SettingsLoadWithTheirMarkersAndTheHandlesRule) {
  struct Case {
    const char* what;
    bool suspendable;
    std::vector<std::pair<const char*, const char*>> settings;
    std::vector<int32_t> rows;
  };
  // Expected rows: 0-2 always hold the marker -209. Rows 10-13 default to 1 only when suspendable.
  // "true" is read as 1 and -90 is stored as it is. In the fifth case row 8 comes back 1 despite
  // "0", because row 12 is on.
  const Case cases[] = {
      {"defaults, suspendable", true, {}, {-209, -209, -209, -1, -1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0}},
      {"defaults, not suspendable", false, {}, {-209, -209, -209, -1, -1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0}},
      {"rows 0-2 are never read",
       false,
       {{"Width", "640"}, {"height", "480"}, {"ROTATE", "1"}},
       {-209, -209, -209, -1, -1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0}},
      {"every readable row read, any letter case",
       false,
       {{"virtualwidth", "480"}, {"VirtualHeight", "320"}, {"VirtualRotate", "-90"}, {"VirtualLetterbox", "true"},
        {"VirtualResolution", "0"}, {"CacheState", "0"}, {"CacheVBOPointers", "1"}},
       {-209, -209, -209, 480, 320, -90, 1, 0, 1, 0, 0, 0, 0, 0, 1}},
      {"a Cache row on forces consistent handles",
       false,
       {{"ConsistentHandles", "0"}, {"CacheSurfaces", "1"}},
       {-209, -209, -209, -1, -1, 0, 0, 1, 1, 1, 0, 0, 1, 0, 0}},
      {"consistent handles off stays off without a Cache row",
       true,
       {{"ConsistentHandles", "0"}, {"CacheTextures", "0"}, {"CacheVBOs", "0"}, {"CacheSurfaces", "0"},
        {"CacheShaders", "0"}},
       {-209, -209, -209, -1, -1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each load overwrites every row, so only the host's settings need resetting between cases.
    host().settings.clear();
    for (const auto& [name, value] : c.settings) host().setSetting("gl", name, value);
    QkGLSettingsLoad(c.suspendable);
    std::vector<int32_t> rows;
    for (int row = 0; row < QK_GL_SETTING_COUNT; ++row) rows.push_back(QkGLSettingGet(row));
    EXPECT_EQ(rows, c.rows);
  }
}

TEST_F(GLTablesTest, SettingIndicesOutsideTheTableReadZeroAndStoreNothing) {
  QkGLSettingsLoad(false);
  // The index 15 equals QK_GL_SETTING_COUNT, so it is just past the table.
  for (int index : {-1, 15, 1000}) {
    QkGLSetInt(index, 77);
    EXPECT_EQ(QkGLGetInt(index), 0) << index;
  }
  std::vector<int32_t> rows;
  for (int row = 3; row < QK_GL_SETTING_COUNT; ++row) rows.push_back(QkGLSettingGet(row));
  // These are exactly the non-suspendable defaults, so none of the 77 writes landed in a row.
  EXPECT_EQ(rows, (std::vector<int32_t>{-1, -1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0}));
  // Row 14 lies outside 3-7, so it is only stored, and it is read back through the default branch
  // of QkGLGetInt.
  QkGLSetInt(QK_GL_CACHE_VBO_POINTERS, 5);
  EXPECT_EQ(QkGLGetInt(QK_GL_CACHE_VBO_POINTERS), 5);
}

// In GX, bit QK_GL_ALPHA_IN_FRAMEBUFFER is set only by GlesFrameBuffNoAlpha=0. An
// AlphaInFrameBuffer in GL replaces that answer either way. Any nonzero value counts as on ("2"
// sets the bit). A GL value of 0 clears a switch that GX turned on.
TEST_F(GLTablesTest, StartupSwitchesComeFromGXAndGLWithGLOverriding) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> gx, glSection;
    uint32_t flags;
  };
  const Case cases[] = {
      {{}, {}, 0},
      {{{"GlesFrameBuffNoAlpha", "0"}}, {}, QK_GL_ALPHA_IN_FRAMEBUFFER},
      {{{"GlesFrameBuffNoAlpha", "1"}}, {}, 0},
      {{{"GlesFrameBuffNoAlpha", "1"}}, {{"AlphaInFrameBuffer", "1"}}, QK_GL_ALPHA_IN_FRAMEBUFFER},
      {{{"GlesFrameBuffNoAlpha", "0"}}, {{"AlphaInFrameBuffer", "0"}}, 0},
      {{{"AlphaInFrameBuffer", "1"}}, {}, 0},  // GX knows bit 0 only by its own key
      {{{"GlesFinishOnFboBind", "1"}, {"GlesSurfRecreateOnResume", "1"}},
       {},
       QK_GL_FINISH_ON_FBO_BIND | QK_GL_SURF_RECREATE_ON_RESUME},
      {{{"GlesSurfRecreateOnResize", "1"}},
       {{"GlesSurfRecreateOnResize", "0"}, {"GlesFinishOnFboBind", "2"}},
       QK_GL_FINISH_ON_FBO_BIND},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    SCOPED_TRACE(i);
    host().settings.clear();
    for (const auto& [name, value] : cases[i].gx) host().setSetting("GX", name, value);
    for (const auto& [name, value] : cases[i].glSection) host().setSetting("GL", name, value);
    EXPECT_EQ(QkGLReadStartupFlags(), cases[i].flags);
  }
}

// The window is first cleared to half-transparent red so that the clear done by init is visible at
// the sampled pixel.
TEST_F(GLTablesTest, AlphaInFramebufferStartsTheWindowOpaqueBlack) {
  host().setSetting("GL", "AlphaInFrameBuffer", "1");
  ASSERT_TRUE(gl().start());
  using ClearColor = void (*)(GLfloat, GLfloat, GLfloat, GLfloat);
  gl().driverAs<ClearColor>("glClearColor")(1, 0, 0, 0.5f);
  gl().driverAs<void (*)(GLbitfield)>("glClear")(GL_COLOR_BUFFER_BIT);
  ASSERT_TRUE(QkGLInit());
  EXPECT_EQ(gl().pixel(7, 9), 0x000000FFu);
  const std::string calls = gl().names();
  // Expected order: mask every channel, clear to black and present, then clear again.
  EXPECT_NE(calls.find("glColorMask glClearColor glClear eglSwapBuffers glClearColor glClear"), std::string::npos)
      << calls;
  // All four channels are written, so alpha is included.
  EXPECT_EQ(gl().callsOf("glColorMask")[0].args, (std::vector<double>{1, 1, 1, 1}));
  EXPECT_EQ(gl().callsOf("glClearColor")[0].args, (std::vector<double>{0, 0, 0, 1}));
}

// Both recreate switches are on, so init registers callbacks for surface events and device events,
// and terminate must remove each one.
TEST_F(GLTablesTest, SurfaceRecreateSwitchesRegisterTheirCallbacks) {
  host().setSetting("GL", "GlesSurfRecreateOnResize", "1");
  host().setSetting("GL", "GlesSurfRecreateOnResume", "1");
  ASSERT_TRUE(gl().start(qkfake::GLStart{true, 32, 32, false}));
  ASSERT_TRUE(QkGLInit());
  EXPECT_EQ(gl().registrations(gl().surfaceEvents, 1), 2);  // the transform's and the switch's
  EXPECT_EQ(gl().registrations(gl().deviceEvents, 1), 1);
  const size_t mark = gl().calls.size();
  // Calling the first callback registered for device event 1 with no event data stands in for the
  // host's resume.
  const auto& resumed = gl().deviceEvents[1][0];
  resumed.function(nullptr, resumed.userData);
  // The resume callback rebuilds the window surface: destroy, create, then make it current.
  EXPECT_EQ(gl().names(mark), "eglDestroySurface eglCreateWindowSurface eglMakeCurrent");
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(gl().pixel(1, 1), 0x0000FFFFu);  // the new surface is current
  QkGLTerminate();
  EXPECT_EQ(gl().registrations(gl().surfaceEvents, 1), 0);
  EXPECT_EQ(gl().registrations(gl().deviceEvents, 1), 0);
}

// The cases pin down the classification. Null, empty and unknown strings count as other.
// "PVRVFrame" anywhere selects the emulator kind, and together with "Intel GMA" the Intel kind.
// "Intel" alone is other. Only the upper-case "ANGLE" counts as ANGLE.
TEST_F(GLTablesTest, TheRendererStringNamesTheDriver) {
  struct Case {
    const char* renderer;
    QkGLDriverKind kind;
    bool angle;
  };
  const Case cases[] = {
      {nullptr, QK_GL_DRIVER_OTHER, false},
      {"", QK_GL_DRIVER_OTHER, false},
      {"llvmpipe (LLVM 15.0.6, 256 bits)", QK_GL_DRIVER_OTHER, false},
      {"PowerVR PVRVFrame 10.2", QK_GL_DRIVER_PVRVFRAME, false},
      {"PVRVFrame on Intel HD", QK_GL_DRIVER_PVRVFRAME, false},
      {"PVRVFrame on Intel GMA 950", QK_GL_DRIVER_PVRVFRAME_INTEL, false},
      {"Intel GM45 without the emulator", QK_GL_DRIVER_OTHER, false},
      {"ANGLE (Intel GMA PVRVFrame)", QK_GL_DRIVER_PVRVFRAME_INTEL, true},
      {"ANGLE (Direct3D9Ex)", QK_GL_DRIVER_OTHER, true},
      {"angle", QK_GL_DRIVER_OTHER, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.renderer ? c.renderer : "(null)");
    EXPECT_EQ(QkGLDriverKindOf(c.renderer), c.kind);
    EXPECT_EQ(QkGLRendererIsAngle(c.renderer), c.angle);
  }
}

TEST_F(GLTablesTest, ANullRendererStartsAsAnOrdinaryDriver) {
  ASSERT_TRUE(gl().start());
  // A driver whose glGetString returns null must not stop init.
  gl().replace("glGetString", reinterpret_cast<void*>(+[](GLenum) -> const GLubyte* { return nullptr; }));
  ASSERT_TRUE(QkGLInit());
  EXPECT_EQ(g_qkEGL.driverKind, QK_GL_DRIVER_OTHER);
  EXPECT_FALSE(g_qkEGL.angle);
}

// The driver's errors, one per glGetError, then none.
std::vector<GLenum> g_driverErrors;
// The queue is handed out in order, one error per call, and gives GL_NO_ERROR once it is empty.
GLenum scriptedError() {
  if (g_driverErrors.empty()) return GL_NO_ERROR;
  const GLenum e = g_driverErrors.front();
  g_driverErrors.erase(g_driverErrors.begin());
  return e;
}

// The cases show the latch's rules. A latch asks the driver once and drops a matching error but
// holds any other. A held error is returned by the next glGetError without asking the driver, and
// later latches or polls leave it as it is. A poll asks the driver, holds what it gets and returns
// it. A poll over a held error returns 0.
TEST_F(GLTablesTest, TheLatchHoldsBackOneErrorForTheNextGetError) {
  ASSERT_TRUE(gl().start());
  gl().replace("glGetError", reinterpret_cast<void*>(scriptedError));
  struct Step {
    const char* op;  // "latch", "poll" or "get"
    GLenum expected; // latch: the swallowed error
    GLenum answer;   // poll and get: what they return
  };
  struct Case {
    const char* what;
    std::vector<GLenum> driver;
    std::vector<Step> steps;
    int driverAsks;
  };
  const Case cases[] = {
      {"an expected error is swallowed", {GL_INVALID_ENUM}, {{"latch", GL_INVALID_ENUM, 0}, {"get", 0, 0}}, 2},
      {"an unexpected one is returned first, without asking the driver",
       {GL_INVALID_VALUE, GL_OUT_OF_MEMORY},
       {{"latch", GL_INVALID_ENUM, 0}, {"get", 0, GL_INVALID_VALUE}, {"get", 0, GL_OUT_OF_MEMORY}},
       2},
      {"a latched error is kept past later latches",
       {GL_INVALID_VALUE},
       {{"latch", GL_INVALID_ENUM, 0}, {"latch", GL_INVALID_ENUM, 0}, {"get", 0, GL_INVALID_VALUE}},
       1},
      {"poll latches and returns",
       {GL_INVALID_OPERATION},
       {{"poll", 0, GL_INVALID_OPERATION}, {"get", 0, GL_INVALID_OPERATION}, {"get", 0, 0}},
       2},
      {"poll over a latched error returns 0 and keeps it",
       {GL_INVALID_VALUE, GL_INVALID_ENUM},
       {{"latch", GL_NO_ERROR, 0}, {"poll", 0, 0}, {"get", 0, GL_INVALID_VALUE}, {"get", 0, GL_INVALID_ENUM}},
       2},
      {"poll of no error latches nothing", {}, {{"poll", 0, 0}, {"get", 0, 0}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The latch is switched on anew for each case.
    g_qkGLErrorLatch = 1;
    g_driverErrors = c.driver;
    // Only calls made after this mark count toward driverAsks.
    const size_t mark = gl().calls.size();
    for (const Step& s : c.steps) {
      const std::string op = s.op;
      if (op == "latch") QkGLLatchError(s.expected);
      if (op == "poll") {
        EXPECT_EQ(QkGLPollError(), s.answer);
      }
      if (op == "get") {
        EXPECT_EQ(glGetError(), s.answer);
      }
    }
    int asks = 0;
    // Counts how often the driver's glGetError was actually reached, as opposed to being answered
    // from the latch.
    for (size_t i = mark; i < gl().calls.size(); ++i) asks += std::string(gl().calls[i].name) == "glGetError";
    EXPECT_EQ(asks, c.driverAsks);
  }
}

int g_moduleAllocations = 0;
// It counts its calls so the test can tell whether QkGLAlloc went through the module's manager.
void* countingAllocate(size_t size) {
  ++g_moduleAllocations;
  return qkapi::qvoMallocBase(size);
}

// QkGLAlloc must switch to QK_GL_HEAP and the host's base allocator for the call, then put back
// both the previous heap and the module's manager, whether or not the allocation succeeds.
TEST_F(GLTablesTest, BracketedAllocationsLandOnHeap6AndRestoreHeapAndManager) {
  QkCrtStartup();
  const qvoUserMemMgr custom{countingAllocate, qkapi::qvoReallocBase, qkapi::qvoFreeBase};
  QkMemMgrSet(&custom);
  // Heap 2 differs from QK_GL_HEAP, so a heap that was not restored would show.
  qkapi::qvoMemorySetInt(QVO_MEMORY_PROP_HEAP_ID, 2);
  g_moduleAllocations = 0;
  void* block = QkGLAlloc(100);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(host().liveBlocks.at(block), QK_GL_HEAP);
  EXPECT_EQ(g_moduleAllocations, 0);  // past the module's manager
  EXPECT_EQ(host().currentHeap, 2);
  qvoUserMemMgr now{};
  QkMemMgrGetFuncs(&now);
  EXPECT_EQ(now.allocate, &countingAllocate);
  QkGLFree(block);
  EXPECT_EQ(host().liveBlocks.count(block), 0u);

  // A failed allocation keeps nothing and still restores both.
  host().failNextAllocation = true;
  const size_t live = host().liveCount();
  EXPECT_EQ(QkGLAlloc(64), nullptr);
  EXPECT_EQ(host().liveCount(), live);
  EXPECT_EQ(host().currentHeap, 2);
  QkMemMgrGetFuncs(&now);
  EXPECT_EQ(now.allocate, &countingAllocate);
  // Clears the custom manager so later tests do not count through it.
  QkMemMgrSet(nullptr);
}

}  // namespace
