/*
 * Tests the lock primitive and the semaphore. For the lock: the owner's recursion, that only the
 * owner's release counts, timed waits, destroying a held lock and null handling. For the
 * semaphore: counting, single-try and timed waits. Cross-thread attempts run on a short-lived
 * std::thread through onOtherThread, which joins before returning the result.
 */
#include "host/core/thread/threads/lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "host/core/system/semaphore.h"
#include "host/core/thread/threads/test/thread_core_access.h"

namespace {

using namespace std::chrono_literals;

int64_t msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// Runs `attempt` on another thread and returns its result.
template <typename Attempt>
int onOtherThread(Attempt attempt) {
  int result = -1;
  std::thread([&] { result = attempt(); }).join();
  return result;
}

class LockPrimitive : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(lock_ = qvoLockCreate(), nullptr); }
  void TearDown() override { qvoLockDestroy(lock_); }
  qvoLock* lock_ = nullptr;
};

// Three acquires by the owner need three releases.
TEST_F(LockPrimitive, OwnerMayTakeItAgainAndMustLeaveItAsOften) {
  ASSERT_EQ(qvoLockAcquire(lock_, -1), 0);
  ASSERT_EQ(qvoLockAcquire(lock_, 0), 0);
  ASSERT_EQ(qvoLockAcquire(lock_, 50), 0);
  EXPECT_TRUE(qvoThreadCoreTestAccess::LockOwnedByCaller(lock_));
  qvoLockRelease(lock_);
  qvoLockRelease(lock_);
  // After two of three releases the lock is still held, so another thread's single try fails with
  // 1.
  EXPECT_EQ(onOtherThread([&] { return qvoLockAcquire(lock_, 0); }), 1);
  EXPECT_EQ(qvoLockRelease(lock_), 0);
  EXPECT_FALSE(qvoThreadCoreTestAccess::LockOwnedByCaller(lock_));
  EXPECT_EQ(onOtherThread([&] {
              int result = qvoLockAcquire(lock_, 0);
              qvoLockRelease(lock_);
              return result;
            }),
            0);
}

TEST_F(LockPrimitive, ReleaseByAnotherThreadDoesNothing) {
  ASSERT_EQ(qvoLockAcquire(lock_, -1), 0);
  // A release from a non-owner returns 0 yet leaves the lock held, as the next two lines check.
  EXPECT_EQ(onOtherThread([&] { return qvoLockRelease(lock_); }), 0);
  EXPECT_TRUE(qvoThreadCoreTestAccess::LockOwnedByCaller(lock_));
  EXPECT_EQ(onOtherThread([&] { return qvoLockAcquire(lock_, 0); }), 1);
  qvoLockRelease(lock_);
}

TEST_F(LockPrimitive, TimedAcquireWaitsForTheOwnersReleaseOrGivesUp) {
  ASSERT_EQ(qvoLockAcquire(lock_, -1), 0);
  int64_t waited = 0;
  EXPECT_EQ(onOtherThread([&] {
              const auto start = std::chrono::steady_clock::now();
              const int result = qvoLockAcquire(lock_, 100);
              waited = msSince(start);
              return result;
            }),
            1);
  // The 95 ms bound leaves 5 ms of slack below the 100 ms limit.
  EXPECT_GE(waited, 95);

  std::atomic<bool> released{false};
  // A non-owner's release, joined before the waiter starts, so the lock is still held when the
  // waiter begins.
  std::thread releaser([&] {
    std::this_thread::sleep_for(50ms);
    released = true;
    qvoLockRelease(lock_);  // not the owner: nothing
  });
  releaser.join();
  // The waiter can only succeed after the main thread, the owner, releases about 30 ms later; the
  // 10000 ms limit just bounds the wait.
  std::thread waiter([&] {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(qvoLockAcquire(lock_, 10000), 0);
    EXPECT_LT(msSince(start), 10000);
    qvoLockRelease(lock_);
  });
  std::this_thread::sleep_for(30ms);
  qvoLockRelease(lock_);
  waiter.join();
  EXPECT_TRUE(released);
}

TEST_F(LockPrimitive, DestroyingAHeldLockLeavesItFirst) {
  qvoLock* held = qvoLockCreate();
  ASSERT_EQ(qvoLockAcquire(held, -1), 0);
  ASSERT_EQ(qvoLockAcquire(held, -1), 0);
  // Two holds by the caller; destroy must leave both before tearing the section down.
  qvoLockDestroy(held);  // must neither fail nor leave a mutex locked
  qvoLockDestroy(nullptr);
  // A null lock: destroy does nothing and acquire reports 1.
  EXPECT_EQ(qvoLockAcquire(nullptr, -1), 1);
}

TEST(SemaphorePrimitive, CountsWaitsAndPosts) {
  qvoSemaphore* sem = qvoSemCreate(2);
  ASSERT_NE(sem, nullptr);
  int32_t value = -1;
  struct Step {
    int32_t timeoutMs;
    int expected;
    int32_t countAfter;
  } steps[] = {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}};
  for (const Step& step : steps) {
    EXPECT_EQ(qvoSemWait(sem, step.timeoutMs), step.expected) << step.timeoutMs;
    qvoSemGetValue(sem, &value);
    EXPECT_EQ(value, step.countAfter);
  }
  EXPECT_EQ(qvoSemPost(sem), 0);
  EXPECT_EQ(qvoSemPost(sem), 0);
  // Two posts raise the count to 2; drain brings it back to 0.
  qvoSemDrain(sem);
  qvoSemGetValue(sem, &value);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(qvoSemClose(sem), 0);
  EXPECT_EQ(qvoSemCreate(-1), nullptr);
}

TEST(SemaphorePrimitive, TimedWaitEndsAtThePostOrAtItsTime) {
  qvoSemaphore* sem = qvoSemCreate(0);
  auto start = std::chrono::steady_clock::now();
  // A try on an empty semaphore fails at once rather than waiting.
  EXPECT_EQ(qvoSemWait(sem, 0), 1);
  EXPECT_LT(msSince(start), 1000);
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(qvoSemWait(sem, 100), 1);
  EXPECT_GE(msSince(start), 95);

  std::atomic<bool> posted{false};
  std::thread poster([&] {
    std::this_thread::sleep_for(30ms);
    posted = true;
    qvoSemPost(sem);
  });
  // The post about 30 ms later ends the wait well before its 10000 ms limit.
  EXPECT_EQ(qvoSemWait(sem, 10000), 0);
  EXPECT_TRUE(posted);
  poster.join();
  qvoSemClose(sem);
}

}  // namespace
