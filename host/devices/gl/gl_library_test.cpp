// The binding with a stand-in library that logs its calls: which entries
// reach the library under each version, arguments and results passing
// through, the private GL stack, missing functions and libraries, and a
// GL call made inside another.
#include "host/devices/gl/gl_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "host/boot/subsystem_start.h"
#include "host/core/config/config.h"
#include "host/core/memory/memory.h"
#include "host/core/system/subsystems.h"
#include "host/devices/gl/gl_api.h"
#include "host/devices/gl/gl_call.h"
#include "host/devices/gl/gl_device.h"
#include "host/devices/gl/test/gl_access.h"
#include "host/devices/gl/test/gl_fake_library_test_access.h"

namespace {

// Formats a pointer the way the fake library's log prints pointer arguments, in unpadded lowercase
// hex, so that null gives "0x0" as in the eglDestroyContext log below; expected logs can then be
// built from real addresses.
std::string hex(const void* pointer) {
  char text[32];
  snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(pointer)));
  return text;
}

// Each test starts with the config subsystem running, the three library settings pointing at the
// fake, no binding and an empty log; the next GL call or bind therefore loads afresh with whatever
// settings the test has set by then.
class GLBinding : public ::testing::Test {
 protected:
  void SetUp() override {
    // Nothing below can work without the fake loaded; dlerror tells why it was not.
    ASSERT_NE(qvoGLFake().handle, nullptr) << dlerror();
    qvoLoaderHeapInit();
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_CONFIG), 0);
    // The settings go in before the unbind because every binding reads SimulGles1Lib1-3 again.
    useFake();
    qvoGLTestAccess::Unbind();
    qvoGLFake().clear();
    qvoGLFake().setFlushHook(nullptr);
  }
  void TearDown() override {
    qvoGLTestAccess::Unbind();
    qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
    qvoLoaderHeapTerminate();
  }

  // Library 0 and library 1 are the same fake file, so qvoGLFindEntryPoint finds every name in
  // library 0; an empty third setting leaves paths[2] empty, so no third library is opened.
  static void useFake() {
    qvoConfigSetString("qvo", "SimulGles1Lib1", QVO_GL_FAKE_LIBRARY);
    qvoConfigSetString("qvo", "SimulGles1Lib2", QVO_GL_FAKE_LIBRARY);
    qvoConfigSetString("qvo", "SimulGles1Lib3", "");
  }

  static std::string log() { return qvoGLFake().log(); }

  // Binds with the settings in place; what the binding reported.
  static std::string bindReporting(int* result = nullptr) {
    testing::internal::CaptureStderr();
    const int bound = qvoGLBind();
    if (result) *result = bound;
    return testing::internal::GetCapturedStderr();
  }
};

// The version setting maps only "2" or an absent setting to ES 2; "3", like "1", gives ES 1.x.
// Index 0 is the flavour's GL library, 1 is EGL and 2 is the other GL library.
TEST_F(GLBinding, FlavourAndDefaultLibrariesFollowTheGlesVersion) {
  // No "GL" folder next to the test program: the system's libraries by name.
  struct Case {
    const char* version;  // null: the setting is absent
    int32_t flavour;
    const char* paths[3];
  };
  const Case cases[] = {
      {nullptr, QVO_GL_FLAVOUR_ES2, {"libGLESv2.so.2", "libEGL.so.1", "libGLESv1_CM.so.1"}},
      {"2", QVO_GL_FLAVOUR_ES2, {"libGLESv2.so.2", "libEGL.so.1", "libGLESv1_CM.so.1"}},
      {"1", QVO_GL_FLAVOUR_ES1, {"libGLESv1_CM.so.1", "libEGL.so.1", "libGLESv2.so.2"}},
      {"3", QVO_GL_FLAVOUR_ES1, {"libGLESv1_CM.so.1", "libEGL.so.1", "libGLESv2.so.2"}},
  };
  // Settings persist across iterations, so the absent case has to run first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version ? c.version : "absent");
    if (c.version) qvoConfigSetString("qvo", "SysGlesVersion", c.version);
    EXPECT_EQ(qvoGLGetFlavour(), c.flavour);
    for (int i = 0; i < 3; ++i) EXPECT_STREQ(qvoGLGetLibraryPath(i), c.paths[i]);
    EXPECT_STREQ(qvoGLGetLibraryPath(3), "");  // the folder alone: none
  }
}

