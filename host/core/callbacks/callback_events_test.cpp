/*
 * Tests the cross-thread event queue: events dispatched with qvoCallbacksQueue are copied once per
 * owning thread and run only when that owner processes its queue. They run at once instead when
 * the owner is inside its yield. Callbacks log their thread, data value and user word into a
 * shared, locked vector that each test drains with takeRuns. queuedCopies counts the events still
 * linked in the queue, walking it under the callback lock. The tests cover dropping events while
 * no application runs, first-in-first-out order, the purge at thread end, queued thread calls,
 * counting pausable threads, unyield notices, and a concurrent stress run across threads.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "host/core/api/thread/thread_ext.h"
#include "host/core/callbacks/callbacks_internal.h"
#include "host/core/callbacks/test/callbacks_test_fixture.h"
#include "host/core/callbacks/device_callbacks.h"
#include "host/core/device/thread_state.h"

namespace {

using namespace callbacks_test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Every test except the pause and stress ones registers and dispatches on this one device, on ids
// 0 and 1 of a two-id range.
constexpr int32_t kDevice = QVO_DEVICE_KEYBOARD;

using thread_test::word;

// One callback run: on which thread, with which data value and user data.
struct CallbackRun {
  // The record current on the thread that ran the callback; null on a plain std::thread that has
  // none, as the thread-end test expects.
  qvoThreadRecord* thread;
  int32_t value;  // the event's data as a 32-bit integer, -1 without data
  // The user-data pointer as an integer, so word(n) given at registration reads back here as n.
  intptr_t user;
  // Field-by-field equality lets ElementsAre compare logged runs against the expected ones.
  bool operator==(const CallbackRun& other) const {
    return thread == other.thread && value == other.value && user == other.user;
  }
};

// Guards g_runs, because callbacks log from application threads, plain std::threads and the engine
// thread alike.
std::mutex g_runsLock;
std::vector<CallbackRun> g_runs;

// Swaps the log out under the lock, so the caller gets every run since the last take and the log
// starts again empty.
std::vector<CallbackRun> takeRuns() {
  std::lock_guard<std::mutex> hold(g_runsLock);
  std::vector<CallbackRun> runs;
  runs.swap(g_runs);
  return runs;
}

// Null data logs -1, which is what events built without data and queued thread calls show.
int32_t logsRun(void* data, void* user) {
  std::lock_guard<std::mutex> hold(g_runsLock);
  g_runs.push_back({qvoThreadGetCurrent(), data ? *static_cast<int32_t*>(data) : -1, reinterpret_cast<intptr_t>(user)});
  return 0;
}
// Same behaviour under a second function address, so one thread can hold two registrations on one
// pair without the already-registered refusal.
int32_t logsRunToo(void* data, void* user) { return logsRun(data, user); }

// Dispatches an event whose data is a 32-bit value, copied when queued.
int32_t dispatchValue(int32_t value, int32_t id = 0) {
  // The queue call gets this local's address and size, so the registry keeps its own copy of the
  // value.
  int32_t data = value;
  const int32_t result =
      hostCall([&] { return qvoCallbacksQueue(kDevice, id, &data, sizeof data, 0, 0, nullptr, nullptr); });
  // Overwriting after queuing checks that callbacks running later still see the dispatched value,
  // not -99.
  data = -99;  // the queued copy has its own
  return result;
}

// Runs the calling thread's queue; as the tests below show, only events targeted at the caller
// run.
void processQueue() { hostCall([] { qvoCallbacksProcessQueue(); }); }

int queuedCopies() {
  // Held so the walk cannot race an append or a purge made on another thread.
  qvoCallbackLockHold hold;
  int count = 0;
  for (const qvoCallbackEvent* event = qvoCallbacksState().queueHead; event; event = event->next) ++count;
  return count;
}

class EventsTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // Drains runs left by earlier tests so each test sees only its own.
    takeRuns();
  }
  void TearDown() override {
    takeRuns();
    HostTest::TearDown();
  }
};

TEST_F(EventsTest, CrossThreadEventRunsOnlyWhenItsOwnerProcessesItsQueue) {
  AppThread owner;
  owner.run([] { ASSERT_EQ(qvoCallbacksRegister(kDevice, 2, 0, logsRun, word(1), 0), 0); });

  // Dispatched from the engine thread, which holds no registration here, so the single copy
  // targets the owner.
  EXPECT_EQ(dispatchValue(42), 0);
  processQueue();  // the engine thread's own queue holds nothing for it
  EXPECT_THAT(takeRuns(), IsEmpty());

  // The owner's first processing runs the copy with its own record and user word 1; the second
  // finds nothing, so a copy runs once.
  owner.run(processQueue);
  EXPECT_THAT(takeRuns(), ElementsAre(CallbackRun{owner.record(), 42, 1}));
  owner.run(processQueue);
  EXPECT_THAT(takeRuns(), IsEmpty());

  // From a thread that is no application thread (as the OS thread raises
  // key events): queued for the owner all the same.
  std::thread([] { EXPECT_EQ(dispatchValue(43), 0); }).join();
  // Still nothing ran: the plain thread only queued the event.
  EXPECT_THAT(takeRuns(), IsEmpty());
  owner.run(processQueue);
  EXPECT_THAT(takeRuns(), ElementsAre(CallbackRun{owner.record(), 43, 1}));
}

TEST_F(EventsTest, EventsAreDroppedWhileNoApplicationRuns) {
  AppThread owner;
  owner.run([] { ASSERT_EQ(qvoCallbacksRegister(kDevice, 2, 0, logsRun, nullptr, 0), 0); });
  // With no application running the dispatch returns 1 and queues nothing, so restoring the flag
  // delivers nothing late.
  qvoLoaderSetApplicationRunning(false);
  EXPECT_EQ(dispatchValue(1), 1);
  EXPECT_EQ(queuedCopies(), 0);
  qvoLoaderSetApplicationRunning(true);
  owner.run(processQueue);
  EXPECT_THAT(takeRuns(), IsEmpty());
}

TEST_F(EventsTest, EachOwnerGetsOneCopyAndRunsOnlyItsOwn) {
  AppThread a;
  AppThread b;
  a.run([] {
    ASSERT_EQ(qvoCallbacksRegister(kDevice, 2, 0, logsRun, word(1), 0), 0);
    ASSERT_EQ(qvoCallbacksRegister(kDevice, 2, 0, logsRunToo, word(2), 0), 0);
  });
  b.run([] { ASSERT_EQ(qvoCallbacksRegister(kDevice, 2, 0, logsRun, word(3), 0), 0); });

  EXPECT_EQ(dispatchValue(7), 0);
  // Two copies, not three: a gets one copy for its two registrations, and b gets one for its
  // single registration.
  EXPECT_EQ(queuedCopies(), 2);
  b.run(processQueue);
  EXPECT_THAT(takeRuns(), ElementsAre(CallbackRun{b.record(), 7, 3}));
  a.run(processQueue);
  // a's single copy runs both of a's callbacks, in registration order.
  EXPECT_THAT(takeRuns(), ElementsAre(CallbackRun{a.record(), 7, 1}, CallbackRun{a.record(), 7, 2}));
  EXPECT_EQ(queuedCopies(), 0);
}

TEST_F(EventsTest, InsideItsYieldTheOwnerRunsItsEventAtOnce) {
  // Registered on the engine thread itself, so engine_ owns it.
  ASSERT_EQ(qvoCallbacksRegister(kDevice, 2, 0, logsRun, word(1), 0), 0);
  qvoThreadYieldState* state = qvoDeviceYieldState();
  // With the owner marked as inside its yield, the dispatch runs the callback at once instead of
  // queuing it.
  hostCall([&] { state->inYield = 1; });
  EXPECT_EQ(dispatchValue(5), 0);
  EXPECT_THAT(takeRuns(), ElementsAre(CallbackRun{engine_, 5, 1}));

  // Another owner as well: queued for both, the engine thread included.
  AppThread other;
  other.run([] { ASSERT_EQ(qvoCallbacksRegister(kDevice, 2, 0, logsRun, word(2), 0), 0); });
  EXPECT_EQ(dispatchValue(6), 0);
  // With a second owner the event is queued even for the yielding engine thread, so nothing runs
  // until processing.
  EXPECT_THAT(takeRuns(), IsEmpty());
  processQueue();
  // The engine's processing runs only its own copy; the other owner's copy stays with it.
  EXPECT_THAT(takeRuns(), ElementsAre(CallbackRun{engine_, 6, 1}));

  // Outside the yield: queued.
  hostCall([&] { state->inYield = 0; });
  // Removing the other owner's registration leaves the engine as the only target of the next
  // dispatch.
  other.run([] { ASSERT_EQ(qvoCallbacksUnRegister(kDevice, 2, 0, logsRun, 0), 0); });
  EXPECT_EQ(dispatchValue(8), 0);
  EXPECT_THAT(takeRuns(), IsEmpty());
  processQueue();
  EXPECT_THAT(takeRuns(), ElementsAre(CallbackRun{engine_, 8, 1}));
}

// Queues one more event the first time it runs.
int32_t queuesAnother(void* data, void* user) {
  logsRun(data, user);
  // Only the value-1 event queues another, so exactly one extra event, value 4, appears.
  if (*static_cast<int32_t*>(data) == 1) dispatchValue(4);
  return 0;
}

TEST_F(EventsTest, QueueRunsFirstInFirstOutIncludingEventsQueuedMeanwhile) {
  ASSERT_EQ(qvoCallbacksRegister(kDevice, 2, 0, queuesAnother, nullptr, 0), 0);
  for (int32_t value : {1, 2, 3}) EXPECT_EQ(dispatchValue(value), 0);
  processQueue();
  std::vector<int32_t> values;
  for (const CallbackRun& run : takeRuns()) values.push_back(run.value);
  // 4 comes last: the event queued while the queue was being processed runs in the same pass,
  // after 2 and 3.
  EXPECT_THAT(values, ElementsAre(1, 2, 3, 4));
  EXPECT_EQ(queuedCopies(), 0);
}

TEST_F(EventsTest, ThreadEndDiscardsItsQueueAndRegistrationsButNotInternalOnes) {
  // Ownerless, so the thread-end purge leaves it in place for the direct invoke at the end.
  ASSERT_EQ(qvoCallbacksRegisterInternal(kDevice, 2, 0, logsRunToo, word(9), 0), 0);
  qvoThreadRecord* ended = nullptr;
  {
    AppThread owner;
    ended = owner.record();
    owner.run([] { ASSERT_EQ(qvoCallbacksRegister(kDevice, 2, 0, logsRun, nullptr, 0), 0); });
    AppThread bystander;
    bystander.run([] { ASSERT_EQ(qvoCallbacksRegister(kDevice, 2, 1, logsRun, nullptr, 0), 0); });
    EXPECT_EQ(dispatchValue(1), 0);
    EXPECT_EQ(dispatchValue(2), 0);
    // Id 1 reaches only the bystander's registration, so the queue holds two owner copies and one
    // bystander copy: three.
    EXPECT_EQ(dispatchValue(3, 1), 0);
    EXPECT_EQ(queuedCopies(), 3);
    // Ending the owner drops its two queued copies together with its registration.
    owner.end();
    EXPECT_EQ(queuedCopies(), 1);  // the bystander's stays
    bystander.run(processQueue);
    EXPECT_THAT(takeRuns(), ElementsAre(CallbackRun{bystander.record(), 3, 0}));
  }
  // The bystander's end at scope exit empties the queue.
  EXPECT_EQ(queuedCopies(), 0);
  EXPECT_FALSE(qvoCallbacksIsRegisteredBy(kDevice, 0, 0, ended));
  // The host's own registration outlives every application thread.
  int32_t result = -1;
  std::thread([&] {
    hostCall([&] {
      qvoCallbackEvent event;
      // Built without systemData, so the callback logs -1; it is run directly on a plain thread,
      // so the logged thread is null.
      qvoCallbackEventInit(&event, kDevice, 0);
      return qvoCallbacksInvoke(&event, &result);
    });
  }).join();
  EXPECT_THAT(takeRuns(), ElementsAre(CallbackRun{nullptr, -1, 9}));
}

TEST_F(EventsTest, QueuedThreadCallRunsInTheTargetsNextYield) {
  AppThread target;
  // Queues a call for the target's descriptor; the engine's own processing right after must not
  // run it.
  ASSERT_EQ(thread_test::queueCall(target.descriptor(), logsRun, word(5)), 0);
  processQueue();
  EXPECT_THAT(takeRuns(), IsEmpty());
  target.run(processQueue);
  EXPECT_THAT(takeRuns(), ElementsAre(CallbackRun{target.record(), -1, 5}));
  // Once only: the registration went with the call.
  target.run(processQueue);
  EXPECT_THAT(takeRuns(), IsEmpty());
  // No registration on the thread-extension device remains for the target once the call has run.
  EXPECT_FALSE(qvoCallbacksIsRegisteredBy(QVO_THREAD_EXT_ID, 0, 0, target.record()));

  // Two calls run in the order queued.
  ASSERT_EQ(thread_test::queueCall(target.descriptor(), logsRun, word(6)), 0);
  ASSERT_EQ(thread_test::queueCall(target.descriptor(), logsRun, word(7)), 0);
  target.run(processQueue);
  // Two calls queued for one target run in queue order within a single pass.
  EXPECT_THAT(takeRuns(), ElementsAre(CallbackRun{target.record(), -1, 6}, CallbackRun{target.record(), -1, 7}));

  // Without a running application nothing could run it: refused, and no
  // registration is left behind.
  qvoLoaderSetApplicationRunning(false);
  // Refused with 1, and the recorded error carries the unavailable code, severity 1 and its text.
  EXPECT_EQ(thread_test::queueCall(target.descriptor(), logsRun, word(8)), 1);
  EXPECT_EQ(thread_test::takeError(), (thread_test::ExtError{QVO_ERR_UNAVAIL, 1, "no application is running"}));
  qvoLoaderSetApplicationRunning(true);
  target.run(processQueue);
  EXPECT_THAT(takeRuns(), IsEmpty());
  // The refused call queued nothing.
  EXPECT_EQ(queuedCopies(), 0);
}

TEST_F(EventsTest, PausableThreadsAreThoseWithPauseCallbacksNotYetWaiting) {
  // Counted on the calling thread through hostCall.
  auto pausable = [] { return hostCall([] { return qvoCallbacksCountPausableThreads(); }); };
  EXPECT_EQ(pausable(), 0);
  // The engine thread's GL registration on id 1 makes it count: 1.
  ASSERT_EQ(qvoGLRegister(1, logsRun, nullptr), 0);  // GL resume
  EXPECT_EQ(pausable(), 1);
  AppThread worker;
  worker.run([] { ASSERT_EQ(qvoCallbacksRegister(QVO_DEVICE_DEVICE, 32, 0, logsRun, nullptr, 0), 0); });
  AppThread keysOnly;
  // Id 2 of the device lies outside the ids 0 and 1 the count checks, so keysOnly does not count
  // and the total is 2.
  keysOnly.run([] { ASSERT_EQ(qvoCallbacksRegister(QVO_DEVICE_DEVICE, 32, 2, logsRun, nullptr, 0), 0); });
  EXPECT_EQ(pausable(), 2);
  // A thread waiting in the pause no longer counts, so 2 becomes 1.
  worker.run([] { hostCall([] { qvoDeviceYieldState()->waitingInPause = 1; }); });
  EXPECT_EQ(pausable(), 1);
  // Cleared again so the worker leaves the test in the state it started in.
  worker.run([] { hostCall([] { qvoDeviceYieldState()->waitingInPause = 0; }); });
}

TEST_F(EventsTest, DeliveryEndsWaitsForEventsAndTheOwnersYield) {
  AppThread waiter;   // in qvoDeviceYieldUntilEvent
  AppThread yielder;  // in a plain qvoDeviceYield
  // The waiter looks like a thread inside a wait for events; the yielder looks like one in a plain
  // yield, with a registration on id 1.
  waiter.run([] {
    hostCall([] {
      qvoDeviceYieldState()->inYield = 1;
      qvoDeviceYieldState()->waitForEventNesting = 1;
    });
  });
  yielder.run([] {
    hostCall([] { qvoDeviceYieldState()->inYield = 1; });
    ASSERT_EQ(qvoCallbacksRegister(kDevice, 2, 1, logsRun, nullptr, 0), 0);
  });
  // Reads and clears the thread's own unyield flag on that thread, so each check sees only the
  // notices since the previous one.
  auto unyield = [](AppThread& thread) {
    uint8_t value = 0;
    thread.run([&] {
      hostCall([&] {
        value = qvoDeviceYieldState()->unyield;
        qvoDeviceYieldState()->unyield = 0;
      });
    });
    return value;
  };

  // An event nobody registered for still ends the wait for events.
  EXPECT_EQ(dispatchValue(1, 0), 0);
  // Id 0 has no registration, yet the waiting thread gets a notice; the plain yielder does not.
  EXPECT_EQ(unyield(waiter), 1);
  EXPECT_EQ(unyield(yielder), 0);

  // One queued for the yielder ends its yield too.
  EXPECT_EQ(dispatchValue(2, 1), 0);
  EXPECT_EQ(unyield(waiter), 1);
  // A copy queued for the yielder sets the yielder's flag as well.
  EXPECT_EQ(unyield(yielder), 1);

  // No application: no notice.
  qvoLoaderSetApplicationRunning(false);
  // Refused with 1, and neither thread gets a notice.
  EXPECT_EQ(dispatchValue(3, 1), 1);
  EXPECT_EQ(unyield(waiter), 0);
  EXPECT_EQ(unyield(yielder), 0);
  qvoLoaderSetApplicationRunning(true);
  // Both threads have their yield states put back to zero.
  for (AppThread* thread : {&waiter, &yielder}) {
    thread->run([] {
      hostCall([] {
        qvoDeviceYieldState()->inYield = 0;
        qvoDeviceYieldState()->waitForEventNesting = 0;
      });
    });
  }
}

// Every run checks that it is on its owner's thread, and moves its own
// registration to the other id of the pair while the event runs.
constexpr int32_t kStressDevice = 500;
// Counted from several threads, hence atomic.
std::atomic<int> g_stressRuns{0};
std::atomic<int> g_wrongThread{0};

// Unregistering from inside the callback removes the caller's registration on whichever id holds
// it; the loop then registers it on the other id with the same user record and stops, so each run
// moves the registration between ids 0 and 1.
int32_t stressCallback(void*, void* user) {
  // user carries the owning thread's record, so a run on any other thread counts as wrong.
  if (qvoThreadGetCurrent() != static_cast<qvoThreadRecord*>(user)) ++g_wrongThread;
  ++g_stressRuns;
  hostCall([&] {
    for (int32_t id : {0, 1}) {
      if (qvoCallbacksUnRegister(kStressDevice, 2, id, stressCallback, 0) == 0) {
        qvoCallbacksRegister(kStressDevice, 2, 1 - id, stressCallback, user, 0);
        break;
      }
    }
  });
  return 0;
}

TEST_F(EventsTest, ConcurrentRegisteringDispatchingAndProcessingStayConsistent) {
  constexpr int kRounds = 200;
  AppThread threads[3];
  std::atomic<bool> stop{false};
  // Raises events from outside the application threads meanwhile.
  std::thread raiser([&] {
    // Stops early once the drivers are done, so the raiser does not keep the test waiting.
    for (int i = 0; i < 20000 && !stop; ++i) {
      // Alternating ids reach both places a moving registration can be.
      hostCall([&] { return qvoCallbacksQueue(kStressDevice, i % 2, nullptr, 0, 0, 0, nullptr, nullptr); });
      // Yields every 64 rounds so the drivers get to interleave with it.
      if (i % 64 == 0) std::this_thread::yield();
    }
  });
  std::vector<std::thread> drivers;
  for (AppThread& thread : threads) {
    drivers.emplace_back([&thread] {
      thread.run([&thread] {
        qvoThreadRecord* self = thread.record();
        // Each thread registers on id 0 with its own record as user data, then queues and
        // processes 200 times, alternating the id.
        hostCall([&] { return qvoCallbacksRegister(kStressDevice, 2, 0, stressCallback, self, 0); });
        for (int round = 0; round < kRounds; ++round) {
          hostCall([&] { return qvoCallbacksQueue(kStressDevice, round % 2, nullptr, 0, 0, 0, nullptr, nullptr); });
          processQueue();
        }
      });
    });
  }
  for (std::thread& driver : drivers) driver.join();
  stop = true;
  raiser.join();
  EXPECT_EQ(g_wrongThread.load(), 0);
  EXPECT_GT(g_stressRuns.load(), 0);
  // Ending each thread purges its queued copies and registrations, so nothing of the stress device
  // remains afterwards.
  for (AppThread& thread : threads) thread.end();
  EXPECT_EQ(queuedCopies(), 0);
  // A null owner asks about registrations of any owner.
  EXPECT_FALSE(qvoCallbacksIsRegisteredBy(kStressDevice, 0, 0, nullptr));
  EXPECT_FALSE(qvoCallbacksIsRegisteredBy(kStressDevice, 1, 0, nullptr));
}

}  // namespace
