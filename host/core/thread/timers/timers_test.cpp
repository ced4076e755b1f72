/*
 * Tests the per-thread one-shot timers through their API and qvoTimerFireDue, on the HostTest
 * fixture's thread. Each callback appends its user data, its system data and whether its caller
 * held the API lock to g_fired. firedUsers drains that record in firing order, and SetUp clears
 * it. fireDue calls qvoTimerFireDue inside hostCall, so a test can pass a `now` far past the clock
 * instead of waiting.
 */
#include "host/core/thread/timers/timers.h"
#include "host/core/thread/timers/timers_internal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/boot/subsystem_start.h"
#include "host/core/callbacks/test/callbacks_test_fixture.h"
#include "host/core/device/thread_state.h"
#include "host/core/thread/clock/timer_clock.h"

namespace {

using namespace callbacks_test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One firing: the user data as an integer, the system data pointer the callback got, and whether
// the API lock was held.
struct Fired {
  intptr_t user;
  void* systemData;
  bool apiLockHeld;
};
std::vector<Fired> g_fired;

using thread_test::word;

// Timers are keyed by function and user data together, so firesToo gives a second key that behaves
// the same.
int32_t fires(void* systemData, void* user) {
  g_fired.push_back({reinterpret_cast<intptr_t>(user), systemData, qvoApiLockOwnedByCaller()});
  return 0;
}
int32_t firesToo(void* systemData, void* user) { return fires(systemData, user); }

// Hands back the user data of every firing in order and empties the record, so each check sees
// only what fired since the last one.
std::vector<intptr_t> firedUsers() {
  std::vector<intptr_t> users;
  for (const Fired& fired : g_fired) users.push_back(fired.user);
  g_fired.clear();
  return users;
}

int64_t now() { return int64_t(qvoTimerGetMs()); }

void fireDue(int64_t at) { hostCall([&] { qvoTimerFireDue(at); }); }

class TimersTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    g_fired.clear();
  }
};

TEST_F(TimersTest, DueTimersFireEarliestFirstAndEqualDueTimesInTheOrderSet) {
  // Three timers set within one millisecond share their due time.
  bool tied = false;
  // The clock has millisecond steps, so three sets can straddle a tick and get different due
  // times. A try that is not tied cancels its three timers before retrying, so the list does not
  // grow.
  for (int attempt = 0; attempt < 100 && !tied; ++attempt) {
    const uint64_t before = qvoTimerGetMs();
    for (intptr_t user : {1, 2, 3}) ASSERT_EQ(qvoTimerSetTimer(1000, fires, word(user)), 0);
    tied = qvoTimerGetMs() == before;
    if (!tied) {
      for (intptr_t user : {1, 2, 3}) ASSERT_EQ(qvoTimerCancelTimer(fires, word(user)), 0);
    }
  }
  ASSERT_TRUE(tied);
  ASSERT_EQ(qvoTimerSetTimer(10, firesToo, word(4)), 0);
  ASSERT_EQ(qvoTimerSetTimer(2000, firesToo, word(5)), 0);

  // start is read after the sets, so each due time is at most start plus its ms. At start+500 only
  // timer 4 (due by start+10) has come due.
  const int64_t start = now();
  fireDue(start + 500);
  EXPECT_THAT(firedUsers(), ElementsAre(4));
  fireDue(start + 10000);
  EXPECT_THAT(firedUsers(), ElementsAre(1, 2, 3, 5));
  // Every timer has fired, so the emptied list answers NONE_DUE rather than a wait.
  EXPECT_EQ(qvoTimerNextDue(start), QVO_TIMER_NONE_DUE);
}

TEST_F(TimersTest, CallbacksGetNoDataTheirUserDataAndNoApiLock) {
  // With 0 ms and the current `now`, the timer is due at once.
  ASSERT_EQ(qvoTimerSetTimer(0, fires, word(7)), 0);
  fireDue(now());
  ASSERT_EQ(g_fired.size(), 1u);
  EXPECT_EQ(g_fired[0].user, 7);
  EXPECT_EQ(g_fired[0].systemData, nullptr);
  EXPECT_FALSE(g_fired[0].apiLockHeld);
}

