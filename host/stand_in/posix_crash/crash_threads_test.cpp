// Crashes on any thread: on threads the host did not start and on the
// engine thread outside the guard, inside a host call, while other threads
// hold locks or crash at the same time, and on threads the game created.
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <exception>
#include <regex>
#include <string>
#include <vector>

#include "host/core/crash/crash.h"
#include "host/core/device/device_core.h"
#include "host/core/system/api_lock.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/stack/stack_switch.h"
#include "host/core/thread/threads/test/thread_test_fixture.h"
#include "host/stand_in/posix_crash/test/crash_report_fixture.h"
#include "host/stand_in/posix_crash/test/crashing_mains.h"

namespace crash_test {
namespace {

// A host function the game calls through a thunk, which crashes.
QVO_TRAPPING_DIVISION int32_t hostDivide(int32_t divisor) {
  volatile int32_t d = divisor;
  return 7 / d;
}

template <typename Function>
Function thunkOf(Function function) {
  return reinterpret_cast<Function>(qvoStackMakeThunk(reinterpret_cast<void*>(function), 0, 0, 0));
}

const char* callsCrashingHostMain(const void*) {
  thunkOf(hostDivide)(0);
  return nullptr;
}

int32_t badPointerThread(void*) {
  *g_badPointer = 1;
  return 5;
}

// ---- crashes off the game's threads -------------------------------------------------------

// Two calls deep on a thread of its own, none of the host's frames around.
__attribute__((noinline)) void innermostForeignFault() {
  *g_badPointer = 1;
  asm volatile("");
}
void* foreignThreadMain(void*) {
  innermostForeignFault();
  asm volatile("");
  return nullptr;
}

// Runs entry() on a thread of its own, one the host did not start, and
// waits for it.
void runOnForeignThread(void* (*entry)(void*)) {
  pthread_t thread;
  if (pthread_create(&thread, nullptr, entry, nullptr) != 0) _exit(93);
  pthread_join(thread, nullptr);
}

// A child's body that installs the crash handlers, lets the game's main run
// and return, then calls crash(): a child still alive after it tells
// "survived".
template <typename Crash>
auto afterMain(Crash crash) {
  return [crash] {
    qvoDeviceCrashHandlersInstall();
    bootHost();
    runMain(quietMain);
    crash();
    tell("survived", 1);
  };
}

// Where the fault comes from: a thread that neither the host nor the game
// started (a driver's), and the engine thread outside every guarded frame
// (the host's own code once the game's main has returned).
enum class Where { ForeignThread, EngineThreadUnguarded };

TEST_F(CrashReport, ACrashOnAnyThreadOfTheProcessIsReportedWithThatThreadsStack) {
  for (const Where where : {Where::ForeignThread, Where::EngineThreadUnguarded}) {
    SCOPED_TRACE(where == Where::ForeignThread ? "a thread the host did not start" : "the engine thread");
    const ChildRun run = runChild(afterMain([where] {
      if (where == Where::EngineThreadUnguarded) {
        innermostForeignFault();
      } else {
        runOnForeignThread(foreignThreadMain);
      }
    }));
    ASSERT_FALSE(run.hung) << run.output;
    ASSERT_TRUE(run.exitedWith(2)) << run.waitStatus << run.output;
    EXPECT_EQ(run.fact("survived"), -999);
    EXPECT_EQ(countOf(run.output, "Memory exception (11) attempting to access: 0x00000010 [ip=0x"), 1u) << run.output;
    const std::vector<fs::path> logs = crashLogs(), dumpFiles = dumps();
    ASSERT_EQ(logs.size(), 1u);
    // The crashing thread's own stack: the faulting function, then its caller.
    const std::vector<StackLine> stack = stackOf(readFile(logs[0]));
    ASSERT_GE(stack.size(), 2u) << readFile(logs[0]);
    const uint64_t innermost = offsetOf(reinterpret_cast<const void*>(&innermostForeignFault));
    EXPECT_GE(stack[0].offset, innermost);
    EXPECT_LT(stack[0].offset, innermost + 64);
    if (where == Where::ForeignThread) {
      const uint64_t caller = offsetOf(reinterpret_cast<const void*>(&foreignThreadMain));
      EXPECT_GE(stack[1].offset, caller);
      EXPECT_LT(stack[1].offset, caller + 64);
    }
    ASSERT_EQ(dumpFiles.size(), 1u);
    const Dump dump = readDump(dumpFiles[0]);
    EXPECT_TRUE(dump.wellFormed);
    EXPECT_EQ(dump.header.signal, SIGSEGV);
    // The dump holds the crashing thread's stack, from its stack pointer.
    ASSERT_FALSE(dump.sections.empty());
    EXPECT_EQ(dump.sections[0].type, QVO_CRASH_DUMP_STACK);
    EXPECT_EQ(dump.sections[0].address, dump.header.stackPointer);
    for (const fs::path& file : logs) fs::remove(file);
    for (const fs::path& file : dumpFiles) fs::remove(file);
  }
}

void* terminatingThreadMain(void*) { std::terminate(); }

TEST_F(CrashReport, TerminateOnAThreadTheHostDidNotStartIsACrash) {
  const ChildRun run = runChild(afterMain([] { runOnForeignThread(terminatingThreadMain); }));
  ASSERT_FALSE(run.hung) << run.output;
  ASSERT_TRUE(run.exitedWith(2)) << run.waitStatus << run.output;
  EXPECT_EQ(run.fact("survived"), -999);
  EXPECT_NE(run.output.find("[signal=SIGABRT]"), std::string::npos) << run.output;
  EXPECT_EQ(crashLogs().size(), 1u);
  EXPECT_EQ(dumps().size(), 1u);
}

TEST_F(CrashReport, ACrashInsideAHostCallNamesTheHostFunction) {
  // With stack switching the host function runs on the thread's own stack,
  // entered through a thunk that took the API lock.
  const ChildRun run = runChild([] {
    bootHost();
    qvoStackSwitchLoadSettings();
    tell("stackSwitch", qvoStackSwitchEnabled());
    qvoDeviceBlock().moduleEntry = reinterpret_cast<const void*>(callsCrashingHostMain);
    qvoStackRunOnNewStack(
        [](void*) { return int32_t(qvoDeviceCallGuarded(reinterpret_cast<const void*>(callsCrashingHostMain))); },
        nullptr, 256 * 1024, nullptr);
  });
  ASSERT_TRUE(run.exitedWith(2)) << run.output;
  EXPECT_EQ(run.fact("stackSwitch"), 1);
  std::smatch match;
  ASSERT_TRUE(std::regex_search(run.output, match,
                                std::regex(R"(App caused a floating point exception \(8\) at (0x[0-9a-f]+) .*)"
                                           R"(\(current qvo function address is (0x[0-9a-f]+)\))")))
      << run.output;
  const uint64_t ip = hex(match[1]);
  const auto host = reinterpret_cast<uint64_t>(hostDivide);
  EXPECT_EQ(hex(match[2]), host);
  EXPECT_GE(ip, host);
  EXPECT_LT(ip, host + 64);
  ASSERT_EQ(crashLogs().size(), 1u);
  const std::vector<StackLine> stack = stackOf(readFile(crashLogs()[0]));
  ASSERT_FALSE(stack.empty());
  EXPECT_EQ(stack[0].offset, ip - loadAddress());
}

// ---- whatever other threads do ------------------------------------------------------------

// Holds the API lock and never lets it go, as a thread stuck inside a host
// call would; never ends, as the game's save writer waiting for work.
std::atomic<bool> g_holding{false};
int32_t holdsTheApiLockForever(void*) {
  qvoApiLock();
  g_holding = true;
  for (;;) pause();
}

TEST_F(CrashReport, ACrashEndsTheProcessWhileAnotherThreadHoldsLocksAndNeverEnds) {
  const ChildRun run = runChild([] {
    bootHost();
    runMain([](const void*) -> const char* {
      thread_test::create(holdsTheApiLockForever);
      while (!g_holding) usleep(1000);
      tell("holding", 1);
      *g_badPointer = 1;
      return nullptr;
    });
  });
  ASSERT_FALSE(run.hung) << run.output;
  ASSERT_TRUE(run.exitedWith(2)) << run.waitStatus << run.output;
  EXPECT_EQ(run.fact("holding"), 1);
  EXPECT_EQ(crashLogs().size(), 1u);
  EXPECT_EQ(dumps().size(), 1u);
}

int32_t crashesAfterOthersStart(void* raw) {
  auto* started = static_cast<std::atomic<int>*>(raw);
  started->fetch_add(1);
  while (started->load() < 2) {
  }
  *g_badPointer = 1;
  return 0;
}

TEST_F(CrashReport, TwoThreadsCrashingTogetherLeaveOneReport) {
  const ChildRun run = runChild([] {
    bootHost();
    static std::atomic<int> started{0};
    thread_test::create(crashesAfterOthersStart, &started);
    thread_test::create(crashesAfterOthersStart, &started);
    for (;;) pause();
  });
  ASSERT_FALSE(run.hung) << run.output;
  ASSERT_TRUE(run.exitedWith(2)) << run.waitStatus << run.output;
  EXPECT_EQ(countOf(run.output, "Memory exception (11) attempting to access: 0x00000010"), 1u) << run.output;
  EXPECT_EQ(crashLogs().size(), 1u);
  EXPECT_EQ(dumps().size(), 1u);
}

// ---- crashes on threads the game created ------------------------------------------------

TEST_F(CrashReport, ACrashOnACreatedThreadIsHandledLikeOneOnTheEngineThread) {
  // On the thread's own stack, and on an application stack of its own.
  for (const char* stackSwitch : {"0", "1"}) {
    SCOPED_TRACE(testing::Message() << "SysStackSwitch " << stackSwitch);
    const ChildRun run = runChild([stackSwitch] {
      bootHost({{"SysStackSwitch", stackSwitch}});
      if (qvoSubsystemsInit(QVO_SUBSYSTEM_FIBRE) != 0) _exit(92);
      qvoApiLock();
      qvoStackSwitchLoadSettings();
      qvoApiLockReleaseAll();
      tell("switching", qvoStackSwitchEnabled());
      qvoDeviceBlock().moduleEntry = reinterpret_cast<const void*>(badPointerThread);
      const int32_t thread = thread_test::create(badPointerThread);
      tell("join", thread_test::join(thread, nullptr));
    });
    ASSERT_TRUE(run.exitedWith(2)) << run.output;
    EXPECT_EQ(run.fact("switching"), stackSwitch[0] - '0');
    EXPECT_EQ(run.fact("join"), -999);
    EXPECT_EQ(countOf(run.output, "Memory exception (11) attempting to access: 0x00000010 [ip=0x"), 1u) << run.output;
    const std::vector<fs::path> logs = crashLogs(), dumpFiles = dumps();
    ASSERT_EQ(logs.size(), 1u);
    const std::vector<StackLine> stack = stackOf(readFile(logs[0]));
    ASSERT_FALSE(stack.empty());
    const uint64_t thread = offsetOf(reinterpret_cast<const void*>(&badPointerThread));
    EXPECT_GE(stack[0].offset, thread);
    EXPECT_LT(stack[0].offset, thread + 64);
    ASSERT_EQ(dumpFiles.size(), 1u);
    EXPECT_EQ(readDump(dumpFiles[0]).header.signal, SIGSEGV);
    for (const fs::path& file : logs) fs::remove(file);
    for (const fs::path& file : dumpFiles) fs::remove(file);
  }
}

}  // namespace
}  // namespace crash_test
