/*
 * Tests the OS thread's posted calls: a function and up to 12 pointer-sized words are handed to
 * the OS thread, which runs them in posting order and returns the result to a synchronous poster.
 * Posted helpers record their thread in g_ranOn so a test can compare it with the OS thread's
 * kernel id. Further cases cover refused counts and wake-ups, threads that run their calls
 * themselves, errors reaching the poster, waits that keep serving posts, and stopping and
 * restarting the thread.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdarg>
#include <mutex>
#include <vector>

#include "host/boot/subsystem_start.h"
#include "host/core/api/device/device_api.h"
#include "host/core/api/thread/thread_ext.h"
#include "host/core/system/semaphore.h"
#include "host/core/thread/os_thread/os_thread_platform.h"
#include "host/core/thread/os_thread/test/os_thread_test_fixture.h"
#include "host/core/thread/os_thread/test/os_thread_access.h"
#include "host/core/thread/threads/thread_core_block.h"

// A named namespace with the fixture's names declared in it: other thread
// tests in the same unity batch have helpers of the same names.
namespace os_thread_cases {

using os_thread_test::detailOf;
using os_thread_test::eventually;
using os_thread_test::Gate;
using os_thread_test::OSThreadTest;
using PostedCalls = OSThreadTest;

// A kernel thread id, the same kind of id the OS thread stores, so g_ranOn compares with it.
uint32_t callerThreadId() { return uint32_t(gettid()); }

// ---- posted functions ------------------------------------------------------------------------

std::atomic<uint32_t> g_ranOn{0};

// Records its thread and returns the sum of its 12 words.
int32_t sumOfWords(uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d, uintptr_t e, uintptr_t f, uintptr_t g,
                   uintptr_t h, uintptr_t i, uintptr_t j, uintptr_t k, uintptr_t l) {
  g_ranOn = callerThreadId();
  // Each word can carry its own bit, so the sum shows which words arrived.
  return int32_t(a + b + c + d + e + f + g + h + i + j + k + l);
}

// No lock: posted calls run one at a time on the OS thread, and tests read it only after a
// synchronous post returns.
std::vector<int> g_order;  // written on the OS thread only

int32_t appendOrder(uintptr_t index, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                    uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  g_order.push_back(int(index));
  return 0;
}

// Holds the OS thread at the gate until the test opens it, then marks finished; gate and flag
// arrive as words.
int32_t waitsAtGate(uintptr_t gate, uintptr_t finished, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                    uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  reinterpret_cast<Gate*>(gate)->wait();
  reinterpret_cast<std::atomic<bool>*>(finished)->store(true);
  return 7;
}

int32_t recordsFileError(uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                         uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  qvoErrorSet(QVO_DEVICE_FILE, QVO_ERR_NOT_FOUND, QVO_SEVERITY_FAILURE);
  return 0;
}

int32_t postsFromTheOSThread(uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                             uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  // The OS thread has no thread record: its own request runs at once.
  return qvoOSThreadRun(sumOfWords, 2, uintptr_t(20), uintptr_t(22));
}

// A wake-up that always fails with EAGAIN, which the report prints as error=11.
int wakeFails() { return EAGAIN; }

bool isFromOSThread() { return g_ranOn.load() == qvoOSThreadTestAccess::Id(); }

// ---- synchronous and asynchronous posts ----------------------------------------------------------

TEST_F(PostedCalls, SynchronousPostRunsOnTheOSThreadAndReturnsItsResult) {
  g_ranOn = 0;
  // 1+20+300 = 321.
  EXPECT_EQ(qvoOSThreadRun(sumOfWords, 3, uintptr_t(1), uintptr_t(20), uintptr_t(300)), 321);
  EXPECT_NE(qvoOSThreadTestAccess::Id(), 0u);
  EXPECT_TRUE(isFromOSThread());
}

TEST_F(PostedCalls, AllTwelveWordsArrive) {
  uintptr_t words[12];
  // Word i carries bit i, so 0xFFF shows all 12 arrived, none dropped or doubled.
  for (int i = 0; i < 12; ++i) words[i] = uintptr_t(1) << i;
  EXPECT_EQ(qvoOSThreadRunV(sumOfWords, 0, 12, words), 0xFFF);
  EXPECT_TRUE(isFromOSThread());
}

TEST_F(PostedCalls, PostsKeepTheirOrder) {
  g_order.clear();
  for (int i = 0; i < 50; ++i) qvoOSThreadRunAsync(appendOrder, 1, uintptr_t(i));
  // Calls run in posting order and this post returns only after its own call, so all 50 appends
  // are done by then.
  qvoOSThreadRun(appendOrder, 1, uintptr_t(50));
  std::vector<int> expected;
  for (int i = 0; i <= 50; ++i) expected.push_back(i);
  EXPECT_EQ(g_order, expected);
}

TEST_F(PostedCalls, AnAsynchronousPostMakesTheNextPostWaitForItsCall) {
  Gate gate;
  std::atomic<bool> firstFinished{false};
  qvoOSThreadRunAsync(waitsAtGate, 2, reinterpret_cast<uintptr_t>(&gate), reinterpret_cast<uintptr_t>(&firstFinished));
  ASSERT_TRUE(eventually([&] { return gate.reached.load(); }));
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    gate.open = true;
  });
  // Even an asynchronous post hands its call over only once the earlier
  // one has finished.
  std::atomic<bool> secondFinished{false};
  Gate openGate;
  openGate.open = true;
  // Returns only once the first call has finished, so firstFinished is already true below.
  qvoOSThreadRunAsync(waitsAtGate, 2, reinterpret_cast<uintptr_t>(&openGate),
                      reinterpret_cast<uintptr_t>(&secondFinished));
  EXPECT_TRUE(firstFinished.load());
  opener.join();
  // A synchronous post waits for the second call as well.
  qvoOSThreadRun(appendOrder, 1, uintptr_t(0));  // drains the second
  EXPECT_TRUE(secondFinished.load());
}

TEST_F(PostedCalls, AnAsynchronousPostReturnsBeforeItsCallRuns) {
  Gate gate;
  std::atomic<bool> finished{false};
  qvoOSThreadRunAsync(waitsAtGate, 2, reinterpret_cast<uintptr_t>(&gate), reinterpret_cast<uintptr_t>(&finished));
  // Returned while its call is still blocked at the closed gate.
  EXPECT_FALSE(finished.load());
  ASSERT_TRUE(eventually([&] { return gate.reached.load(); }));
  gate.open = true;
  EXPECT_TRUE(eventually([&] { return finished.load(); }));
}

// An extension's own variadic function hands its argument list on.
int32_t extensionRunsOnOSThread(bool async, int32_t count, ...) {
  // Forwards its argument list untouched, as an extension would.
  va_list args;
  va_start(args, count);
  const int32_t result =
      async ? qvoEdkThreadRunOnOSAsyncV(sumOfWords, count, args) : qvoEdkThreadRunOnOSV(sumOfWords, count, args);
  va_end(args);
  return result;
}

TEST_F(PostedCalls, TheExtensionKitPostsTheWordsOfAnArgumentList) {
  g_ranOn = 0;
  // 4+50+600 = 654; the next two-word call leaves the third word at 600, giving 1+2+600 = 603.
  EXPECT_EQ(extensionRunsOnOSThread(false, 3, uintptr_t(4), uintptr_t(50), uintptr_t(600)), 654);
  EXPECT_TRUE(isFromOSThread());
  // Words beyond a post's count keep what the post before left there.
  EXPECT_EQ(qvoEdkThreadRunOnOS(sumOfWords, 2, uintptr_t(1), uintptr_t(2)), 603);

  g_order.clear();
  extensionRunsOnOSThread(true, 0);
  qvoOSThreadRun(appendOrder, 1, uintptr_t(9));  // after the asynchronous one
  EXPECT_EQ(g_order, std::vector<int>{9});
  // 13 words exceed the limit of 12, so the post is refused.
  EXPECT_EQ(extensionRunsOnOSThread(false, 13), QVO_OS_THREAD_POST_FAILED);
}

// ---- refusals -----------------------------------------------------------------------------------

TEST_F(PostedCalls, CountsOutsideZeroToTwelveAreRefusedWithAnError) {
  struct Case {
    int32_t count;
    const char* detail;
  } cases[] = {
      {13, "13 argument words for the OS thread, at most 12"},
      {100, "100 argument words for the OS thread, at most 12"},
      {-1, "-1 argument words for the OS thread, at most 12"},
  };
  // Big enough for the largest count, so nothing past the array is read.
  uintptr_t words[100] = {};
  for (const Case& c : cases) {
    g_ranOn = 0;
    EXPECT_EQ(qvoOSThreadRunV(sumOfWords, 0, c.count, words), QVO_OS_THREAD_POST_FAILED) << c.count;
    // Both entry points refuse each count, record QVO_ERR_PARAM on the DEVICE device and never run
    // the function.
    EXPECT_EQ(qvoOSThreadPost(sumOfWords, 0, c.count, words), QVO_OS_THREAD_POST_FAILED) << c.count;
    EXPECT_EQ(g_ranOn.load(), 0u) << c.count;
    const char* text = nullptr;
    EXPECT_EQ(qvoErrorGetState(QVO_DEVICE_DEVICE, &text), QVO_ERR_PARAM) << c.count;
    EXPECT_EQ(detailOf(text), c.detail);
    // Cleared so the next case sees only its own error.
    qvoErrorTakeCode(QVO_DEVICE_DEVICE);
  }
  // The refused post left the slot usable.
  EXPECT_EQ(qvoOSThreadRun(sumOfWords, 1, uintptr_t(5)), 5);
}

TEST_F(PostedCalls, APostWhoseWakeUpFailsReturnsAnErrorInsteadOfHanging) {
  // Every wake-up now fails: the synchronous post must return the failure value rather than wait
  // for a call the OS thread never hears of.
  qvoOSThreadTestAccess::SetWake(wakeFails);
  testing::internal::CaptureStderr();
  g_ranOn = 0;
  EXPECT_EQ(qvoOSThreadRun(sumOfWords, 1, uintptr_t(5)), QVO_OS_THREAD_POST_FAILED);
  qvoOSThreadRunAsync(sumOfWords, 1, uintptr_t(5));
  const std::string output = testing::internal::GetCapturedStderr();
  EXPECT_THAT(output, testing::HasSubstr("PostThreadMessage error=11"));
  EXPECT_EQ(qvoErrorTakeCode(QVO_DEVICE_DEVICE), QVO_ERR_UNAVAIL);
  EXPECT_EQ(g_ranOn.load(), 0u);
  // Neither failed post left anything behind for the next one to wait for.
  qvoOSThreadTestAccess::SetWake(nullptr);
  // With the wake-up working again a post goes through, so neither failed post left its call
  // pending.
  EXPECT_EQ(qvoOSThreadRun(sumOfWords, 1, uintptr_t(6)), 6);
  EXPECT_TRUE(isFromOSThread());
}

TEST_F(PostedCalls, ANullFunctionIsRefused) {
  EXPECT_EQ(qvoOSThreadRun(nullptr, 0), QVO_OS_THREAD_POST_FAILED);
  EXPECT_EQ(qvoErrorTakeCode(QVO_DEVICE_DEVICE), QVO_ERR_PARAM);
}

// ---- who posts ----------------------------------------------------------------------------------

TEST_F(PostedCalls, ThreadsThatAreNoApplicationThreadsRunTheirCallsThemselves) {
  uint32_t caller = 0;
  int32_t synchronous = 0;
  // A std::thread is no application thread, so both its calls run on it before returning; 1+2 = 3.
  std::thread foreign([&] {
    caller = callerThreadId();
    synchronous = qvoOSThreadRun(sumOfWords, 2, uintptr_t(1), uintptr_t(2));
    // Asynchronous is asked for, and the call still runs before the return.
    g_ranOn = 0;
    qvoOSThreadRunAsync(sumOfWords, 0);
  });
  foreign.join();
  EXPECT_EQ(synchronous, 3);
  EXPECT_EQ(g_ranOn.load(), caller);
}

TEST_F(PostedCalls, TheOSThreadsOwnRequestRunsAtOnceOnIt) {
  g_ranOn = 0;
  // The outer call posts from the OS thread; that inner post runs at once, giving 20+22 = 42
  // without waiting on itself.
  EXPECT_EQ(qvoOSThreadRun(postsFromTheOSThread, 0), 42);
  EXPECT_TRUE(isFromOSThread());
}

TEST_F(PostedCalls, WithoutThreadCoreEvenTheEngineThreadRunsItsCalls) {
  // With ThreadCore off, even the test's own thread runs the call itself.
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_THREAD_CORE);
  g_ranOn = 0;
  EXPECT_EQ(qvoOSThreadRun(sumOfWords, 1, uintptr_t(9)), 9);
  EXPECT_EQ(g_ranOn.load(), callerThreadId());
}

// ---- errors on the OS thread ---------------------------------------------------------------------------

TEST_F(PostedCalls, AnErrorRecordedOnTheOSThreadReachesThePoster) {
  // Clears any earlier file error so the one taken below comes from the posted call.
  qvoErrorTakeCode(QVO_DEVICE_FILE);
  qvoOSThreadRun(recordsFileError, 0);
  EXPECT_EQ(qvoErrorTakeCode(QVO_DEVICE_FILE), QVO_ERR_NOT_FOUND);
  EXPECT_FALSE(qvoErrorTakeParked().present);
}

// ---- waiting while serving ------------------------------------------------------------------------------

qvoPostedCallSlot& slot() { return qvoThreadCoreState().posted; }

TEST_F(PostedCalls, APostIsServedWhileTheOSThreadWaitsOnASemaphore) {
  const int32_t sem = qvoThreadExtSemCreate(0);
  ASSERT_NE(sem, 0);
  // The OS thread takes this message, enters a 5000 ms wait on the semaphore and sets the slot's
  // waiting field meanwhile.
  ASSERT_EQ(qvoOSThreadPostMessage_platform(QVO_MSG_WAIT_SEM, uintptr_t(sem), 5000), 0);
  ASSERT_TRUE(eventually([] { return slot().waiting.load() != nullptr; }));

  g_ranOn = 0;
  // Served from inside that wait, which goes on.
  EXPECT_EQ(qvoOSThreadRun(sumOfWords, 1, uintptr_t(77)), 77);
  EXPECT_TRUE(isFromOSThread());
  EXPECT_NE(slot().waiting.load(), nullptr);  // still waiting for the real signal

  // The post ends the wait; waiting clears and posts run normally.
  qvoThreadExtSemPost(sem);
  EXPECT_TRUE(eventually([] { return slot().waiting.load() == nullptr; }));
  EXPECT_EQ(qvoOSThreadRun(sumOfWords, 1, uintptr_t(1)), 1);
  qvoThreadExtSemDestroy(sem);
}

struct WaitCase {
  int32_t initialCount;
  int32_t countAfter;
};
// A global, since this posted function gets no words.
qvoSemaphore* g_waitSemaphore = nullptr;

int32_t waitsServingWithoutTime(uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                                uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  // Time 0: takes what the semaphore holds without blocking.
  qvoOSThreadWaitServing(g_waitSemaphore, 0);
  int32_t left = -1;
  qvoSemGetValue(g_waitSemaphore, &left);
  return left;
}

TEST_F(PostedCalls, WaitingServingWithTimeZeroReturnsAtOnceTakingEveryCount) {
  // Every case ends at 0 and with the waiting field cleared.
  const WaitCase cases[] = {
      {0, 0},  // timed out at once
      {1, 0},  // the signal
      {3, 0},  // the signal and every further count
  };
  for (const WaitCase& c : cases) {
    g_waitSemaphore = qvoSemCreate(c.initialCount);
    EXPECT_EQ(qvoOSThreadRun(waitsServingWithoutTime, 0), c.countAfter) << c.initialCount;
    EXPECT_EQ(slot().waiting.load(), nullptr);
    qvoSemClose(g_waitSemaphore);
  }
}

TEST_F(PostedCalls, WaitingOnAnInvalidDescriptorIsRefused) {
  // 5999 is one below the semaphore base, 0x176f; a direct call records the refusal on the thread
  // extension's id.
  EXPECT_EQ(qvoOSThreadWaitSem(5999, 0), 1);
  const char* text = nullptr;
  EXPECT_EQ(qvoErrorGetState(QVO_THREAD_EXT_ID, &text), QVO_ERR_PARAM);
  EXPECT_EQ(detailOf(text), "Invalid qvoThreadSem descriptor 0x176f");
  qvoErrorTakeCode(QVO_THREAD_EXT_ID);

  // The same as the OS thread's message: the error reaches the next poster.
  ASSERT_EQ(qvoOSThreadPostMessage_platform(QVO_MSG_WAIT_SEM, 5999, 0), 0);
  // As a message the refusal happens on the OS thread, possibly later, so the loop keeps posting
  // until a poster receives that error.
  EXPECT_TRUE(eventually([] {
    qvoOSThreadRun(sumOfWords, 0);
    return qvoErrorTakeCode(QVO_THREAD_EXT_ID) == QVO_ERR_PARAM;
  }));
}

// ---- life of the thread ----------------------------------------------------------------------------------

TEST(OSThreadLife, StopEndsTheThreadAndASecondStartWorks) {
  // SDL's dummy video driver lets the window system come up without a display.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  // Two rounds check that a stop leaves a state a second start can use.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(qvoOSThreadStart(), 0);
    EXPECT_TRUE(qvoOSThreadRunning());
    EXPECT_NE(qvoOSThreadTestAccess::Id(), 0u);
    EXPECT_FALSE(qvoOSThreadIsCurrent());
    qvoOSThreadStop();
    EXPECT_FALSE(qvoOSThreadRunning());
    // On a loaded machine the window system may take longer to go than the
    // stop waits; the thread then gives up its identity when it ends.
    EXPECT_TRUE(eventually([] { return qvoOSThreadTestAccess::Id() == 0u; }));
  }
}

TEST(OSThreadLife, StopGivesUpOnAThreadThatDoesNotEnd) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(qvoOSThreadStart(), 0);
  Gate gate;
  std::atomic<bool> finished{false};
  // A thread that is no application thread gets the OS thread by a request.
  std::thread stuck([&] {
    // From a non-application thread Invoke goes by a request; its body blocks at the gate, so the
    // OS thread cannot end within the stop's 200 ms.
    qvoOSThreadInvoke([&] {
      gate.wait();
      finished = true;
    });
  });
  ASSERT_TRUE(eventually([&] { return gate.reached.load(); }));
  qvoOSThreadStop();  // at most 200 ms
  EXPECT_FALSE(qvoOSThreadRunning());
  gate.open = true;
  // Opening the gate lets the call return and the left-behind thread end by itself.
  stuck.join();
  EXPECT_TRUE(finished.load());
  // The thread left behind ends by itself once its call returns; the next
  // start waits for it.
  ASSERT_EQ(qvoOSThreadStart(), 0);
  bool ran = false;
  EXPECT_EQ(qvoOSThreadInvoke([] { return 3; }, 0, &ran), 3);
  EXPECT_TRUE(ran);
  qvoOSThreadStop();
  EXPECT_TRUE(eventually([] { return qvoOSThreadTestAccess::Id() == 0u; }));
}

TEST(OSThreadLife, WithoutAnOSThreadInternalCallsDoNotRun) {
  bool ran = true;
  bool bodyRan = false;
  // Without a running OS thread the body never runs, ran is false and the fallback -5 comes back.
  EXPECT_EQ(qvoOSThreadInvoke([&] { bodyRan = true; }, -5, &ran), -5);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(bodyRan);
}

TEST(CallWithArgs, TheFirstCountWordsAreGivenAndTheRestAreZero) {
  uintptr_t words[12];
  // Word i carries bit i, so count 5 sums to 1+2+4+8+16 = 0x1F and unused words add nothing.
  for (int i = 0; i < 12; ++i) words[i] = uintptr_t(1) << i;
  const struct {
    int32_t count;
    int32_t sum;
  } cases[] = {{0, 0}, {1, 1}, {5, 0x1F}, {12, 0xFFF}};
  for (const auto& c : cases) EXPECT_EQ(qvoCallWithArgs(sumOfWords, c.count, words), c.sum) << c.count;
}

TEST(ModulePath, IsTheRunningExecutable) {
  char path[1024];
  ASSERT_EQ(qvoDeviceGetModulePath(path, sizeof path), 0);
  char expected[1024] = {};
  // Zeroed buffer and one byte less for readlink keep the link text terminated.
  ASSERT_GT(readlink("/proc/self/exe", expected, sizeof expected - 1), 0);
  EXPECT_STREQ(path, expected);
  // A null buffer is refused with 1.
  EXPECT_EQ(qvoDeviceGetModulePath(nullptr, 10), 1);
}

}  // namespace os_thread_cases
