// The crash log's stack section: each caller by its offset in its file, a
// jump to an address nothing is mapped at, and an application stack that
// overflowed.
#include <gtest/gtest.h>

#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "host/core/crash/crash.h"
#include "host/core/crash/crash_internal.h"
#include "host/core/device/device_core.h"
#include "host/core/thread/stack/stack_switch.h"
#include "host/stand_in/posix_crash/test/crash_report_fixture.h"
#include "host/stand_in/posix_crash/test/crashing_mains.h"

namespace crash_test {
namespace {

volatile bool g_deeper = true;

// Two calls deep, so that the stack section has known callers to name.
__attribute__((noinline)) void innermostFault() {
  *g_badPointer = 1;
  asm volatile("");  // no tail call: the fault keeps its own frame
}
__attribute__((noinline)) void middleCaller() {
  innermostFault();
  asm volatile("");
}
const char* layeredMain(const void*) {
  middleCaller();
  return nullptr;
}

// A call through a stale function pointer: the jump lands on an address
// where nothing is mapped.
using StaleFunction = void (*)();
StaleFunction volatile g_staleFunction = reinterpret_cast<StaleFunction>(uintptr_t{0x7a0});
__attribute__((noinline)) void callsStaleFunction() {
  g_staleFunction();
  asm volatile("");
}
const char* staleCallMain(const void*) {
  callsStaleFunction();
  return nullptr;
}

// Deep enough to run through any application stack.
int overflow(int depth) {
  volatile char frame[256];
  frame[0] = char(depth);
  return g_deeper ? overflow(depth + 1) + frame[0] : 0;
}

const char* overflowMain(const void*) { return overflow(0) ? nullptr : "unreachable"; }

TEST_F(CrashReport, TheStackNamesEachCallerByItsOffsetInItsFile) {
  const ChildRun run = runChild([] {
    bootHost();
    runMain(layeredMain);
  });
  ASSERT_TRUE(run.exitedWith(2)) << run.waitStatus << run.output;
  ASSERT_EQ(crashLogs().size(), 1u);
  const std::string log = readFile(crashLogs()[0]);
  const std::vector<StackLine> stack = stackOf(log);
  ASSERT_GE(stack.size(), 4u) << log;
  // The fault, then the return addresses into each caller, all in the test
  // program at the offsets addr2line reads.
  struct Expected {
    const void* function;
    uint64_t within;
  } expected[] = {{reinterpret_cast<const void*>(&innermostFault), 64},
                  {reinterpret_cast<const void*>(&middleCaller), 64},
                  {reinterpret_cast<const void*>(&layeredMain), 64}};
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(stack[i].path, programPath());
    const uint64_t start = offsetOf(expected[i].function);
    EXPECT_GT(stack[i].offset, start) << log;
    EXPECT_LT(stack[i].offset, start + expected[i].within) << log;
  }
  // Further up: the host's guarded frame, in the same program.
  EXPECT_EQ(stack[3].path, programPath());
}

TEST_F(CrashReport, ACallThroughAStalePointerNamesTheBadAddressAndItsCaller) {
  const ChildRun run = runChild([] {
    bootHost();
    runMain(staleCallMain);
  });
  ASSERT_TRUE(run.exitedWith(2)) << run.waitStatus << run.output;
  EXPECT_NE(run.output.find("Memory exception (11) attempting to access: 0x000007a0 [ip=0x000007a0]"),
            std::string::npos)
      << run.output;
  ASSERT_EQ(crashLogs().size(), 1u);
  const std::string log = readFile(crashLogs()[0]);
  const std::vector<StackLine> stack = stackOf(log);
  ASSERT_GE(stack.size(), 3u) << log;
  EXPECT_EQ(stack[0].object, "");
  EXPECT_EQ(stack[0].offset, 0x7a0u);
  const uint64_t caller = offsetOf(reinterpret_cast<const void*>(&callsStaleFunction));
  EXPECT_EQ(stack[1].path, programPath());
  EXPECT_GT(stack[1].offset, caller) << log;
  EXPECT_LT(stack[1].offset, caller + 64) << log;
  const uint64_t main = offsetOf(reinterpret_cast<const void*>(&staleCallMain));
  EXPECT_GT(stack[2].offset, main) << log;
  EXPECT_LT(stack[2].offset, main + 64) << log;
}

TEST_F(CrashReport, AnOverflowedApplicationStackIsNamedAsItsGuardedRegion) {
  const ChildRun run = runChild([] {
    bootHost();
    qvoDeviceBlock().moduleEntry = reinterpret_cast<const void*>(overflowMain);
    qvoStackRunOnNewStack(
        [](void*) { return int32_t(qvoDeviceCallGuarded(reinterpret_cast<const void*>(overflowMain))); }, nullptr,
        64 * 1024, nullptr);
  });
  ASSERT_TRUE(run.exitedWith(2)) << run.output;
  EXPECT_TRUE(std::regex_search(run.output,
                                std::regex(R"(Memory exception \(11\) attempting to access 0x[0-9a-f]{8,} which in )"
                                           R"(or around guarded region 'Stack' \[ip=0x[0-9a-f]{8,}\])")))
      << run.output;
  ASSERT_EQ(crashLogs().size(), 1u);
  // The overflow's frames, as deep as the section goes.
  const std::vector<StackLine> stack = stackOf(readFile(crashLogs()[0]));
  EXPECT_EQ(stack.size(), size_t(QVO_CRASH_MAX_FRAMES));
  ASSERT_EQ(dumps().size(), 1u);
  EXPECT_TRUE(readDump(dumps()[0]).wellFormed);
}

}  // namespace
}  // namespace crash_test
