/*
 * Tests the stack switch between application and host code. Application functions run on fibre
 * stacks made by qvoStackRunOnNewStack and reach host functions through thunks from
 * qvoStackMakeThunk; host code calls back with qvoStackCallApp. Tests record, in file-level
 * globals, where locals lie, which bounds the crash handler sees and whether the API lock is held.
 * They compare these with the own and application stack ranges after the run returns. Later tests
 * cover stack size, the guard page, leaving a fibre early, supplied memory, exceptions and, with
 * the thread core running, which settings make thunks needed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host/boot/subsystem_start.h"
#include "host/core/api/thread/thread_ext.h"
#include "host/core/device/thread_state.h"
#include "host/core/error/error.h"
#include "host/core/system/api_lock.h"
#include "host/core/system/test/api_lock_access.h"
#include "host/core/thread/stack/stack_call_app.h"
#include "host/core/thread/stack/test/stack_test_fixture.h"
#include "host/core/thread/stack/test/stack_switch_access.h"
#include "host/core/thread/threads/thread_core.h"

namespace {

using ::testing::HasSubstr;

class AppStackTest : public StackTest {
 protected:
  void SetUp() override {
    StackTest::SetUp();
    // Every test of this fixture starts with switching on; the test that calls back outside a
    // thunk call turns it off midway.
    loadSettings(true);
  }
};

void* thunkOf(auto* function, int noLock = 0) {
  // noLock is passed through as the thunk's last argument; only the thunk for hostLeaves sets it.
  return qvoStackMakeThunk(reinterpret_cast<void*>(function), 8, 0, noLock);
}

// ---- the crossings, nested -------------------------------------------------------------------
// application -> thunk -> host -> qvoStackCallApp -> application -> thunk -> host

struct Where {
  // The address of a local in the noting frame, which tells which stack that frame ran on.
  uintptr_t local = 0;
  // The bounds the crash handler would report at that moment.
  AddressRange active;
  bool lockOwned = false;
  bool inHostCall = false;
};
struct Journey {
  // One snapshot per stop of the chain above, plus one in the outer host after the callback has
  // returned.
  Where app, outerHost, callback, innerHost, outerHostAfter;
  AddressRange appStack;
  void* innerThunk = nullptr;
  void* outerThunk = nullptr;
};
Journey g_journey;

template <typename T>
void note(Where& where, const T& local) {
  where.local = addressOf(&local);
  where.active = activeBoundsRange();
  where.lockOwned = qvoApiLockOwnedByCaller();
  where.inHostCall = qvoStackInHostCall();
  // Keeps the local's address in use, so the compiler must give it a real stack slot.
  __asm__ volatile("" ::"r"(&local) : "memory");
}

int64_t innerHost(int64_t x) {
  int local = 0;
  note(g_journey.innerHost, local);
  return x * 3;
}

uint64_t callback(uint64_t a, uint64_t b, uint64_t c, uint64_t d, uint64_t e) {
  int local = 0;
  note(g_journey.callback, local);
  // Sums the five words and enters the host again: with x=10 that is 10+1+2+3+4=20, which
  // innerHost triples to 60.
  return as<int64_t (*)(int64_t)>(g_journey.innerThunk)(int64_t(a + b + c + d + e));
}

int64_t outerHost(int64_t x) {
  int local = 0;
  note(g_journey.outerHost, local);
  // Crosses back to the application stack for the callback; its 60 comes back here, and one is
  // added to give 61.
  const auto r = int64_t(qvoStackCallApp(reinterpret_cast<const void*>(&callback), uint64_t(x), 1, 2, 3, 4));
  note(g_journey.outerHostAfter, local);
  return r + 1;
}

int32_t application(void*) {
  int local = 0;
  // Taken while still on the fibre; every later range check is against this.
  g_journey.appStack = currentFibreRange();
  note(g_journey.app, local);
  return int32_t(as<int64_t (*)(int64_t)>(g_journey.outerThunk)(10));
}

TEST_F(AppStackTest, HostCodeRunsOnTheOwnStackAndApplicationCodeOnTheApplicationStack) {
  g_journey = {};
  g_journey.outerThunk = thunkOf(&outerHost);
  g_journey.innerThunk = thunkOf(&innerHost);
  // Traced: the outer thunk gets 10, the callback adds 1 to 4, the inner host triples, and the
  // outer host adds one, giving 61.
  EXPECT_EQ(qvoStackRunOnNewStack(application, nullptr, 32 * 1024, nullptr), (10 + 1 + 2 + 3 + 4) * 3 + 1);

  const AddressRange own = ownStackRange();
  const AddressRange app = g_journey.appStack;
  // A zero low bound would mean the range was never taken, and every holds check below would then
  // say nothing.
  ASSERT_NE(app.low, 0u);
  EXPECT_TRUE(app.holds(g_journey.app.local));
  EXPECT_TRUE(own.holds(g_journey.outerHost.local));
  EXPECT_TRUE(app.holds(g_journey.callback.local));
  EXPECT_TRUE(own.holds(g_journey.innerHost.local));
  // The callback runs below the point where the application entered the
  // host, and the nested host call below the host frame that made it.
  EXPECT_LT(g_journey.callback.local, g_journey.app.local);
  EXPECT_LT(g_journey.innerHost.local, g_journey.outerHost.local);

  // The crash handler's view of the active stack follows every crossing.
  for (const Where* w : {&g_journey.outerHost, &g_journey.innerHost, &g_journey.outerHostAfter}) {
    // Host snapshots match the own stack exactly, including the one taken after the callback
    // returned.
    EXPECT_EQ(w->active.low, own.low);
    EXPECT_EQ(w->active.high, own.high);
  }
  for (const Where* w : {&g_journey.app, &g_journey.callback}) {
    EXPECT_EQ(w->active.low, app.low);
    EXPECT_EQ(w->active.high, app.high);
  }
  // Once the run returns, the active bounds are back on the own stack.
  EXPECT_EQ(activeBoundsRange().low, own.low);

  // The API lock is held in host code only.
  EXPECT_FALSE(g_journey.app.lockOwned);
  EXPECT_TRUE(g_journey.outerHost.lockOwned);
  EXPECT_FALSE(g_journey.callback.lockOwned);
  EXPECT_TRUE(g_journey.innerHost.lockOwned);
  EXPECT_TRUE(g_journey.outerHostAfter.lockOwned);
  // The lock taken on entering the host was released before the run returned.
  EXPECT_FALSE(qvoApiLockOwnedByCaller());

  EXPECT_TRUE(g_journey.outerHost.inHostCall);
  EXPECT_FALSE(g_journey.callback.inHostCall);
  EXPECT_TRUE(g_journey.outerHostAfter.inHostCall);
  // After every crossing has unwound, the thread's switch record shows no host stack in use and no
  // saved stack pointers.
  const qvoStackSwitchRecord* record = qvoStackSwitchTestAccess::ThreadRecord();
  EXPECT_EQ(record->onHostStack, 0);
  EXPECT_EQ(record->hostStackPointer, nullptr);
  EXPECT_EQ(record->appStackPointer, nullptr);
}

// ---- stack sizes and the guard page --------------------------------------------------------

// Far more than the application stack holds.
int64_t deepHost(int64_t seed) {
  // 256 KiB of locals is eight times the 32 KiB application stack, so this passes only if the
  // thunk moved the call onto the own stack.
  volatile unsigned char locals[256 * 1024];
  for (size_t i = 0; i < sizeof locals; i += 512) locals[i] = static_cast<unsigned char>(seed + i);
  int64_t sum = 0;
  // With seed 1, each touched byte is (1 + i) mod 256 = 1, since i is a multiple of 512; the 512
  // bytes sum to 512.
  for (size_t i = 0; i < sizeof locals; i += 512) sum += locals[i];
  return sum;
}

// Checks only for a positive sum, so the exact value does not matter.
int32_t callDeepHost(void* thunk) { return as<int64_t (*)(int64_t)>(thunk)(1) > 0 ? 1 : 0; }

TEST_F(AppStackTest, ADeepHostCallIsSafeFromASmallApplicationStack) {
  void* thunk = thunkOf(&deepHost);
  EXPECT_EQ(qvoStackRunOnNewStack(callDeepHost, thunk, 32 * 1024, nullptr), 1);
}

uintptr_t g_appStackBase;

int32_t recurse(int depth) {
  volatile char frame[256];
  frame[0] = char(depth);
  // Keeps the frame array from being optimised away, so each level really uses 256 bytes of stack.
  __asm__ volatile("" ::"r"(frame) : "memory");
  // Bounded only to keep the compiler quiet: the stack ends long before.
  if (depth < 1000000) return recurse(depth + 1) + frame[0];
  return 0;
}

int32_t overflow(void*) {
  // The fibre's lowest address is where the guard page begins below it; onFault tests against
  // this.
  g_appStackBase = currentFibreRange().low;
  return recurse(0);
}

void onFault(int, siginfo_t* info, void*) {
  const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  // Exits 42 only for a fault in the one page just below the stack's low end; any other fault
  // exits 43.
  _exit(address < g_appStackBase && address >= g_appStackBase - page ? 42 : 43);
}

void overflowTheApplicationStack() {
  // The handler needs a stack of its own, since the faulting one is used up; the vector is static
  // so its memory outlives this frame.
  static std::vector<char> alternate(64 * 1024);
  stack_t stack{};
  stack.ss_sp = alternate.data();
  stack.ss_size = alternate.size();
  sigaltstack(&stack, nullptr);
  struct sigaction action{};
  action.sa_sigaction = onFault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  // SA_ONSTACK makes the handler run on the alternate stack set above.
  sigaction(SIGSEGV, &action, nullptr);
  qvoStackRunOnNewStack(overflow, nullptr, 32 * 1024, nullptr);
  // Reached only if no fault happened; exit code 0 then fails the expectation of 42.
  _exit(0);
}

TEST_F(AppStackTest, OverflowingTheApplicationStackHitsItsGuardPage) {
  // The threadsafe style runs the death test in a freshly started copy of the test binary, not in
  // a plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(overflowTheApplicationStack(), testing::ExitedWithCode(42), "");
}

// ---- qvoStackCallApp -------------------------------------------------------------------------------

const void* const kApiFunction = reinterpret_cast<const void*>(uintptr_t{0x5eed});

struct DuringCall {
  // Each initial value is the opposite of what the test expects, so a callback that never ran
  // fails every check.
  bool lockOwned = true;
  bool otherThreadEntered = false;
  uint8_t inYield = 0xFF;
  uint64_t argumentSum = 0;
  uintptr_t local = 0;
};
DuringCall g_during;

uint64_t applicationCallback(uint64_t a, uint64_t b, uint64_t c, uint64_t d, uint64_t e) {
  int local = 0;
  g_during.local = addressOf(&local);
  g_during.lockOwned = qvoApiLockOwnedByCaller();
  g_during.inYield = qvoDeviceYieldState()->inYield;
  g_during.argumentSum = a + b + c + d + e;
  // Another application thread may enter the host meanwhile.
  std::thread other([] {
    qvoApiLock();
    g_during.otherThreadEntered = true;
    qvoApiUnlock();
  });
  // The join returns only if the lock is free during the callback; if the caller still held it,
  // the other thread would block for good.
  other.join();
  __asm__ volatile("" ::"r"(&local) : "memory");
  return 0xFEEDFACECAFEBEEFull;
}

// Host code as the device API runs it: lock held, inside a yield, with a
// current API function.
uint64_t hostCallsBack() {
  qvoThreadDeviceState* state = qvoDeviceThreadState();
  qvoThreadYieldState* yield = qvoDeviceYieldState();
  // Sets up the state of a device API call, so that the test can check that qvoStackCallApp
  // restores it.
  state->currentApiFunction = kApiFunction;
  yield->inYield = 1;
  const uint64_t result = qvoStackCallApp(reinterpret_cast<const void*>(&applicationCallback), 1, 2, 3, 4, 5);
  // Unless the lock is held again, the API function is unchanged and inYield is back at 1, the
  // result is replaced by 0.
  const bool restored = qvoApiLockOwnedByCaller() && state->currentApiFunction == kApiFunction && yield->inYield == 1;
  yield->inYield = 0;
  return restored ? result : 0;
}

int32_t applicationEntersHost(void* thunk) {
  // Returns 1 only if the whole 64-bit callback result came back unchanged through the thunk.
  return as<uint64_t (*)()>(thunk)() == 0xFEEDFACECAFEBEEFull ? 1 : 0;
}

TEST_F(AppStackTest, CallAppReleasesTheApiLockAroundApplicationCode) {
  struct Case {
    const char* name;
    bool fromThunkCall;
  } cases[] = {{"host code of the boot, on the own stack", false},
               {"host code entered through a thunk", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_during = {};
    AddressRange appStack;
    if (c.fromThunkCall) {
      void* thunk = thunkOf(&hostCallsBack);
      EXPECT_EQ(qvoStackRunOnNewStack(applicationEntersHost, thunk, 32 * 1024, nullptr), 1);
    } else {
      // Boot host code runs on the own stack, with the lock taken by hand before the callback.
      qvoApiLock();
      EXPECT_EQ(hostCallsBack(), 0xFEEDFACECAFEBEEFull);
      EXPECT_TRUE(qvoApiLockOwnedByCaller());
      qvoApiUnlock();
    }
    EXPECT_FALSE(g_during.lockOwned);
    EXPECT_TRUE(g_during.otherThreadEntered);
    EXPECT_EQ(g_during.inYield, 0);  // events raised meanwhile are queued
    // 1+2+3+4+5 = 15.
    EXPECT_EQ(g_during.argumentSum, 15u);
    // The callback's local is on the own stack only in the boot case; through a thunk, the
    // callback runs on the application stack.
    EXPECT_EQ(ownStackRange().holds(g_during.local), !c.fromThunkCall);
  }
}

TEST_F(AppStackTest, CallingBackOutsideAThunkCallIsReportedAndMadeHere) {
  testing::internal::CaptureStderr();
  // With switching on but no thunk call under way, the call is reported on standard error and then
  // made on the own stack.
  const uint64_t result = qvoStackCallOnAppStack(reinterpret_cast<const void*>(&applicationCallback), 1, 2, 3, 4, 5);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("stack switch error"));
  EXPECT_EQ(result, 0xFEEDFACECAFEBEEFull);
  EXPECT_TRUE(ownStackRange().holds(g_during.local));
  // Without switching the call is a plain one, with nothing to report.
  loadSettings(false);
  testing::internal::CaptureStderr();
  EXPECT_EQ(qvoStackCallOnAppStack(reinterpret_cast<const void*>(&applicationCallback), 1, 2, 3, 4, 5),
            0xFEEDFACECAFEBEEFull);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // A null function is not called, and the result is 0.
  EXPECT_EQ(qvoStackCallApp(nullptr), 0u);
}

// ---- leaving the application stack early --------------------------------------------------------

int64_t hostLeaves(int64_t value) {
  // Switches to the thread's main context with value as the exit value; the thunk and the
  // application frames above it are never resumed.
  qvoFibreExit(qvoFibreMain(), int32_t(value));
  return -1;  // never reached
}

bool g_afterExit = false;

int32_t applicationThatIsLeft(void* thunk) {
  as<int64_t (*)(int64_t)>(thunk)(23);
  g_afterExit = true;
  return 0;
}

TEST_F(AppStackTest, HostCodeCanLeaveTheApplicationStackForGood) {
  g_afterExit = false;
  void* thunk = thunkOf(&hostLeaves, 1);
  // The run returns the 23 given to qvoFibreExit, not the application's 0.
  EXPECT_EQ(qvoStackRunOnNewStack(applicationThatIsLeft, thunk, 32 * 1024, nullptr), 23);
  EXPECT_FALSE(g_afterExit);
  EXPECT_EQ(qvoFibreCurrent(), qvoFibreMain());
  EXPECT_EQ(activeBoundsRange().low, ownStackRange().low);
  const qvoStackSwitchRecord* record = qvoStackSwitchTestAccess::ThreadRecord();
  EXPECT_EQ(record->onHostStack, 0);
  EXPECT_EQ(record->hostStackPointer, nullptr);
  // The thread can run application code again: the left context was freed.
  g_journey = {};
  g_journey.outerThunk = thunkOf(&outerHost);
  g_journey.innerThunk = thunkOf(&innerHost);
  // Three fresh runs each return 61, so leaving early left nothing that gets in the way of later
  // runs.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(qvoStackRunOnNewStack(application, nullptr, 32 * 1024, nullptr), 61);
}

// ---- other placements ----------------------------------------------------------------------------

int32_t noteLocal(void* out) {
  int local = 0;
  *static_cast<uintptr_t*>(out) = addressOf(&local);
  __asm__ volatile("" ::"r"(&local) : "memory");
  return 8;
}

TEST_F(AppStackTest, RunsOnSuppliedStackMemory) {
  std::vector<unsigned char> memory(32 * 1024);
  uintptr_t local = 0;
  // With memory supplied, the fibre uses it as its stack rather than allocating one.
  EXPECT_EQ(qvoStackRunOnNewStack(noteLocal, &local, uint32_t(memory.size()), memory.data()), 8);
  const AddressRange range = {reinterpret_cast<uintptr_t>(memory.data()),
                              reinterpret_cast<uintptr_t>(memory.data() + memory.size())};
  EXPECT_TRUE(range.holds(local));
}

TEST_F(AppStackTest, AThreadWithoutItsRecordsGetsThemForTheRunOnly) {
  uintptr_t local = 0;
  int32_t result = 0;
  bool cleanedUp = false;
  // A plain thread with no fibre block and no switch record: the run must create both and remove
  // them afterwards.
  std::thread bare([&] {
    result = qvoStackRunOnNewStack(noteLocal, &local, 32 * 1024, nullptr);
    // Read on the same thread after the run: both per-thread records are gone again.
    cleanedUp = !qvoFibreThreadBlockGet() && !qvoStackSwitchTestAccess::ThreadRecord();
  });
  bare.join();
  EXPECT_EQ(result, 8);
  EXPECT_NE(local, 0u);
  EXPECT_TRUE(cleanedUp);
}

TEST_F(AppStackTest, AStackThatCannotBeHadIsReported) {
  testing::internal::CaptureStderr();
  // 16 bytes is below the 4096-byte minimum that qvoFibreCreate accepts, so the run returns -1 and
  // writes a report.
  EXPECT_EQ(qvoStackRunOnNewStack(noteLocal, nullptr, 16, nullptr), -1);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("application stack"));
  // A null entry function also gives -1.
  EXPECT_EQ(qvoStackRunOnNewStack(nullptr, nullptr, 32 * 1024, nullptr), -1);
}

// ---- no C++ exception crosses into application code -----------------------------------------------

int32_t hostThrows() { throw std::runtime_error("host failure"); }

int32_t callThrowingHost(void* thunk) { return as<int32_t (*)()>(thunk)(); }

uint64_t applicationThrows(uint64_t, uint64_t, uint64_t, uint64_t, uint64_t) {
  throw std::runtime_error("application failure");
}

TEST_F(AppStackTest, ExceptionsEndTheProcessInsteadOfCrossingTheBoundary) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The host's exception ends the process with its message, rather than unwinding through
  // application frames.
  EXPECT_DEATH(qvoStackRunOnNewStack(callThrowingHost, thunkOf(&hostThrows), 32 * 1024, nullptr), "host failure");
  // The same applies to an exception thrown by application code that the host called.
  EXPECT_DEATH(qvoStackCallApp(reinterpret_cast<const void*>(&applicationThrows)), "application failure");
}

}  // namespace

// ---- with the thread core running ---------------------------------------------------------------

class StackWithThreadCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Brings up the heap, then the config, fibre and thread-core subsystems, then the per-thread
    // fibre and stack records; TearDown undoes these in reverse.
    qvoLoaderHeapInit();
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_CONFIG | QVO_SUBSYSTEM_FIBRE | QVO_SUBSYSTEM_THREAD_CORE), 0);
    ASSERT_NE(qvoThreadGetCurrent(), nullptr);
    qvoApiLockReleaseAll();  // as while the game's main runs
    ASSERT_EQ(qvoFibreThreadInit(), 0);
    ASSERT_NE(qvoStackThreadInit(), nullptr);
  }
  void TearDown() override {
    qvoStackThreadTerminate();
    // Takes the lock again, so subsystem termination runs with the lock held, as it was before
    // SetUp released it.
    qvoApiLock();
    qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
    qvoLoaderHeapTerminate();
  }
};

TEST_F(StackWithThreadCoreTest, UsableThreadsWantThunksAndDisablingThunksKeepsThreadsOff) {
  struct Case {
    bool disableThreads, disableThunks;
    bool thunksNeeded, singleThreaded;
  } cases[] = {
      {false, false, true, false},  // threads alone want thunks
      {true, false, false, true},   // nothing wants them: one thread, no API lock
      {false, true, false, true},   // thunks disabled: one thread
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "DisableThreads " << c.disableThreads << " DisableThunks " << c.disableThunks);
    // Written before the stack settings are loaded, so that loading sees this case's value.
    qvoConfigSetString("qvo", "DisableThreads", c.disableThreads ? "1" : "0");
    loadStackSettings(false, false, c.disableThunks);
    EXPECT_EQ(qvoStackThunksNeeded(), c.thunksNeeded);
    EXPECT_EQ(qvoThreadIsSingleThreaded(), c.singleThreaded);
    // The API lock is disabled exactly when the thread core reports that it is single-threaded.
    EXPECT_EQ(qvoApiLockTestAccess::IsDisabled(), c.singleThreaded);
    // The thread extension starts only where threads are usable.
    EXPECT_EQ(qvoThreadExtInit(), c.thunksNeeded ? 0 : 1);
  }
}

struct ExitCallbackSeen {
  int runs = 0;
  uintptr_t local = 0;
  AddressRange appStack;
};
ExitCallbackSeen g_exitCallback;

void exitCallback() {
  int local = 0;
  // Counted, so that a second run at the thread's end would show as 2.
  ++g_exitCallback.runs;
  g_exitCallback.local = addressOf(&local);
}

int32_t threadBody(void*) {
  g_exitCallback.appStack = currentFibreRange();
  return 12;
}

TEST_F(StackWithThreadCoreTest, TheThreadsExitCallbackRunsOnceOnTheApplicationStack) {
  loadStackSettings(true);
  g_exitCallback = {};
  qvoThreadRecord* self = qvoThreadGetCurrent();
  // The run must call this on the application stack and then clear the field.
  self->exitCallback = exitCallback;
  EXPECT_EQ(qvoStackRunOnNewStack(threadBody, nullptr, 32 * 1024, nullptr), 12);
  EXPECT_EQ(g_exitCallback.runs, 1);
  EXPECT_TRUE(g_exitCallback.appStack.holds(g_exitCallback.local));
  EXPECT_EQ(self->exitCallback, nullptr);  // the thread's end does not run it again
}
