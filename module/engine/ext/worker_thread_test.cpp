// The worker thread: one body on a thread of its own, woken by posts,
// answering its owner, and its lock and semaphores given back at the end.
#include "module/engine/ext/worker_thread.h"

#include <gtest/gtest.h>

#include "module/engine/ext/ext_stubs.h"
#include "module/engine/test/fixture.h"

namespace {

class WorkerThreadTest : public ModuleTest {};

// Counts posts until told to stop, answering each one.
struct Counter {
  QkWorkerThread worker;
  int posts = 0;
  bool stop = false;

  static int32_t body(void* self) {
    Counter& counter = *static_cast<Counter*>(self);
    for (;;) {
      counter.worker.waitForPost();
      counter.worker.lock();
      const bool stop = counter.stop;
      if (!stop) ++counter.posts;
      counter.worker.unlock();
      counter.worker.answer();
      if (stop) return 0;
    }
  }
};

TEST_F(WorkerThreadTest, ABodyRunsOnItsThreadUntilToldToStopAndGivesItsLockBack) {
  host().registerThreadExtension();
  QkExtResetAll();
  const int locksBefore = qkfake::fakeThreadLocksInUse();
  {
    Counter counter;
    ASSERT_TRUE(counter.worker.start(Counter::body, &counter, 64 * 1024));
    EXPECT_TRUE(counter.worker.start(Counter::body, &counter, 64 * 1024)) << "a running worker starts nothing more";
    for (int i = 0; i < 3; ++i) {
      counter.worker.post();
      EXPECT_TRUE(counter.worker.waitForAnswer(-1));
    }
    counter.worker.lock();
    EXPECT_EQ(counter.posts, 3);
    counter.stop = true;
    counter.worker.unlock();
    counter.worker.post();
    counter.worker.join();
    EXPECT_FALSE(counter.worker.running());
    EXPECT_EQ(host().threadsCreated, 1);
    EXPECT_EQ(qkfake::fakeThreadLocksInUse(), locksBefore + 1);
  }
  EXPECT_EQ(qkfake::fakeThreadLocksInUse(), locksBefore) << "the worker's lock outlived it";
}

// The owner guards its queue before any thread exists (the player-file
// writer checks its kept files first): that asks the host for nothing.
TEST_F(WorkerThreadTest, LockAndUnlockBeforeAnyStartAskTheHostForNothing) {
  host().registerThreadExtension();
  QkExtResetAll();
  QkWorkerThread worker;
  worker.lock();
  worker.unlock();
  EXPECT_TRUE(host().extRequests.empty()) << "the thread extension was bound for a lock that does not exist";
}

TEST_F(WorkerThreadTest, WithoutTheThreadExtensionStartFailsForGood) {
  QkExtResetAll();
  QkWorkerThread worker;
  int32_t (*body)(void*) = [](void*) -> int32_t { return 0; };
  EXPECT_FALSE(worker.start(body, nullptr, 64 * 1024));
  host().registerThreadExtension();
  EXPECT_FALSE(worker.start(body, nullptr, 64 * 1024)) << "a failed start is final";
  EXPECT_EQ(host().threadsCreated, 0);
  worker.lock();
  worker.unlock();
}

}  // namespace
