// Application threads with stack switching on: the body and its exit
// callback run on an application stack of the requested size, and every
// way out of the body (return, exit, cancellation) ends the thread once.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/boot/subsystem_start.h"
#include "host/core/thread/stack/fibre.h"
#include "host/core/thread/stack/stack_switch.h"
#include "host/core/thread/stack/test/stack_test_fixture.h"
#include "host/core/thread/threads/test/thread_test_fixture.h"

namespace {

using namespace thread_test;
using namespace std::chrono_literals;

// Starts the fibre subsystem on top of the base fixture, then takes the API lock only around the
// stack settings load and lets it go again, so each test runs as the base fixture leaves it: no
// API lock held.
class ThreadOnAppStack : public ThreadCoreTest {
 protected:
  void SetUp() override {
    ThreadCoreTest::SetUp();
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_FIBRE), 0);
    qvoApiLock();
    loadStackSettings(true);
    qvoApiLockReleaseAll();
    ASSERT_TRUE(qvoStackSwitchEnabled());
  }
};

// Where a body or callback found itself.
struct StackSeen {
  // Guards `events`, which the created thread and the test thread both append to.
  std::mutex lock;
  std::vector<std::string> events;
  AddressRange ownStack, fibreStack;
  uintptr_t bodyLocal = 0, callbackLocal = 0;
  int64_t fibreSize = 0;
  bool apiLockHeld = false;
  void add(const std::string& event) {
    std::lock_guard hold(lock);
    events.push_back(event);
  }
};
// A global, because the exit callback takes no arguments and the bodies here are handed no user
// data pointing at the record.
StackSeen* g_seen = nullptr;

void noteBody() {
  int local = 0;
  g_seen->bodyLocal = addressOf(&local);
  g_seen->ownStack = ownStackRange();
  g_seen->fibreStack = currentFibreRange();
  g_seen->fibreSize = qvoFibreCurrent() ? qvoFibreCurrent()->stackSize : 0;
  // Or-ed, so one sighting of the API lock held in either the body or the callback fails the
  // check.
  g_seen->apiLockHeld |= qvoApiLockOwnedByCaller();
  g_seen->add("body");
}

int32_t appStackBodyReturns3(void*) {
  noteBody();
  return 3;
}

int32_t appStackBodyExits9(void*) {
  noteBody();
  // For a created thread `exitThread` does not return, so "after exit" never reaches the event
  // list the test compares.
  exitThread(9);
  g_seen->add("after exit");
  return 1;
}

void seenCallback() {
  int local = 0;
  g_seen->callbackLocal = addressOf(&local);
  g_seen->apiLockHeld |= qvoApiLockOwnedByCaller();
  g_seen->add("callback");
}

TEST_F(ThreadOnAppStack, BodyAndExitCallbackRunOnTheApplicationStackAndEndTheThreadOnce) {
  struct Case {
    const char* name;
    qvoThreadFunction body;
    int32_t exitValue;
  } cases[] = {
      {"body returns", appStackBodyReturns3, 3},
      {"body calls exit", appStackBodyExits9, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StackSeen seen;
    g_seen = &seen;
    // A requested stack size of 0x20000; the test expects the fibre that runs the body to report
    // exactly this size.
    const int32_t thread = create(c.body, nullptr, seenCallback, 0x20000);
    ASSERT_NE(thread, 0);
    int32_t value = 0;
    EXPECT_EQ(join(thread, &value), 0);
    seen.add("joined");
    EXPECT_EQ(value, c.exitValue);
    // The callback runs after the body and before `join` returns, in both ways of ending.
    EXPECT_EQ(seen.events, (std::vector<std::string>{"body", "callback", "joined"}));
    EXPECT_EQ(seen.fibreSize, 0x20000);
    EXPECT_TRUE(seen.fibreStack.holds(seen.bodyLocal));
    EXPECT_FALSE(seen.ownStack.holds(seen.bodyLocal)) << "the body left the OS thread's stack";
    EXPECT_TRUE(seen.fibreStack.holds(seen.callbackLocal));
    EXPECT_FALSE(seen.apiLockHeld) << "application code runs without the API lock";
    // After the join only the engine thread is counted.
    EXPECT_EQ(count(), 1);
  }
  g_seen = nullptr;
}

TEST_F(ThreadOnAppStack, SuppliedStackMemoryHoldsTheBody) {
  std::vector<unsigned char> memory(0x10000);
  StackSeen seen;
  g_seen = &seen;
  // Slot 3 called directly to pass the fifth argument, a caller-owned stack; `memory` must outlive
  // the thread, which the join below ensures.
  const int32_t thread = callSlot<int32_t, qvoThreadFunction, void*, qvoThreadExitCallback, uint32_t, void*>(
      3, appStackBodyReturns3, nullptr, nullptr, uint32_t(memory.size()), memory.data());
  ASSERT_NE(thread, 0);
  EXPECT_EQ(join(thread), 0);
  const AddressRange supplied = {addressOf(memory.data()), addressOf(memory.data() + memory.size())};
  EXPECT_TRUE(supplied.holds(seen.bodyLocal));
  g_seen = nullptr;
}

// Makes locked API calls until cancelled (at most ten seconds).
int32_t callsApiUntilCancelled(void* calls) {
  // 10000 rounds of about 1 ms bound the body at roughly ten seconds if cancellation never lands.
  for (int i = 0; i < 10000; ++i) {
    lockedApiCall();
    ++*static_cast<std::atomic<int>*>(calls);
    std::this_thread::sleep_for(1ms);
  }
  return 99;
}

TEST_F(ThreadOnAppStack, ACancelledThreadLeavesItsApplicationStackAtItsNextLockedCall) {
  std::atomic<int> calls{0};
  StackSeen seen;
  g_seen = &seen;
  const int32_t thread = create(callsApiUntilCancelled, &calls, seenCallback);
  ASSERT_TRUE(eventually([&] { return calls > 0; }));
  EXPECT_EQ(cancel(thread), 0);
  int32_t value = -1;
  EXPECT_EQ(join(thread, &value), 0);
  // A cancelled thread ends with exit value 0, not the 99 its body would return; the only event is
  // the callback, since this body never calls `noteBody`.
  EXPECT_EQ(value, 0);
  EXPECT_EQ(seen.events, (std::vector<std::string>{"callback"}));
  // The thread's records went with it, and the next thread runs as usual.
  EXPECT_EQ(count(), 1);
  const int32_t next = create(appStackBodyReturns3, nullptr);
  ASSERT_NE(next, 0);
  EXPECT_EQ(join(next), 0);
  g_seen = nullptr;
}

}  // namespace
