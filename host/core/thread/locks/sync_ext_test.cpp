/*
 * Exercises the lock and semaphore descriptors through the fixture's wrappers: how the two
 * 4096-slot tables hand out and take back numbers, how each call reports a bad descriptor, and how
 * acquire, release, wait and post behave across threads. Cross-thread cases run their bodies
 * through create and join so the worker has a thread record; a plain std::thread is used only to
 * show what happens without one. Each test expects its first lock to be 5000 and its first
 * semaphore 6000, so it relies on the fixture starting from empty tables.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "host/core/thread/threads/thread_core_block.h"
#include "host/core/thread/threads/test/thread_test_fixture.h"

namespace {

using namespace thread_test;
using namespace std::chrono_literals;
using LockDescriptors = ThreadCoreTest;
using SemDescriptors = ThreadCoreTest;
using Descriptors = ThreadCoreTest;

// Undoes word(): the descriptor reaches the thread body as its pointer-sized user word and is
// narrowed back to 32 bits here.
int32_t descriptorOf(void* user) { return int32_t(reinterpret_cast<intptr_t>(user)); }

// Runs `body(userData)` as an application thread and returns its result.
int32_t onApplicationThread(qvoThreadFunction body, void* userData) {
  // Made through the extension so the body runs with a thread record; if the join fails, -1 is
  // returned.
  const int32_t thread = create(body, userData);
  EXPECT_NE(thread, 0);
  int32_t result = -1;
  EXPECT_EQ(join(thread, &result), 0);
  return result;
}

TEST_F(Descriptors, TablesHold4096AndAllocateRoundRobin) {
  struct Table {
    const char* name;
    int32_t (*create)();
    int32_t (*destroy)(int32_t);
    int32_t base;
  } tables[] = {
      {"locks", [] { return lockCreate(); }, lockDestroy, 5000},
      {"semaphores", [] { return semCreate(0); }, semDestroy, 6000},
  };
  for (const Table& t : tables) {
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(t.create(), t.base + i) << t.name;
    EXPECT_EQ(t.create(), 0) << t.name << ": the 4097th";
    EXPECT_EQ(t.destroy(t.base + 20), 0);
    EXPECT_EQ(t.destroy(t.base + 10), 0);
    // Slots 20 and 10 were freed in that order, yet 10 comes back first: after 4096 creates the
    // search goes on from slot 0 again, so the order of freeing does not matter.
    EXPECT_EQ(t.create(), t.base + 10) << t.name;
    EXPECT_EQ(t.create(), t.base + 20) << t.name;
    EXPECT_EQ(t.create(), 0) << t.name;
    for (int i = 0; i < 4096; ++i) EXPECT_EQ(t.destroy(t.base + i), 0);
  }
}

TEST_F(Descriptors, SameNumberNamesALockAndASemaphoreApart) {
  // Locks take slots 0 to 1000, so the last one is 6000, the number the first semaphore gets next.
  for (int32_t expected = 5000; expected <= 6000; ++expected) ASSERT_EQ(lockCreate(), expected);
  ASSERT_EQ(semCreate(1), 6000);
  EXPECT_EQ(lockAcquire(6000, 0), 0);
  // 6000 works as both a lock and a semaphore, because each call looks only in its own table.
  EXPECT_EQ(semWait(6000, 0), 0);
  EXPECT_EQ(lockRelease(6000), 0);
  EXPECT_EQ(semPost(6000), 0);

  // Destroying lock 6000 leaves semaphore 6000 alone: its count is 1 again after the wait and
  // post.
  EXPECT_EQ(lockDestroy(6000), 0);
  int32_t value = 0;
  EXPECT_EQ(semGetValue(6000, &value), 0);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(lockAcquire(6000, 0), 1);
  // 0x1770 is 6000; details print the descriptor with %#x.
  EXPECT_EQ(takeError().detail, "Invalid qvoThreadLock descriptor 0x1770");
}

// Hex details are the descriptors: 0x1387 is 4999, 0x2388 is 9096, one past 5000+4095, 0x2770 is
// 10096, and -1 prints as 0xffffffff; 5000 is below the semaphore range.
TEST_F(Descriptors, InvalidDescriptorsAreReportedByEveryFunction) {
  const int32_t freedSem = semCreate(0);
  ASSERT_EQ(freedSem, 6000);
  ASSERT_EQ(semDestroy(freedSem), 0);
  ASSERT_EQ(lockCreate(), 5000);
  struct Case {
    const char* name;
    std::function<int32_t()> call;
    const char* detail;
  } cases[] = {
      {"lock below the range", [] { return lockAcquire(4999, 0); }, "Invalid qvoThreadLock descriptor 0x1387"},
      {"lock past the range", [] { return lockRelease(9096); }, "Invalid qvoThreadLock descriptor 0x2388"},
      {"lock never created", [] { return lockDestroy(5001); }, "Invalid qvoThreadLock descriptor 0x1389"},
      {"semaphore destroyed", [] { return semPost(6000); }, "Invalid qvoThreadSem descriptor 0x1770"},
      {"semaphore given a lock", [] { return semWait(5000, 0); }, "Invalid qvoThreadSem descriptor 0x1388"},
      {"semaphore past the range", [] { int32_t v; return semGetValue(10096, &v); },
       "Invalid qvoThreadSem descriptor 0x2770"},
      {"semaphore destroyed twice", [] { return semDestroy(6000); }, "Invalid qvoThreadSem descriptor 0x1770"},
      {"thread given a lock", [] { return join(5000); }, "Invalid qvoThread descriptor 0x1388"},
      {"thread past the range", [] { return detach(4128); }, "Invalid qvoThread descriptor 0x1020"},
      {"negative thread", [] { return cancel(-1); }, "Invalid qvoThread descriptor 0xffffffff"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(), 1) << c.name;
    EXPECT_EQ(takeError(), (ExtError{1, 2, c.detail})) << c.name;
  }
}

// ---- locks --------------------------------------------------------------------------------------

TEST_F(LockDescriptors, OwnerAcquiringAgainIsRefusedAndHoldsTheLockOnce) {
  const int32_t lock = lockCreate();
  EXPECT_EQ(lockAcquire(lock, -1), 0);
  // The owner's second acquire is refused, not counted, so one release frees the lock.
  EXPECT_EQ(lockAcquire(lock, -1), 1);
  EXPECT_EQ(takeError(), (ExtError{1001, 1, "Attempt to acquire a lock already owned by the current thread"}));
  EXPECT_EQ(lockRelease(lock), 0);
  // Another thread gets the lock with timeout 0, which it could not if the refused acquire had
  // added a second hold.
  EXPECT_EQ(onApplicationThread(
                [](void* user) {
                  const int32_t result = lockAcquire(descriptorOf(user), 0);
                  lockRelease(descriptorOf(user));
                  return result;
                },
                word(lock)),
            0);
}

TEST_F(LockDescriptors, ReleaseIsRefusedForOtherThreadsAndForAFreeLock) {
  const int32_t lock = lockCreate();
  ASSERT_EQ(lock, 5000);
  ASSERT_EQ(lockAcquire(lock, -1), 0);
  EXPECT_EQ(onApplicationThread([](void* user) { return lockRelease(descriptorOf(user)); }, word(lock)), 1);
  EXPECT_EQ(takeError(), (ExtError{1001, 1, "Attempt to release a lock (0x00001388) not owned by the current thread"}));
  EXPECT_EQ(lockRelease(lock), 0);
  // The second release finds no holder; 0x00001388 is lock 5000 in eight hex digits.
  EXPECT_EQ(lockRelease(lock), 1);
  EXPECT_EQ(takeError(), (ExtError{1001, 1, "Attempt to release a lock (0x00001388) which is not currently locked"}));
}

// Filled in by the worker; atomic because it is written there and read after the join, -1 until
// then.
struct TimedAttempt {
  int32_t lock;
  int32_t timeoutMs;
  std::atomic<int64_t> waitedMs{-1};
};

int32_t acquiresWithTimeout(void* user) {
  auto* attempt = static_cast<TimedAttempt*>(user);
  const auto start = std::chrono::steady_clock::now();
  const int32_t result = lockAcquire(attempt->lock, attempt->timeoutMs);
  attempt->waitedMs = msSince(start);
  if (result == 0) lockRelease(attempt->lock);
  return result;
}

TEST_F(LockDescriptors, AcquireHeldElsewhereTimesOutWithTheTimeoutError) {
  const int32_t lock = lockCreate();
  ASSERT_EQ(lockAcquire(lock, -1), 0);
  struct Case {
    int32_t timeoutMs;
    int64_t atLeastMs;
  } cases[] = {{0, 0}, {100, 95}};
  // Timeout 0 must fail at once; 100 ms must wait at least 95, the slack allowing for clock
  // rounding, and under 5000 bounds a wait that ignored its limit.
  for (const Case& c : cases) {
    TimedAttempt attempt{lock, c.timeoutMs};
    EXPECT_EQ(onApplicationThread(acquiresWithTimeout, &attempt), 1) << c.timeoutMs;
    EXPECT_GE(attempt.waitedMs, c.atLeastMs) << c.timeoutMs;
    EXPECT_LT(attempt.waitedMs, 5000) << c.timeoutMs;
    // A timeout is reported as error 1000, not as a refused call.
    EXPECT_EQ(takeError(), (ExtError{1000, 0, "QVO_THREAD_ERR_TIMEOUT"})) << c.timeoutMs;
  }
  EXPECT_EQ(lockRelease(lock), 0);
}

TEST_F(LockDescriptors, TimedAcquireGetsTheLockOnceTheOwnerReleasesIt) {
  const int32_t lock = lockCreate();
  ASSERT_EQ(lockAcquire(lock, -1), 0);
  TimedAttempt attempt{lock, 10000};
  const int32_t thread = create(acquiresWithTimeout, &attempt);
  // The sleep lets the worker block inside its 10000 ms acquire; a wait under 10000 shows it woke
  // on the release.
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(lockRelease(lock), 0);
  int32_t result = -1;
  EXPECT_EQ(join(thread, &result), 0);
  EXPECT_EQ(result, 0);
  EXPECT_LT(attempt.waitedMs, 10000);
  EXPECT_EQ(error(), 0);
}

TEST_F(LockDescriptors, ThreadWithoutRecordGetsNoExtensionLock) {
  const int32_t lock = lockCreate();
  int32_t result = -1;
  // A plain std::thread has no thread record, so its acquire is refused and takes nothing.
  std::thread([&] { result = lockAcquire(lock, 0); }).join();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(lockAcquire(lock, 0), 0) << "the lock stayed free";
  EXPECT_EQ(lockRelease(lock), 0);
}

// ---- semaphores -----------------------------------------------------------------------------------

TEST_F(SemDescriptors, CountFollowsWaitsAndPosts) {
  const int32_t sem = semCreate(3);
  int32_t value = -1;
  // Count 3 goes to 2 on the wait and back to 3 on the post.
  EXPECT_EQ(semWait(sem, -1), 0);
  EXPECT_EQ(semGetValue(sem, &value), 0);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(semPost(sem), 0);
  EXPECT_EQ(semGetValue(sem, &value), 0);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(semGetValue(sem, nullptr), 1);
  EXPECT_EQ(takeError(), (ExtError{1, 2, "NULL value ptr"}));
}

TEST_F(SemDescriptors, WaitOnAnEmptySemaphoreTimesOutWithoutError) {
  const int32_t sem = semCreate(0);
  struct Case {
    int32_t timeoutMs;
    int64_t atLeastMs;
  } cases[] = {{0, 0}, {100, 95}};
  for (const Case& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    // An empty semaphore returns 1 at its limit but, unlike the lock's timeout, records no error.
    EXPECT_EQ(semWait(sem, c.timeoutMs), 1);
    EXPECT_GE(msSince(start), c.atLeastMs);
    EXPECT_LT(msSince(start), 5000);
  }
  EXPECT_EQ(error(), 0);
}

TEST_F(SemDescriptors, PostWakesAWaiterOnAnotherThread) {
  const int32_t sem = semCreate(0);
  const int32_t thread = create([](void* user) { return semWait(descriptorOf(user), -1); }, word(sem));
  // If the post came first, the wait would still succeed at once, so the test holds either way.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(semPost(sem), 0);
  int32_t result = -1;
  EXPECT_EQ(join(thread, &result), 0);
  EXPECT_EQ(result, 0);
}

TEST_F(SemDescriptors, NegativeInitialCountIsRefused) {
  EXPECT_EQ(semCreate(-1), 0);
  EXPECT_EQ(takeError(), (ExtError{1, 2, "Invalid initial count -1"}));
}

struct TimedWait {
  int32_t sem;
  std::atomic<bool> waiting{false};
};

int32_t waitsAWhile(void* user) {
  auto* wait = static_cast<TimedWait*>(user);
  wait->waiting = true;
  // The 300 ms limit leaves time to destroy the semaphore while this wait is inside it.
  return semWait(wait->sem, 300);
}

TEST_F(SemDescriptors, DestroyWhileAnotherThreadWaitsLetsTheWaitRunOut) {
  TimedWait wait{semCreate(0)};
  const int32_t thread = create(waitsAWhile, &wait);
  // Marked suspended inside the wait itself.
  ASSERT_TRUE(eventually([&] {
    // thread - 4000 indexes the thread records; being marked suspended shows the worker is inside
    // semWait, not about to call it.
    return wait.waiting && qvoSharedLoad(qvoThreadCoreState().threads[thread - 4000].suspended) != 0;
  }));
  // The destroy succeeds though the worker still uses the semaphore: its users count keeps it
  // alive until the wait runs out.
  EXPECT_EQ(semDestroy(wait.sem), 0);
  int32_t result = -1;
  EXPECT_EQ(join(thread, &result), 0);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(error(), 0) << "the wait ran out; its descriptor was valid when it began";
  EXPECT_EQ(semPost(wait.sem), 1);
  // The next semaphore is 6001, not the freed 6000, since allocation goes on past the last slot
  // handed out.
  EXPECT_EQ(semCreate(0), 6001);
}

}  // namespace
