/*
 * Exercises the thread core through the test fixture's helpers. It covers the engine thread's
 * record made by the subsystem start, and creating, joining, detaching and reaping threads in a
 * table that holds the engine thread (descriptor 4000) and 127 others. It also covers cancellation
 * at locked API calls, the wait for all threads, the engine thread's exit, the suspend handshake,
 * yield wake-ups and platform TLS slots. Thread bodies take a void* that usually points to a small
 * struct of atomics, which the body and the test both poll. Failures are checked as error triples
 * through takeError.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/boot/subsystem_start.h"
#include "host/core/device/thread_state.h"
#include "host/core/system/semaphore.h"
#include "host/core/system/state_blocks.h"
#include "host/core/thread/thread_platform.h"
#include "host/core/thread/threads/thread_core_block.h"
#include "host/core/thread/threads/test/thread_test_fixture.h"

namespace {

using namespace thread_test;
using namespace std::chrono_literals;
using ThreadCore = ThreadCoreTest;

// The user pointer carries a plain integer, so word(42) comes back from join as exit value 42.
int32_t returnsUserData(void* userData) { return int32_t(reinterpret_cast<intptr_t>(userData)); }

// A gate the test opens; bodies wait at it for at most ten seconds.
struct Gate {
  std::atomic<bool> open{false};
  std::atomic<int> arrived{0};
  std::atomic<int> passed{0};
  void wait() {
    ++arrived;
    // Polls once a millisecond, at most 10000 times, so a body whose gate is never opened still
    // ends after about ten seconds.
    for (int i = 0; i < 10000 && !open; ++i) std::this_thread::sleep_for(1ms);
    ++passed;
  }
};

// Returns 5, the exit value the tests expect from join once the gate is open and the thread was
// not stopped.
int32_t waitsAtGate(void* gate) {
  static_cast<Gate*>(gate)->wait();
  return 5;
}

// Makes locked API calls until stopped (at most ten seconds); a cancelled
// thread leaves at one of them.
struct ApiCaller {
  std::atomic<int> calls{0};
  std::atomic<bool> stop{false};
  std::atomic<bool> ranToTheEnd{false};
  // Rounds of about 1 ms each. The engine-exit test lowers this to 20 so the thread can finish on
  // its own.
  int limit = 10000;
};

int32_t callsApiUntilStopped(void* user) {
  auto* caller = static_cast<ApiCaller*>(user);
  // The tests expect a cancelled thread never to come back from lockedApiCall. ranToTheEnd then
  // stays false, and join reports exit value 0.
  for (int i = 0; i < caller->limit && !caller->stop; ++i) {
    lockedApiCall();
    ++caller->calls;
    std::this_thread::sleep_for(1ms);
  }
  caller->ranToTheEnd = true;
  return 99;
}

// Reads a field of a thread's record the way host code does: under the
// API lock.
bool isFinished(int32_t thread) {
  qvoApiLock();
  // The engine thread is 4000 in slot 0, so subtracting the base maps 4001 to slot 1.
  const qvoThreadRecord& record = qvoThreadCoreState().threads[thread - QVO_THREAD_DESCRIPTOR_BASE];
  const bool finished = record.finished;
  qvoApiUnlock();
  return finished;
}

bool isSuspended(int32_t thread) {
  // Read with qvoSharedLoad and without the API lock, because the owning thread writes this flag
  // while it does not hold the lock.
  return qvoSharedLoad(qvoThreadCoreState().threads[thread - QVO_THREAD_DESCRIPTOR_BASE].suspended) != 0;
}

// ---- life of the core ----------------------------------------------------------------------

TEST(ThreadCoreLife, StartMakesTheEngineThreadAnApplicationThreadHoldingTheApiLock) {
  // Runs without the fixture: the loader heap and the thread core are started and stopped by hand.
  qvoLoaderHeapInit();
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_THREAD_CORE), 0);
  EXPECT_TRUE(qvoApiLockOwnedByCaller());
  const qvoThreadRecord* engine = qvoThreadGetCurrent();
  ASSERT_NE(engine, nullptr);
  EXPECT_TRUE(engine->detached);
  // The engine thread takes the first descriptor, 4000.
  EXPECT_EQ(qvoThreadDescriptorOf(engine), 4000);
  EXPECT_EQ(engine->tls->record, engine);
  EXPECT_NE(qvoDeviceThreadState(), nullptr);
  EXPECT_EQ(engine->tls->yieldState, qvoDeviceYieldState());
  EXPECT_EQ(qvoThreadCount(), 1);
  EXPECT_TRUE(qvoStateBlockMask() & (1u << QVO_STATE_BLOCK_THREAD_CORE));
  // A thread the host starts itself gets no record.
  std::thread([] { EXPECT_EQ(qvoThreadGetCurrent(), nullptr) << "a host thread is no application thread"; })
      .join();

  // Terminating every subsystem undoes all of the above: no current record, no device state, the
  // API lock released and the state-block bit cleared.
  qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
  EXPECT_EQ(qvoThreadGetCurrent(), nullptr);
  EXPECT_EQ(qvoDeviceThreadState(), nullptr);
  EXPECT_FALSE(qvoApiLockOwnedByCaller());
  EXPECT_FALSE(qvoStateBlockMask() & (1u << QVO_STATE_BLOCK_THREAD_CORE));
  qvoLoaderHeapTerminate();
}

TEST(ThreadCoreLife, DisableThreadCoreLeavesEveryThreadWithoutRecord) {
  qvoLoaderHeapInit();
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_CONFIG), 0);
  // The setting must be written after the config subsystem starts and before the thread core
  // starts. The thread core's start still returns 0 but stays inactive.
  qvoConfigSetString("qvo", "DisableThreadCore", "1");
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_THREAD_CORE), 0);
  EXPECT_FALSE(qvoSubsystemIsActive(QVO_SUBSYSTEM_THREAD_CORE));
  EXPECT_EQ(qvoThreadGetCurrent(), nullptr);
  EXPECT_FALSE(qvoApiLockOwnedByCaller());
  qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
  qvoLoaderHeapTerminate();
}

// ---- create, exit and join --------------------------------------------------------------

TEST_F(ThreadCore, JoinReturnsTheExitValueAndFreesTheDescriptor) {
  EXPECT_EQ(current(), 4000);
  const int32_t thread = create(returnsUserData, word(42));
  // The first created thread gets the next descriptor, 4001.
  ASSERT_EQ(thread, 4001);
  int32_t value = 0;
  EXPECT_EQ(join(thread, &value), 0);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(count(), 1);

  value = -1;
  // A second join of the same descriptor fails with 1 and leaves value untouched. 0xfa1 is 4001 in
  // hex.
  EXPECT_EQ(join(thread, &value), 1);
  EXPECT_EQ(value, -1);
  EXPECT_EQ(takeError(), (ExtError{1, 2, "Invalid qvoThread descriptor 0xfa1"}));
}

// Events of a thread's life in the order they happened.
struct Log {
  // add takes the mutex because the body and the callback write from the created thread while the
  // test thread reads after the join.
  std::mutex lock;
  std::vector<std::string> events;
  std::thread::id bodyThread, callbackThread;
  bool apiLockHeldInApp = false;
  void add(const std::string& event) {
    std::lock_guard hold(lock);
    events.push_back(event);
  }
};
// A global, because the exit callback takes no user pointer.
Log* g_log = nullptr;

int32_t bodyReturns3(void*) {
  g_log->bodyThread = std::this_thread::get_id();
  // Accumulated with |= over the body and the callback, so a single observation of the lock being
  // held fails the case.
  g_log->apiLockHeldInApp |= qvoApiLockOwnedByCaller();
  g_log->add("body");
  return 3;
}

int32_t bodyExits9(void*) {
  g_log->bodyThread = std::this_thread::get_id();
  g_log->add("body");
  // exitThread leaves the body here: "after exit" is never logged, and the exit value is 9, not
  // the 1 below.
  exitThread(9);
  g_log->add("after exit");
  return 1;
}

void logCallback() {
  g_log->callbackThread = std::this_thread::get_id();
  g_log->apiLockHeldInApp |= qvoApiLockOwnedByCaller();
  g_log->add("callback");
}

TEST_F(ThreadCore, ExitCallbackRunsOnTheThreadAfterItsBodyAndBeforeTheJoinerWakes) {
  struct Case {
    const char* name;
    qvoThreadFunction body;
    int32_t exitValue;
  } cases[] = {
      {"body returns", bodyReturns3, 3},
      {"body calls exit", bodyExits9, 9},
  };
  for (const Case& c : cases) {
    // A fresh Log for each case. g_log is cleared after the loop so nothing keeps a pointer to the
    // destroyed local.
    Log log;
    g_log = &log;
    const int32_t thread = create(c.body, nullptr, logCallback);
    ASSERT_NE(thread, 0) << c.name;
    int32_t value = 0;
    EXPECT_EQ(join(thread, &value), 0) << c.name;
    log.add("joined");
    EXPECT_EQ(value, c.exitValue) << c.name;
    // The callback runs after the body and before join returns, in both cases.
    EXPECT_EQ(log.events, (std::vector<std::string>{"body", "callback", "joined"})) << c.name;
    EXPECT_EQ(log.callbackThread, log.bodyThread) << c.name;
    EXPECT_FALSE(log.apiLockHeldInApp) << c.name << ": application code runs without the API lock";
  }
  g_log = nullptr;
}

TEST_F(ThreadCore, NullFunctionCreatesNoThread) {
  EXPECT_EQ(create(nullptr), 0);
  EXPECT_EQ(takeError(), (ExtError{1, 1, "NULL callback ptr"}));
  EXPECT_EQ(count(), 1);
}

int32_t reportsStackSize(void*) {
  pthread_attr_t attributes;
  size_t size = 0;
  // pthread_getattr_np is a GNU extension. It reads the attributes of the running thread,
  // including the stack size it actually got.
  pthread_getattr_np(pthread_self(), &attributes);
  pthread_attr_getstacksize(&attributes, &size);
  pthread_attr_destroy(&attributes);
  return int32_t(size);
}

TEST_F(ThreadCore, OsThreadGetsTheStackSizeOrTheSysStackSizeSetting) {
  struct Case {
    const char* setting;  // SysStackSize, or null for none
    uint32_t argument;
    int32_t expected;
  } cases[] = {
      {nullptr, 0, 0x8000},
      {"0x20000", 0, 0x20000},
      {"0x20000", 0x30000, 0x30000},
      {nullptr, 0x41000, 0x41000},
  };
  // Argument 0 with no setting gives 0x8000. Argument 0 with SysStackSize uses the setting
  // (0x20000). A nonzero argument wins over the setting (0x30000 rather than 0x20000).
  for (const Case& c : cases) {
    if (c.setting) qvoConfigSetString("qvo", "SysStackSize", c.setting);
    const int32_t thread = create(reportsStackSize, nullptr, nullptr, c.argument);
    ASSERT_NE(thread, 0);
    int32_t size = 0;
    EXPECT_EQ(join(thread, &size), 0);
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer enlarges every thread's stack for its own state.
    EXPECT_GE(size, c.expected);
#else
    EXPECT_EQ(size, c.expected) << (c.setting ? c.setting : "no setting") << ", argument " << c.argument;
#endif
    // Restarts the config subsystem so one case's SysStackSize does not carry into the next. The
    // last case expects the argument with no setting.
    qvoSubsystemsTerminate(QVO_SUBSYSTEM_CONFIG);
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_CONFIG), 0);
  }
  // Reading the setting is the host's own business: nothing is recorded.
  EXPECT_EQ(qvoConfigGetError(), 0);
}

TEST_F(ThreadCore, TableHoldsTheEngineThreadAnd127OthersAndThenRefuses) {
  std::vector<int32_t> threads;
  // Fills slots 1 to 127 with descriptors 4001 to 4127. The next create finds no free slot and
  // returns 0.
  for (int i = 0; i < 127; ++i) {
    const int32_t thread = create(returnsUserData, word(i));
    ASSERT_EQ(thread, 4001 + i);
    threads.push_back(thread);
  }
  EXPECT_EQ(create(returnsUserData), 0);
  EXPECT_EQ(count(), 128);

  for (int i = 0; i < 127; ++i) {
    int32_t value = -1;
    EXPECT_EQ(join(threads[i], &value), 0);
    EXPECT_EQ(value, i);
  }
  EXPECT_EQ(count(), 1);
  // Allocation goes on round the table: slot 0 is the engine thread's.
  const int32_t again = create(returnsUserData);
  EXPECT_EQ(again, 4001);
  EXPECT_EQ(join(again), 0);
}

TEST_F(ThreadCore, CreatedThreadKnowsItsOwnDescriptor) {
  // Inside a created thread current() returns its own descriptor. A host thread gets 0.
  const int32_t thread = create([](void*) { return current(); });
  int32_t seen = 0;
  EXPECT_EQ(join(thread, &seen), 0);
  EXPECT_EQ(seen, thread);
  std::thread([] { EXPECT_EQ(current(), 0); }).join();
}

// ---- detach and reaping -------------------------------------------------------------------

TEST_F(ThreadCore, DetachedThreadIsReapedByTheNextCreate) {
  Gate gate;
  const int32_t thread = create(waitsAtGate, &gate);
  EXPECT_EQ(count(), 2);
  // A second detach and a join of a detached thread are both refused with 1 and an error recorded.
  EXPECT_EQ(detach(thread), 0);
  EXPECT_EQ(detach(thread), 1);
  EXPECT_EQ(takeError(), (ExtError{1, 1, "thread already detached"}));
  EXPECT_EQ(join(thread), 1);
  EXPECT_EQ(takeError(), (ExtError{1, 1, "attempt to join with detached thread"}));

  gate.open = true;
  // A detached thread leaves the count when it ends, and its record stays
  // until it is reaped.
  ASSERT_TRUE(eventually([] { return count() == 1; }));
  // Once it ends, the detached thread leaves the count but keeps its record. Until the record is
  // reaped, detach still reports "already detached" rather than an invalid descriptor.
  ASSERT_TRUE(eventually([&] { return isFinished(thread); }));
  EXPECT_EQ(detach(thread), 1);
  EXPECT_EQ(takeError().detail, "thread already detached");

  // The next create reaps the finished detached record. After that, 4001 is no longer a valid
  // descriptor.
  EXPECT_EQ(join(create(returnsUserData)), 0);
  EXPECT_EQ(detach(thread), 1);
  EXPECT_EQ(takeError(), (ExtError{1, 2, "Invalid qvoThread descriptor 0xfa1"}));
}

TEST_F(ThreadCore, DetachingAFinishedThreadJoinsIt) {
  const int32_t thread = create(returnsUserData, word(1));
  ASSERT_TRUE(eventually([&] { return isFinished(thread); }));
  EXPECT_EQ(count(), 2);
  // Detaching a thread that has already finished joins it at once: the count drops from 2 to 1 and
  // the descriptor becomes invalid.
  EXPECT_EQ(detach(thread), 0);
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(cancel(thread), 1);
  EXPECT_EQ(takeError().detail, "Invalid qvoThread descriptor 0xfa1");
}

// target is the thread both joiners wait for. returned counts joiners that have come back, and
// value holds the exit value seen by the one whose join succeeded.
struct JoinRace {
  int32_t target = 0;
  std::atomic<int> returned{0};
  std::atomic<int32_t> value{0};
};

int32_t joinsTheTarget(void* user) {
  auto* race = static_cast<JoinRace*>(user);
  int32_t value = 0;
  const int32_t result = join(race->target, &value);
  if (result == 0) race->value = value;
  ++race->returned;
  return result;
}

TEST_F(ThreadCore, OnlyOneOfTwoJoinersWaitsForTheThread) {
  Gate gate;
  JoinRace race;
  race.target = create(waitsAtGate, &gate);
  const int32_t first = create(joinsTheTarget, &race);
  const int32_t second = create(joinsTheTarget, &race);
  // The refused joiner returns while the target still waits at its gate.
  ASSERT_TRUE(eventually([&] { return race.returned == 1; }));
  EXPECT_EQ(takeError(), (ExtError{9, 1, "Join_platform failed"}));
  gate.open = true;
  int32_t firstResult = -1, secondResult = -1;
  EXPECT_EQ(join(first, &firstResult), 0);
  EXPECT_EQ(join(second, &secondResult), 0);
  // One joiner thread returns 0 and the other 1, so the sum is exactly 1.
  EXPECT_EQ(firstResult + secondResult, 1) << firstResult << ", " << secondResult;
  EXPECT_EQ(race.value, 5);
  EXPECT_EQ(count(), 1);
}

// ---- cancellation -----------------------------------------------------------------------------

TEST_F(ThreadCore, CancelledThreadLeavesAtItsNextLockedApiCall) {
  ApiCaller caller;
  const int32_t thread = create(callsApiUntilStopped, &caller);
  ASSERT_TRUE(eventually([&] { return caller.calls > 0; }));
  // A cancelled thread's exit value is 0, not the 99 its body would return.
  EXPECT_EQ(cancel(thread), 0);
  int32_t value = -1;
  EXPECT_EQ(join(thread, &value), 0);
  EXPECT_EQ(value, 0);
  EXPECT_FALSE(caller.ranToTheEnd);
}

struct UnlockedCaller {
  std::atomic<bool> cancelled{false};
  std::atomic<int> unlockedCallsAfterCancel{0};
  std::atomic<bool> passedLockedCall{false};
};

int32_t callsUnlockedThenLocked(void* user) {
  auto* state = static_cast<UnlockedCaller*>(user);
  // Waits until the test has already requested the cancel.
  for (int i = 0; i < 10000 && !state->cancelled; ++i) std::this_thread::sleep_for(1ms);
  for (int i = 0; i < 5; ++i) {
    count();  // comes in without the API lock: no cancellation point
    ++state->unlockedCallsAfterCancel;
  }
  // The first locked call is where the pending cancel takes effect, so passedLockedCall stays
  // false.
  lockedApiCall();
  state->passedLockedCall = true;
  return 1;
}

TEST_F(ThreadCore, CallsWithoutTheApiLockAreNoCancellationPoints) {
  UnlockedCaller state;
  const int32_t thread = create(callsUnlockedThenLocked, &state);
  // The cancel is requested before state.cancelled is set, so it is pending while the five
  // unlocked count() calls run.
  EXPECT_EQ(cancel(thread), 0);
  state.cancelled = true;
  int32_t value = -1;
  EXPECT_EQ(join(thread, &value), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(state.unlockedCallsAfterCancel, 5);
  EXPECT_FALSE(state.passedLockedCall);
}

TEST_F(ThreadCore, CancelIsRefusedForTheCallerItselfAndForACancelledThread) {
  // A thread cancelling itself gets 1 and an error. The engine thread is refused the same way
  // below.
  const int32_t self = create([](void*) { return cancel(current()); });
  int32_t result = -1;
  EXPECT_EQ(join(self, &result), 0);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(takeError(), (ExtError{1, 1, "attempt to cancel self"}));
  EXPECT_EQ(cancel(current()), 1);
  EXPECT_EQ(takeError().detail, "attempt to cancel self");

  Gate gate;
  const int32_t thread = create(waitsAtGate, &gate);
  EXPECT_EQ(cancel(thread), 0);
  // A second cancel of the same thread fails with error class 3.
  EXPECT_EQ(cancel(thread), 1);
  EXPECT_EQ(takeError(), (ExtError{3, 1, "thread already cancelled"}));
  gate.open = true;
  int32_t value = 0;
  EXPECT_EQ(join(thread, &value), 0);
  // The gate thread makes no API calls, so the cancel never takes effect.
  EXPECT_EQ(value, 5) << "a thread that never calls the API runs to its end";
}

// ---- the wait for all and the engine thread's exit --------------------------------------------

TEST_F(ThreadCore, WaitAllWaitsForACancelledThreadThatNeverCallsTheApi) {
  Gate gate;
  for (int i = 0; i < 3; ++i) ASSERT_NE(create(waitsAtGate, &gate), 0);
  // All three threads wait at the gate before the wait for all begins. The opener frees them after
  // 100 ms.
  ASSERT_TRUE(eventually([&] { return gate.arrived == 3; }));
  std::thread opener([&] {
    std::this_thread::sleep_for(100ms);
    gate.open = true;
  });
  qvoApiLock();
  qvoThreadWaitAll();
  // These threads never reach a cancellation point, so qvoThreadWaitAll can only return after all
  // three have passed the gate.
  const int passedAtReturn = gate.passed;
  qvoApiUnlock();
  opener.join();
  EXPECT_EQ(passedAtReturn, 3);
  EXPECT_EQ(count(), 1);
  // 4001's record is gone, so detach fails.
  EXPECT_EQ(detach(4001), 1) << "every record is reaped";
}

TEST_F(ThreadCore, WaitAllCancelsThreadsThatCallTheApiAndReapsFinishedOnes) {
  ApiCaller callers[3];
  for (ApiCaller& caller : callers) ASSERT_NE(create(callsApiUntilStopped, &caller), 0);
  const int32_t finished = create(returnsUserData);
  // Held until detached: a thread that finished first would be joined by
  // the detach itself.
  Gate gate;
  const int32_t detached = create(waitsAtGate, &gate);
  EXPECT_EQ(detach(detached), 0);
  gate.open = true;
  ASSERT_TRUE(eventually([&] { return isFinished(finished) && isFinished(detached); }));
  qvoApiLock();
  qvoThreadWaitAll();
  qvoApiUnlock();
  for (const ApiCaller& caller : callers) EXPECT_FALSE(caller.ranToTheEnd);
  EXPECT_EQ(count(), 1);
  // Every descriptor from 4001 to 4127 is free after the wait: the callers were cancelled and both
  // finished threads reaped.
  for (int32_t thread = 4001; thread < 4128; ++thread) EXPECT_EQ(join(thread), 1) << thread;
}

struct JoinerOfCaller {
  ApiCaller target;
  int32_t targetThread = 0;
  std::atomic<bool> joined{false};
  ApiCaller afterJoin;
};

int32_t joinsThenCallsApi(void* user) {
  auto* joiner = static_cast<JoinerOfCaller*>(user);
  // Returns once the target is cancelled. The calls that follow are cancelled at their first
  // locked call.
  join(joiner->targetThread);
  joiner->joined = true;
  return callsApiUntilStopped(&joiner->afterJoin);
}

TEST_F(ThreadCore, WaitAllAlsoCancelsAThreadThatAnotherThreadIsJoining) {
  JoinerOfCaller joiner;
  joiner.targetThread = create(callsApiUntilStopped, &joiner.target);
  const int32_t joinerThread = create(joinsThenCallsApi, &joiner);
  // The test message expects a thread waiting in join to show as suspended.
  ASSERT_TRUE(eventually([&] { return joiner.target.calls > 0 && isSuspended(joinerThread); }))
      << "the joiner waits in its join";
  qvoApiLock();
  qvoThreadWaitAll();
  qvoApiUnlock();
  EXPECT_FALSE(joiner.target.ranToTheEnd);
  EXPECT_TRUE(joiner.joined);
  EXPECT_FALSE(joiner.afterJoin.ranToTheEnd);
  EXPECT_EQ(count(), 1);
}

TEST_F(ThreadCore, EngineExitWithoutCancellingLetsOtherThreadsRunToTheirEnd) {
  ApiCaller caller;
  // Limited to 20 rounds, so the thread ends by itself in about 20 ms.
  caller.limit = 20;
  ASSERT_NE(create(callsApiUntilStopped, &caller), 0);
  qvoApiLock();
  // A first argument of 0 leaves the other threads uncancelled. qvoThreadWaitAll then waits for
  // the caller to finish its 20 rounds.
  qvoThreadExit(0, 3);  // no way off the application stack installed: returns
  qvoThreadWaitAll();
  qvoApiUnlock();
  EXPECT_TRUE(caller.ranToTheEnd);
  EXPECT_EQ(count(), 1);
}

// Globals, because the handler is a lambda without captures. The initial values are the opposite
// of those expected, so a handler that never runs fails the checks.
int32_t g_engineExitCode = -1;
bool g_lockHeldAtEngineExit = true;

TEST_F(ThreadCore, EngineExitLeavesThroughTheLoadersHandlerWithoutTheApiLock) {
  qvoThreadSetEngineExitHandler([](int32_t exitCode) {
    g_engineExitCode = exitCode;
    g_lockHeldAtEngineExit = qvoApiLockOwnedByCaller();
  });
  ApiCaller caller;
  ASSERT_NE(create(callsApiUntilStopped, &caller), 0);
  ASSERT_TRUE(eventually([&] { return caller.calls > 0; }));
  qvoApiLock();
  // A first argument of 1 detaches and cancels the other thread. The handler receives 6 as the
  // exit code and runs without the API lock.
  qvoThreadExit(1, 6);  // cancels the others on the way
  EXPECT_EQ(g_engineExitCode, 6);
  EXPECT_FALSE(g_lockHeldAtEngineExit);
  ASSERT_TRUE(eventually([] { return count() == 1; })) << "the other thread was detached and cancelled";
  EXPECT_FALSE(caller.ranToTheEnd);
}

// ---- suspend handshake and wake-ups -------------------------------------------------------------

int32_t waitsOnSemaphore(void* sem) { return semWait(int32_t(reinterpret_cast<intptr_t>(sem)), -1); }

TEST_F(ThreadCore, SuspendOthersDoesNotWaitForThreadsBlockedInTheExtension) {
  const int32_t sem = semCreate(0);
  const int32_t lock = lockCreate();
  ASSERT_EQ(lockAcquire(lock, -1), 0);
  const int32_t semWaiter = create(waitsOnSemaphore, word(sem));
  const int32_t lockWaiter = create(
      [](void* user) {
        const int32_t lock = int32_t(reinterpret_cast<intptr_t>(user));
        const int32_t result = lockAcquire(lock, -1);
        lockRelease(lock);
        return result;
      },
      word(lock));
  qvoApiLock();
  // Returns 0 without either waiter calling a park point: a thread blocked in an extension wait
  // already counts as suspended.
  EXPECT_EQ(qvoThreadSuspendOthers(10000), 0);
  qvoThreadResumeAll();
  qvoApiUnlock();
  // Posting and releasing only after resuming lets both waiters finish with 0.
  EXPECT_EQ(semPost(sem), 0);
  EXPECT_EQ(lockRelease(lock), 0);
  int32_t semResult = -1, lockResult = -1;
  EXPECT_EQ(join(semWaiter, &semResult), 0);
  EXPECT_EQ(join(lockWaiter, &lockResult), 0);
  EXPECT_EQ(semResult, 0);
  EXPECT_EQ(lockResult, 0);
}

TEST_F(ThreadCore, SuspendOthersGivesUpOnAThreadThatNeverParks) {
  Gate gate;
  const int32_t thread = create(waitsAtGate, &gate);
  qvoApiLock();
  const auto start = std::chrono::steady_clock::now();
  // The gate thread never parks, so the 100 ms timeout expires and the call returns 1. The check
  // allows 95 ms for timer granularity.
  EXPECT_EQ(qvoThreadSuspendOthers(100), 1);
  EXPECT_GE(msSince(start), 95);
  // The suspend request still has to be withdrawn after a timeout, otherwise later park points
  // would keep parking.
  qvoThreadResumeAll();
  qvoApiUnlock();
  gate.open = true;
  EXPECT_EQ(join(thread), 0);
}

struct Parker {
  std::atomic<int> rounds{0};
  std::atomic<bool> stop{false};
};

int32_t parksEachRound(void* user) {
  auto* parker = static_cast<Parker*>(user);
  for (int i = 0; i < 10000 && !parker->stop; ++i) {
    // A park point that releases the API lock while the thread waits for the resume.
    qvoThreadParkIfRequested(true);
    ++parker->rounds;
    std::this_thread::sleep_for(1ms);
  }
  return 0;
}

TEST_F(ThreadCore, ThreadParksAtItsNextParkPointUntilResumed) {
  Parker parker;
  const int32_t thread = create(parksEachRound, &parker);
  ASSERT_TRUE(eventually([&] { return parker.rounds > 0; }));
  qvoApiLock();
  EXPECT_EQ(qvoThreadSuspendOthers(10000), 0);
  qvoApiUnlock();
  EXPECT_TRUE(isSuspended(thread));
  const int parkedAt = parker.rounds;
  std::this_thread::sleep_for(30ms);
  // rounds stays frozen while the thread is parked.
  EXPECT_EQ(parker.rounds, parkedAt);

  qvoApiLock();
  qvoThreadResumeAll();
  qvoApiUnlock();
  EXPECT_TRUE(eventually([&] { return parker.rounds > parkedAt; }));
  parker.stop = true;
  EXPECT_EQ(join(thread), 0);
}

TEST_F(ThreadCore, WakeEndsTheYieldOfYieldingThreadsOnly) {
  qvoThreadYieldState* state = qvoDeviceYieldState();
  qvoSemaphore* wake = qvoSemCreate(0);
  // The cases use the engine thread's own yield state and wake everyone (null target). A thread
  // not in a yield is left alone. A semaphore whose count is already 1 is not posted again. A
  // yield with no wake semaphore still gets the end-yield mark.
  struct Case {
    const char* name;
    uint8_t inYield;
    qvoSemaphore* semaphore;
    uint8_t unyield;
    int32_t count;
  } cases[] = {
      {"not yielding", 0, wake, 0, 0},
      {"yielding", 1, wake, 1, 1},
      {"yielding, woken already", 1, wake, 1, 1},  // the count stays at one
      {"yielding without wake semaphore", 1, nullptr, 1, 1},
  };
  qvoApiLock();
  for (const Case& c : cases) {
    state->inYield = c.inYield;
    // Only unyield is reset between cases. The semaphore's count carries over, which is why the
    // third case expects 1, not 2.
    state->unyield = 0;
    state->wakeSemaphore = c.semaphore;
    qvoThreadWake(nullptr);
    int32_t pending = -1;
    qvoSemGetValue(wake, &pending);
    EXPECT_EQ(state->unyield, c.unyield) << c.name;
    EXPECT_EQ(pending, c.count) << c.name;
  }
  // Restores the yield state so nothing later sees a wake semaphore that is about to be closed.
  state->inYield = 0;
  state->wakeSemaphore = nullptr;
  qvoApiUnlock();
  qvoSemClose(wake);
}

struct Yielder {
  std::atomic<bool> yielding{false};
};

// Sits in a stand-in for the yield: marked in it, sleeping on its wake
// semaphore for at most ten seconds. 1 when woken with the end-yield mark.
int32_t yieldsUntilWoken(void* user) {
  auto* yielder = static_cast<Yielder*>(user);
  qvoThreadYieldState* state = qvoDeviceYieldState();
  qvoSemaphore* wake = qvoSemCreate(0);
  qvoApiLock();
  // Both the semaphore and the in-yield mark are set under the API lock, before the test is told
  // the thread is yielding.
  state->wakeSemaphore = wake;
  state->inYield = 1;
  qvoApiUnlock();
  yielder->yielding = true;
  // Waits without the API lock, for at most ten seconds.
  const int woken = qvoSemWait(wake, 10000);
  qvoApiLock();
  const bool ended = state->unyield;
  state->inYield = 0;
  state->wakeSemaphore = nullptr;
  qvoApiUnlock();
  qvoSemClose(wake);
  // Returns 1 only if the semaphore was posted in time and the end-yield mark was set.
  return woken == 0 && ended;
}

TEST_F(ThreadCore, CancelWakesAYieldingThread) {
  Yielder yielder;
  const int32_t thread = create(yieldsUntilWoken, &yielder);
  ASSERT_TRUE(eventually([&] { return yielder.yielding.load(); }));
  EXPECT_EQ(cancel(thread), 0);
  int32_t woken = 0;
  EXPECT_EQ(join(thread, &woken), 0);
  // 1 shows that the cancel woke the thread through its wake semaphore with the end-yield mark.
  EXPECT_EQ(woken, 1);
}

// ---- thread-local slots -----------------------------------------------------------------------

TEST(ThreadTls, EachThreadSeesItsOwnValue) {
  // A platform TLS slot starts as null on a thread that has not set it, and each thread's value is
  // its own.
  const int32_t slot = qvoTlsAlloc_platform();
  ASSERT_GE(slot, 0);
  int mine = 0, theirs = 0;
  qvoTlsSet_platform(slot, &mine);
  std::thread([&] {
    EXPECT_EQ(qvoTlsGet_platform(slot), nullptr);
    qvoTlsSet_platform(slot, &theirs);
    EXPECT_EQ(qvoTlsGet_platform(slot), &theirs);
  }).join();
  EXPECT_EQ(qvoTlsGet_platform(slot), &mine);
  qvoTlsFree_platform(slot);
}

}  // namespace
