// The loader's wait for all the game's threads keeps its limit when the
// only thing left is a join another thread has not finished: the thread
// joined has finished its body, but its OS thread has not ended yet.
// Such a thread is left behind at the limit, as a running one is.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "host/core/system/semaphore.h"
#include "host/core/thread/threads/thread_core_block.h"
#include "host/core/thread/threads/test/thread_test_fixture.h"

namespace {

using namespace std::chrono_literals;
using ThreadWaitAll = thread_test::ThreadCoreTest;

qvoThreadRecord& waitAllRecordOf(int32_t thread) {
  return qvoThreadCoreState().threads[thread - QVO_THREAD_DESCRIPTOR_BASE];
}

// Keeps a thread's OS thread alive after its body returned, as a
// thread-local's destructor that takes its time does.
std::atomic<bool> g_waitAllLingerEnds{false};
struct WaitAllLingers {
  ~WaitAllLingers() {
    while (!g_waitAllLingerEnds) std::this_thread::sleep_for(1ms);
  }
};
int32_t returnsAndWaitAllLingers(void*) {
  thread_local WaitAllLingers lingers;
  (void)&lingers;
  return 0;
}

TEST_F(ThreadWaitAll, AJoinStillPendingAtTheLimitIsLeftBehindNotAwaitedWithoutEnd) {
  g_waitAllLingerEnds = false;
  const int32_t thread = thread_test::create(returnsAndWaitAllLingers);
  ASSERT_NE(thread, 0);
  ASSERT_TRUE(thread_test::eventually([&] { return qvoSharedLoad(waitAllRecordOf(thread).finished) != 0; }));
  // A thread the host did not start joins it, and waits for its OS thread.
  std::thread joiner([thread] { thread_test::join(thread); });
  ASSERT_TRUE(thread_test::eventually([&] { return qvoSharedLoad(waitAllRecordOf(thread).joining) != 0; }));
  // The OS thread ends well past the first wait's limit; the join then
  // finishes without a word to the wait (no thread ends then).
  std::thread ender([] {
    std::this_thread::sleep_for(600ms);
    g_waitAllLingerEnds = true;
  });
  // What a wait that never ends on its own is woken by, late, so that the
  // test ends either way.
  std::atomic<bool> waited{false};
  std::thread watchdog([&waited] {
    for (int i = 0; i < 8000 && !waited; ++i) std::this_thread::sleep_for(1ms);
    if (!waited) qvoSemPost(qvoThreadCoreState().threadEnded);
  });
  qvoApiLock();
  const auto start = std::chrono::steady_clock::now();
  // The join waits for a thread that has not ended: one left behind.
  EXPECT_EQ(qvoThreadWaitAll(200), 1);
  const int64_t took = thread_test::msSince(start);
  waited = true;
  ender.join();
  // Once it has ended the join is done, and the wait with it.
  EXPECT_EQ(qvoThreadWaitAll(5000), 0);
  qvoApiUnlock();
  joiner.join();
  watchdog.join();
  EXPECT_GE(took, 199) << "the host's clock counts whole milliseconds";
  EXPECT_LT(took, 3000) << "the wait outlived its limit";
  EXPECT_EQ(thread_test::count(), 1);
}

}  // namespace