// 92 + 89 + 82 = 263, the static_assert total in gl_library.cpp, so every entry carries exactly
// one of the three masks.
TEST_F(GLBinding, EntryCountsPerVersionAreTheTablesOnes) {
  int es1Only = 0, es2Only = 0, both = 0;
  for (int i = 0; i < QVO_GL_ENTRY_COUNT; ++i) {
    const uint8_t mask = qvoGLTestAccess::EntryMask(i);
    es1Only += mask == QVO_GL_OFFER_ES1;
    es2Only += mask == QVO_GL_OFFER_ES2;
    both += mask == QVO_GL_OFFER_BOTH;
  }
  EXPECT_EQ(es1Only, 92);
  EXPECT_EQ(es2Only, 89);
  EXPECT_EQ(both, 82);
}

// An entry the configured version does not offer is bound to qvoGLUnoffered: nothing reaches the
// fake's log and the call answers 0.
TEST_F(GLBinding, OnlyTheConfiguredVersionsFunctionsReachTheLibrary) {
  struct Case {
    const char* name;
    int32_t (*call)();  // returns the function's result, 0 for void ones
    bool underEs2;
    bool underEs1;
  };
  const Case cases[] = {
      {"glLoadIdentity", [] { glLoadIdentity(); return int32_t(0); }, false, true},
      {"glColor4f", [] { glColor4f(1, 0, 0, 1); return int32_t(0); }, false, true},
      {"eglSurfaceAttrib", [] { return int32_t(eglSurfaceAttrib(nullptr, nullptr, 0, 0)); }, false, true},
      {"eglBindTexImage", [] { return int32_t(eglBindTexImage(nullptr, nullptr, 0)); }, false, true},
      {"eglReleaseTexImage", [] { return int32_t(eglReleaseTexImage(nullptr, nullptr, 0)); }, false, true},
      {"glUseProgram", [] { glUseProgram(3); return int32_t(0); }, true, false},
      {"glCreateShader", [] { return int32_t(glCreateShader(0x8B31)); }, true, false},
      {"eglBindAPI", [] { return int32_t(eglBindAPI(0x30A0)); }, true, false},
      {"glClear", [] { glClear(0x4000); return int32_t(0); }, true, true},
      {"eglGetError", [] { return eglGetError(); }, true, true},
  };
  // The version is read only while the table is filled, so each pass binds again; the "1" pass
  // replaces the table filled under "2".
  for (const char* version : {"2", "1"}) {
    qvoConfigSetString("qvo", "SysGlesVersion", version);
    bindReporting();  // the version is read when the table is filled
    const bool es2 = version[0] == '2';
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " under version " + version);
      qvoGLFake().clear();
      const int32_t result = c.call();
      const bool reached = es2 ? c.underEs2 : c.underEs1;
      EXPECT_EQ(log().rfind(std::string(c.name) + "(", 0) == 0, reached) << log();
      if (!reached) {
        EXPECT_EQ(result, 0);
      }
    }
  }
}

// The table is unbound at first, so the first call binds (count 0 to 1); the second goes straight
// through. The fake logs in decimal: 0x4100 is 16640 and 0x100 is 256.
TEST_F(GLBinding, TheFirstCallBindsOnceAndCallsThrough) {
  EXPECT_EQ(qvoGLBindCount(), 0);
  glClear(0x4100);
  EXPECT_EQ(qvoGLBindCount(), 1);
  glClear(0x100);
  EXPECT_EQ(qvoGLBindCount(), 1);
  EXPECT_EQ(log(), "glClear(16640);glClear(256);");
}

