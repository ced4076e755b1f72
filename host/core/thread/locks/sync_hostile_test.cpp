// Thread, lock and semaphore descriptors from a hostile caller: values at
// the edges of the integer range are refused by every function of the
// qvoThread extension that takes one, and the tables stay as they were.
// Threads that would keep the game's end waiting: one waiting for work
// nobody will post, one that never calls the host.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <string>

#include "host/core/thread/threads/test/thread_test_fixture.h"
#include "host/core/util/qvo_string.h"

namespace {

using namespace thread_test;
using SyncHostile = ThreadCoreTest;

int32_t queued(void*, void*) { return 0; }

TEST_F(SyncHostile, DescriptorsAtTheEdgesOfTheIntegerRangeAreRefusedEverywhere) {
  int32_t value = 0;
  struct Call {
    const char* name;
    const char* type;
    std::function<int32_t(int32_t)> call;
  };
  const Call calls[] = {
      {"Detach", "qvoThread", [](int32_t d) { return detach(d); }},
      {"Join", "qvoThread", [&](int32_t d) { return join(d, &value); }},
      {"Cancel", "qvoThread", [](int32_t d) { return cancel(d); }},
      {"QueueCall", "qvoThread", [](int32_t d) { return queueCall(d, queued, nullptr); }},
      {"LockDestroy", "qvoThreadLock", [](int32_t d) { return lockDestroy(d); }},
      {"LockAcquire", "qvoThreadLock", [](int32_t d) { return lockAcquire(d, 0); }},
      {"LockRelease", "qvoThreadLock", [](int32_t d) { return lockRelease(d); }},
      {"SemDestroy", "qvoThreadSem", [](int32_t d) { return semDestroy(d); }},
      {"SemWait", "qvoThreadSem", [](int32_t d) { return semWait(d, 0); }},
      {"SemPost", "qvoThreadSem", [](int32_t d) { return semPost(d); }},
      {"SemGetValue", "qvoThreadSem", [&](int32_t d) { return semGetValue(d, &value); }},
  };
  const int32_t hostile[] = {INT_MIN, INT_MIN + 1, INT_MIN + 4000, INT_MIN + 5000, INT_MIN + 6000,
                             -1,      INT_MAX,     INT_MAX - 4000, INT_MAX - 6000};
  for (const Call& call : calls) {
    for (int32_t bad : hostile) {
      EXPECT_EQ(call.call(bad), 1) << call.name << " " << bad;
      char detail[64];
      qvoStrFormat(detail, sizeof detail, "Invalid %s descriptor %#x", call.type, unsigned(bad));
      EXPECT_EQ(takeError(), (ExtError{1, 2, detail})) << call.name << " " << bad;
    }
  }
  EXPECT_EQ(lockCreate(), 5000) << "the lock table is untouched";
  EXPECT_EQ(semCreate(0), 6000) << "the semaphore table is untouched";
}

// ---- threads at the game's end ----------------------------------------------------------------

std::atomic<int32_t> g_sem{0};
std::atomic<bool> g_pastTheWait{false};

int32_t waitsForAPostThatNeverComes(void*) {
  semWait(g_sem.load(), -1);
  g_pastTheWait = true;
  return 5;
}

TEST_F(SyncHostile, ACancelledThreadWaitingOnASemaphoreWithoutLimitLeavesTheWait) {
  g_sem = semCreate(0);
  g_pastTheWait = false;
  const int32_t thread = create(waitsForAPostThatNeverComes);
  ASSERT_NE(thread, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // inside its wait
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(cancel(thread), 0);
  int32_t value = -1;
  ASSERT_EQ(join(thread, &value), 0);
  EXPECT_LT(msSince(start), 3000);
  EXPECT_FALSE(g_pastTheWait) << "the thread went on past its wait";
  EXPECT_EQ(value, 0) << "a cancelled thread ends with 0";
  // Nothing was taken from the semaphore: a post still counts.
  ASSERT_EQ(semPost(g_sem.load()), 0);
  int32_t count = -1;
  ASSERT_EQ(semGetValue(g_sem.load(), &count), 0);
  EXPECT_EQ(count, 1);
}

TEST_F(SyncHostile, AWaitWithALimitStillEndsAtItsLimitOrAtThePost) {
  const int32_t sem = semCreate(0);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(semWait(sem, 130), 1);
  EXPECT_GE(msSince(start), 130);
  EXPECT_LT(msSince(start), 3000);
  std::thread poster([sem] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    semPost(sem);
  });
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(semWait(sem, 5000), 0);
  EXPECT_LT(msSince(start), 3000);
  poster.join();
}

std::atomic<bool> g_released{false};
std::atomic<bool> g_running{false};

int32_t neverCallsTheHost(void*) {
  g_running = true;
  while (!g_released) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return 0;
}

TEST_F(SyncHostile, TheWaitForAllGivesUpAtItsLimitOnAThreadThatNeverCallsTheHost) {
  g_released = false;
  g_running = false;
  g_sem = semCreate(0);
  ASSERT_NE(create(waitsForAPostThatNeverComes), 0);
  ASSERT_NE(create(neverCallsTheHost), 0);
  ASSERT_TRUE(eventually([] { return g_running.load(); }));
  qvoApiLock();
  const auto start = std::chrono::steady_clock::now();
  // The waiting thread ends at its wait; the other one runs on.
  EXPECT_EQ(qvoThreadWaitAll(300), 1);
  EXPECT_GE(msSince(start), 299) << "the host's clock counts whole milliseconds";
  EXPECT_LT(msSince(start), 3000);
  g_released = true;
  EXPECT_EQ(qvoThreadWaitAll(5000), 0);
  qvoApiUnlock();
}

}  // namespace