TEST_F(TimersTest, SettingTheSamePairAgainRearmsIt) {
  ASSERT_EQ(qvoTimerSetTimer(10, fires, word(1)), 0);
  // The second set replaces the first, so the 10 ms timer of user 1 is gone and only user 2 is due
  // at start+100.
  ASSERT_EQ(qvoTimerSetTimer(5000, fires, word(1)), 0);
  ASSERT_EQ(qvoTimerSetTimer(10, fires, word(2)), 0);  // other user data: its own timer
  const int64_t start = now();
  fireDue(start + 100);
  EXPECT_THAT(firedUsers(), ElementsAre(2));
  // The first remaining timer is user 1's 5000 ms one, so the wait lies between 4000 and 5000.
  const int32_t left = qvoTimerNextDue(start + 100);
  EXPECT_GT(left, 4000);
  EXPECT_LE(left, 5000);
  fireDue(start + 6000);
  EXPECT_THAT(firedUsers(), ElementsAre(1));
}

TEST_F(TimersTest, NextDueAnswers) {
  EXPECT_EQ(qvoTimerNextDue(now()), QVO_TIMER_NONE_DUE);
  ASSERT_EQ(qvoTimerSetTimer(300, fires, word(1)), 0);
  const int64_t start = now();
  struct Case {
    const char* name;
    int64_t at;
    int32_t low, high;
  } cases[] = {
      {"before", start, 200, 300},
      {"due", start + 300, 0, 0},
      {"past", start + 100000, 0, 0},
  };
  for (const Case& c : cases) {
    const int32_t left = qvoTimerNextDue(c.at);
    EXPECT_GE(left, c.low) << c.name;
    EXPECT_LE(left, c.high) << c.name;
  }
  // A timer 49 days away is neither due nor absent.
  ASSERT_EQ(qvoTimerCancelTimer(fires, word(1)), 0);
  // 4294967295 ms is past the int32 range, so qvoTimerNextDue clamps the wait to one below
  // NONE_DUE.
  ASSERT_EQ(qvoTimerSetTimer(0xFFFFFFFFu, fires, word(2)), 0);
  EXPECT_EQ(qvoTimerNextDue(now()), QVO_TIMER_NONE_DUE - 1);
}

// Sets itself again each time it fires. The new entry's sequence is not below the one fireDue took
// at its start, so it waits for the next call.
int32_t rearms(void* systemData, void* user) {
  fires(systemData, user);
  return qvoTimerSetTimer(0, rearms, user);
}

TEST_F(TimersTest, ZeroMsTimerFiresAtTheNextYieldNotInTheOneThatSetIt) {
  ASSERT_EQ(qvoTimerSetTimer(0, rearms, word(1)), 0);
  // Even with a `now` ahead of the clock the re-armed timer waits.
  fireDue(now() + 1000);
  EXPECT_THAT(firedUsers(), ElementsAre(1));
  // Each fireDue fires the re-armed timer exactly once.
  fireDue(now() + 1000);
  EXPECT_THAT(firedUsers(), ElementsAre(1));
  ASSERT_EQ(qvoTimerCancelTimer(rearms, word(1)), 0);
  fireDue(now() + 1000);
  EXPECT_THAT(firedUsers(), IsEmpty());
}