// Hex constants appear in decimal in the log: 0x0DE1 is 3553, 0x1908 is 6408 and 0x1401 is 5121.
// The fake answers 7 or 0x7000 for results, whatever the type.
TEST_F(GLBinding, ArgumentsAndResultsPassThroughUnchanged) {
  const char* sources[] = {"void main(){}"};
  const int32_t lengths[] = {13};
  uint8_t pixels[4] = {};
  glClearColor(0.25f, 0.5f, -0.75f, 1.0f);
  glShaderSource(9, 1, sources, lengths);
  // Nine arguments: three of them beyond the argument registers.
  glTexSubImage2D(0x0DE1, 2, 3, 4, 5, 6, 0x1908, 0x1401, pixels);
  glUniform4f(-1, 1.5f, 2.5f, 3.5f, 4.5f);
  const std::string expected = "glClearColor(0.25,0.5,-0.75,1);glShaderSource(9,1," + hex(sources) + "," +
                               hex(lengths) + ");glTexSubImage2D(3553,2,3,4,5,6,6408,5121," + hex(pixels) +
                               ");glUniform4f(-1,1.5,2.5,3.5,4.5);";
  EXPECT_EQ(log(), expected);
  EXPECT_EQ(glGetError(), 7u);
  EXPECT_EQ(glIsEnabled(0x0B71), 7);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(glGetString(0x1F00)), 0x7000u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(eglGetCurrentContext()), 0x7000u);
}

// The fixture never enables stack switching, so the fake records a stack address inside the GL
// stack's QVO_GL_STACK_SIZE bytes, and the in-progress marker is cleared once the call returns.
TEST_F(GLBinding, WithStackSwitchingOffCallsRunOnThePrivateStack) {
  glFinish();
  const auto* where = static_cast<const unsigned char*>(qvoGLFake().lastStack());
  EXPECT_GE(where, qvoGLTestAccess::StackBase());
  EXPECT_LT(where, qvoGLTestAccess::StackBase() + QVO_GL_STACK_SIZE);
  int here = 0;
  // Back on the caller's own stack afterwards.
  EXPECT_FALSE(reinterpret_cast<unsigned char*>(&here) >= qvoGLTestAccess::StackBase() &&
               reinterpret_cast<unsigned char*>(&here) < qvoGLTestAccess::StackBase() + QVO_GL_STACK_SIZE);
  EXPECT_FALSE(qvoGLTestAccess::CallInProgress());
}

// The fake lacks glHint. The binding still returns 0, because qvoGLFindEntryPoint reports the
// flavour's default paths rather than b.paths, and the unoffered stub makes glHint log nothing
// without binding again.
TEST_F(GLBinding, AFunctionTheLibraryLacksIsReportedAndAnswersZero) {
  int result = -1;
  const std::string reported = bindReporting(&result);
  EXPECT_EQ(result, 0);
  // The default paths are reported, not the overrides actually loaded.
  EXPECT_NE(reported.find("Could not find function glHint in GL libraries libGLESv2.so.2 or libEGL.so.1: "),
            std::string::npos)
      << reported;
  EXPECT_EQ(reported.find("Could not find function glClear"), std::string::npos);
  glHint(0x8192, 0x1102);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(qvoGLBindCount(), 1);  // no binding again at each call
}

// A failed load still increments the bind count, so the second attempt (count 2) fails silently
// with the same result 1.
TEST_F(GLBinding, AMissingLibraryIsReportedOnTheFirstBindingOnly) {
  qvoConfigSetString("qvo", "SimulGles1Lib2", "/nonexistent/libEGL.so.1");
  int result = 0;
  EXPECT_NE(bindReporting(&result).find("Couldn't load GL dll /nonexistent/libEGL.so.1. Please place this dll next "
                                        "to the qvo executable"),
            std::string::npos);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(bindReporting(&result), "");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(qvoGLBindCount(), 2);
}

// qvoGLEntryAfterBind ends the process with _Exit(-1), seen as exit code 255; the report reaches
// stderr first because of fflush(nullptr). The threadsafe death-test style re-runs the test in the
// child.
TEST_F(GLBinding, WithoutALibraryTheFirstGLCallEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  qvoConfigSetString("qvo", "SimulGles1Lib1", "/nonexistent/GL/libGLESv2.so.2");
  EXPECT_EXIT(glClear(0x4000), testing::ExitedWithCode(255),
              "Couldn't load GL dll /nonexistent/GL/libGLESv2.so.2. Please place this dll next to the qvo executable");
}

