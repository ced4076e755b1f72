/*
 * Checks the qkapi stubs. It tests their count, and that arguments and results pass through
 * unchanged to host functions swapped into a copy of the fake host's record. It also tests that an
 * unbound stub answers 0 and is reported once per name through the debug output, and that it stays
 * silent when the debug output itself is unbound.
 */
#include "module/engine/api/api_stubs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/engine/api/api_bind.h"
#include "module/engine/module_entry.h"
#include "module/engine/test/fixture.h"

// A named namespace: its using-directive stays out of the files compiled
// after it in one unity batch.
namespace api_stubs_cases {

using namespace qkapi;

// Each recording function replaces the vectors it fills, so a check sees only the most recent
// call.
struct Seen {
  std::vector<long long> integers;
  std::vector<float> floats;
  std::vector<const void*> pointers;
};
Seen g_seen;

void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                GLenum format, GLenum type, const void* pixels) {
  g_seen.integers = {target, level, internalFormat, width, height, border, format, type};
  g_seen.pointers = {pixels};
}
void clearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { g_seen.floats = {r, g, b, a}; }
// Returns clearColor's address, so the test can see that a function-pointer result comes back
// unchanged.
__eglMustCastToProperFunctionPointerType getProcAddress(const char* name) {
  g_seen.pointers = {name};
  return reinterpret_cast<__eglMustCastToProperFunctionPointerType>(&clearColor);
}
// Returns 77 so that the stub's result can be told apart from the 0 an unbound stub gives.
int32_t fileRead(void* buffer, int32_t size, int32_t count, qvoFile file) {
  g_seen.integers = {size, count, file};
  g_seen.pointers = {buffer};
  return 77;
}
// The value uses more than 32 bits, so a truncated 64-bit result would not match.
int64_t timerGetUTC() { return 0x123456789ALL; }
uint8_t fileCheckExists(const char*) { return 1; }

class ApiStubsTest : public ModuleTest {};

// The function array and the record are static, so they stay alive after this function returns.
// The record is a copy of the full one, hashes included, with only the listed slots' functions
// replaced. The ASSERT inside returns only from bindWith, not from the test.
void bindWith(const std::vector<std::pair<int, void*>>& replacements) {
  const qvoApiRecord* full = qkfake::FakeHost::get().record();
  static std::vector<void*> functions;
  static qvoApiRecord record;
  functions.assign(full->functions, full->functions + full->count);
  for (auto [slot, function] : replacements) functions[slot] = function;
  record = *full;
  record.functions = functions.data();
  ASSERT_EQ(_QkAppEntry(&record), nullptr);
}

// The count of QVO_API_CALLED entries in the shared list of signatures.
TEST(ApiStubs, OneStubForEachCalledName) { EXPECT_EQ(kStubCount, 287); }

TEST_F(ApiStubsTest, StubsPassArgumentsAndResultsThroughUnchanged) {
  bindWith({{QkApiSlot_glTexImage2D, reinterpret_cast<void*>(texImage2D)},
            {QkApiSlot_glClearColor, reinterpret_cast<void*>(clearColor)},
            {QkApiSlot_eglGetProcAddress, reinterpret_cast<void*>(getProcAddress)},
            {QkApiSlot_qvoFileRead, reinterpret_cast<void*>(fileRead)},
            {QkApiSlot_qvoTimerGetUTC, reinterpret_cast<void*>(timerGetUTC)},
            {QkApiSlot_qvoFileCheckExists, reinterpret_cast<void*>(fileCheckExists)}});
  int pixels = 0;
  // Nine arguments of differing values and types, so a dropped or reordered argument shows in the
  // recorded values.
  qkapi::glTexImage2D(0x0DE1, 2, 0x1908, 640, 480, 0, 0x80E1, 0x1401, &pixels);
  EXPECT_EQ(g_seen.integers, (std::vector<long long>{0x0DE1, 2, 0x1908, 640, 480, 0, 0x80E1, 0x1401}));
  EXPECT_EQ(g_seen.pointers[0], &pixels);

  // Negative, fractional and very large floats show that the values pass through without
  // conversion.
  qkapi::glClearColor(0.25f, -1.5f, 3e8f, 1.0f);
  EXPECT_EQ(g_seen.floats, (std::vector<float>{0.25f, -1.5f, 3e8f, 1.0f}));

  const char* name = "glFoo";
  EXPECT_EQ(reinterpret_cast<void*>(qkapi::eglGetProcAddress(name)), reinterpret_cast<void*>(&clearColor));
  EXPECT_EQ(g_seen.pointers[0], name);

  char buffer[4];
  // 1007 is passed as the file handle and must arrive unchanged.
  EXPECT_EQ(qkapi::qvoFileRead(buffer, 2, 3, 1007), 77);
  EXPECT_EQ(g_seen.integers, (std::vector<long long>{2, 3, 1007}));
  EXPECT_EQ(qkapi::qvoTimerGetUTC(), 0x123456789ALL);
  EXPECT_EQ(qkapi::qvoFileCheckExists("x"), 1);
}

TEST_F(ApiStubsTest, AnUnboundStubAnswersZeroAndReportsOnce) {
  ASSERT_NE(host().bind({"glGetError", "qvoFileOpen", "eglGetCurrentContext"}), nullptr);
  // glGetError is called twice but must be reported only once; QkApiUnboundReports lets only the
  // first call for each table index through.
  EXPECT_EQ(qkapi::glGetError(), 0u);
  EXPECT_EQ(qkapi::glGetError(), 0u);
  EXPECT_EQ(qkapi::qvoFileOpen("ram://x", "rb"), 0);
  // eglGetCurrentContext is checked only for its null result; its report is not counted.
  EXPECT_EQ(qkapi::eglGetCurrentContext(), nullptr);
  int glGetErrorReports = 0, fileOpenReports = 0;
  // Counts the host's output lines that name each function.
  for (const std::string& line : host().output) {
    glGetErrorReports += line.find("glGetError") != std::string::npos;
    fileOpenReports += line.find("qvoFileOpen") != std::string::npos;
  }
  EXPECT_EQ(glGetErrorReports, 1) << host().allOutput();
  EXPECT_EQ(fileOpenReports, 1) << host().allOutput();
}

TEST_F(ApiStubsTest, WithoutTheDebugOutputAnUnboundCallIsSilent) {
  // With qvoDebugOutputString unbound, QkApiReportUnboundCall finds a null output and returns
  // before writing anything.
  ASSERT_NE(host().bind({"glGetError", "qvoDebugOutputString"}), nullptr);
  EXPECT_EQ(qkapi::glGetError(), 0u);
  EXPECT_TRUE(host().output.empty());
}

}  // namespace api_stubs_cases