TEST_F(TimersTest, FailuresRecordTheirErrors) {
  // Fills the list with all 32 timers, users 0 to 31, each due in 1000 ms.
  for (intptr_t user = 0; user < QVO_TIMER_LIST_SIZE; ++user) ASSERT_EQ(qvoTimerSetTimer(1000, fires, word(user)), 0);
  struct Case {
    const char* name;
    std::function<int32_t()> attempt;
    int32_t result;
    DeviceError error;
  } cases[] = {
      {"33rd timer", [] { return qvoTimerSetTimer(10, firesToo, nullptr); }, 1,
       {QVO_TIMER_ERR_TOO_MANY, 1, "Maximum number of active timers reached (32)"}},
      {"re-arming a full list's timer", [] { return qvoTimerSetTimer(10, fires, word(5)); }, 0, {0, 0, ""}},
      {"set without a function", [] { return qvoTimerSetTimer(10, nullptr, nullptr); }, 1,
       {QVO_TIMER_ERR_PARAM, 2, "Null function ptr"}},
      {"cancel without a function", [] { return qvoTimerCancelTimer(nullptr, nullptr); }, 1,
       {QVO_TIMER_ERR_PARAM, 2, "Null function ptr"}},
      {"cancel what was never set", [] { return qvoTimerCancelTimer(firesToo, nullptr); }, 1,
       {QVO_TIMER_ERR_NOT_FOUND, 0, ""}},
      {"cancel", [] { return qvoTimerCancelTimer(fires, word(3)); }, 0, {0, 0, ""}},
      {"property 0", [] { return qvoTimerGetInt(0); }, 1, {0, 0, ""}},
      {"property 1", [] { return qvoTimerGetInt(1); }, -1, {QVO_TIMER_ERR_PARAM, 1, ""}},
  };
  for (const Case& c : cases) {
    qvoErrorSetDetail(nullptr);
    EXPECT_EQ(hostCall(c.attempt), c.result) << c.name;
    EXPECT_EQ(takeDeviceError(QVO_DEVICE_TIMER), c.error) << c.name;
  }
  // User 3 was cancelled, and user 5's re-armed timer still counts, so 31 of the 32 fire.
  fireDue(now() + 2000);
  EXPECT_EQ(firedUsers().size(), size_t(QVO_TIMER_LIST_SIZE - 1));
}

TEST_F(TimersTest, StoppedTimerIsUnavailable) {
  // With Timer stopped, set, cancel and qvoTimerNextDue each record UNAVAIL, and fireDue returns
  // without firing anything.
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_TIMER);
  EXPECT_EQ(qvoTimerSetTimer(0, fires, nullptr), 1);
  EXPECT_EQ(takeDeviceError(QVO_DEVICE_TIMER), (DeviceError{QVO_TIMER_ERR_UNAVAIL, 1, ""}));
  EXPECT_EQ(qvoTimerCancelTimer(fires, nullptr), 1);
  EXPECT_EQ(takeDeviceError(QVO_DEVICE_TIMER).code, QVO_TIMER_ERR_UNAVAIL);
  EXPECT_EQ(qvoTimerNextDue(now()), -1);
  EXPECT_EQ(takeDeviceError(QVO_DEVICE_TIMER).code, QVO_TIMER_ERR_UNAVAIL);
  fireDue(now());
  EXPECT_THAT(firedUsers(), IsEmpty());
}

TEST_F(TimersTest, TimersBelongToTheirThreadAndEndWithIt) {
  const int32_t listsBefore = qvoTimerListsAlive.load();
  {
    // The worker's attach makes its own list, one more alive.
    AppThread worker;
    EXPECT_EQ(qvoTimerListsAlive.load(), listsBefore + 1);
    worker.run([] { ASSERT_EQ(qvoTimerSetTimer(0, fires, word(1)), 0); });
    // The worker's timer sits on the worker's list.
    fireDue(now() + 1000);  // the engine thread's yield runs only its own
    EXPECT_THAT(firedUsers(), IsEmpty());
    worker.run([] { ASSERT_EQ(qvoTimerSetTimer(0, fires, word(2)), 0); });
    worker.end();
    // Its list went with it, timers and all.
    EXPECT_EQ(qvoTimerListsAlive.load(), listsBefore);
  }
  // Neither worker timer fired, before or after the end.
  EXPECT_THAT(firedUsers(), IsEmpty());
}

TEST_F(TimersTest, EachFiredTimerEndsTheThreadsYield) {
  qvoThreadYieldState* state = qvoDeviceYieldState();
  // Puts the fixture thread into a yield. A fired timer then wakes it, which shows as unyield
  // becoming 1.
  hostCall([&] {
    state->inYield = 1;
    state->unyield = 0;
  });
  ASSERT_EQ(qvoTimerSetTimer(1000, fires, word(1)), 0);
  fireDue(now());
  EXPECT_EQ(state->unyield, 0);  // nothing fired
  // At now+2000 the 1000 ms timer is due and fires.
  fireDue(now() + 2000);
  EXPECT_EQ(state->unyield, 1);
  EXPECT_EQ(state->inYield, 1);  // kept across the application call
  // Clears the flags so later tests do not start inside a yield.
  hostCall([&] {
    state->inYield = 0;
    state->unyield = 0;
  });
}

}  // namespace