// A missing third library is opened and left null without any report, and the binding still
// returns 0 because only libraries 0 and 1 are required.
TEST_F(GLBinding, TheThirdLibraryIsOptional) {
  struct Case {
    const char* setting;
    const char* loaded;
  };
  const Case cases[] = {
      {"", ""},                                 // empty: not loaded
      {"/nonexistent/libGLESv1_CM.so.1", ""},  // absent: silent
      {QVO_GL_FAKE_LIBRARY, QVO_GL_FAKE_LIBRARY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    qvoConfigSetString("qvo", "SimulGles1Lib3", c.setting);
    int result = 1;
    const std::string reported = bindReporting(&result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(reported.find("Couldn't load"), std::string::npos);
    EXPECT_STREQ(qvoGLTestAccess::LoadedPath(2), c.loaded);
  }
}

// New libraries load before the earlier ones close, so the fake keeps its address and its log
// across two rebinds, and glClear(1) is still there.
TEST_F(GLBinding, BindingAgainKeepsEveryEntryCallable) {
  glClear(1);
  bindReporting();
  bindReporting();
  glClear(2);
  EXPECT_EQ(log(), "glClear(1);glClear(2);");
}

// Runs from inside the fake's glFlush through the flush hook, making a GL call while another is in
// progress.
void finishInside() { glFinish(); }

// The nested glFinish is refused with the report and never reaches the library; the outer call
// then releases the marker.
TEST_F(GLBinding, AGLCallInsideAnotherIsReportedAndRefused) {
  qvoGLFake().setFlushHook(finishInside);
  testing::internal::CaptureStderr();
  glFlush();
  const std::string reported = testing::internal::GetCapturedStderr();
  EXPECT_NE(reported.find("egl cdecl->stdcall wrapping has gone wrong - multithreaded calls to egl?"),
            std::string::npos);
  EXPECT_EQ(log(), "glFlush();");  // glFinish never reached the library
  EXPECT_FALSE(qvoGLTestAccess::CallInProgress());
  qvoGLFake().setFlushHook(nullptr);
  glFinish();  // the marker was released: the next call goes through
  EXPECT_EQ(log(), "glFlush();glFinish();");
}

// With stack switching off, addresses are wrapped by qvoGLWrapProc, and the same name gives the
// same pointer before and after eglTerminate. fakeTwice doubles: 21 gives 42 and 5 gives 10. An
// unknown name returns null before any wrapping.
TEST_F(GLBinding, ProcedureAddressesGetOneTrampolineEachThatOutlivesTerminate) {
  using Twice = int32_t (*)(int32_t);
  auto* first = reinterpret_cast<Twice>(eglGetProcAddress("fakeTwice"));
  auto* second = reinterpret_cast<Twice>(eglGetProcAddress("fakeTwice"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first(21), 42);
  EXPECT_EQ(eglGetProcAddress("noSuchProcedure"), nullptr);
  eglTerminate(reinterpret_cast<void*>(0x7000));
  EXPECT_EQ(first(5), 10);
  EXPECT_EQ(reinterpret_cast<Twice>(eglGetProcAddress("fakeTwice")), first);
}

// eglDestroyContext forwards every context to the library but clears hostContext only for the one
// eglCreateContext stored; here that is the fake's 0x7000.
TEST_F(GLBinding, TheHostContextIsForgottenOnlyWhenItIsDestroyed) {
  void* context = eglCreateContext(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(qvoGLDevice().hostContext, context);
  eglDestroyContext(nullptr, reinterpret_cast<void*>(0x1234));
  EXPECT_EQ(qvoGLDevice().hostContext, context);
  eglDestroyContext(nullptr, context);
  EXPECT_EQ(qvoGLDevice().hostContext, nullptr);
  EXPECT_NE(log().find("eglDestroyContext(0x0,0x1234);eglDestroyContext(0x0,0x7000);"), std::string::npos) << log();
}

}  // namespace
