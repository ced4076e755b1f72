/*
 * Drives a CCScheduler directly with Probe targets that log each callback, and checks the order
 * and arguments of updates and timer calls frame by frame. Each test gets a fresh scheduler, which
 * is released before the probes, so a probe whose reference count is back to 1 is one the
 * scheduler has let go. frame runs one update and returns only that frame's lines. The cases cover
 * priorities, intervals, repeats and delays, changes made from inside callbacks, pausing, time
 * scale and teardown.
 */
#include <climits>
#include <string>
#include <vector>

#include "module/framework/scheduler/cc_scheduler.h"
#include "module/framework/test/cc_scheduler_access.h"
#include "module/framework/test/framework_fixture.h"
#include "module/framework/test/probe.h"

using namespace scene2d;

namespace {

// Three distinct selectors, so one target can have three timers at once.
const ccScheduleSelector kTick = ccScheduleSel(&Probe::tick);
const ccScheduleSelector kTock = ccScheduleSel(&Probe::tock);
const ccScheduleSelector kTack = ccScheduleSel(&Probe::tack);

class SchedulerTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    scheduler = new CCScheduler;
  }
  void TearDown() override {
    // Released before the probes, so its release of its targets happens while they still exist.
    scheduler->release();
    for (Probe* probe : probes) probe->release();
    FrameworkTest::TearDown();
  }

  Probe* probe(const std::string& name) {
    // Probes live until TearDown, so tests can check reference counts after the scheduler lets go.
    probes.push_back(new Probe(&log, name));
    return probes.back();
  }
  // One frame of dt seconds; what it logged.
  Log frame(float dt) {
    // Cleared first so that only this frame's lines are returned.
    log.clear();
    scheduler->update(dt);
    return log;
  }
  // True when the scheduler no longer holds the probe (the test's own
  // reference is the only one left).
  static bool released(const Probe* probe) { return probe->getReferenceCount() == 1; }

  CCScheduler* scheduler = nullptr;
  std::vector<Probe*> probes;
  Log log;
};

TEST_F(SchedulerTest, UpdatesRunByPriorityAndEqualPrioritiesInTheOrderTheyCame) {
  const std::pair<const char*, int32_t> registrations[] = {
      {"zeroA", 0},    {"pos5", 5},      {"negOne", -1},         {"pos2", 2},   {"negFive", -5},
      {"zeroB", 0},    {"negFiveB", -5}, {"system", INT32_MIN},  {"pos5b", 5},
  };
  // Expected order: INT32_MIN first, then -5 twice in the order they came, then -1, the two zeros
  // in order, then 2, 5 and the second 5.
  for (const auto& [name, priority] : registrations) scheduler->scheduleUpdateForTarget(probe(name), priority, false);
  EXPECT_EQ(frame(0.5f), (Log{"system.update 0.5", "negFive.update 0.5", "negFiveB.update 0.5", "negOne.update 0.5",
                              "zeroA.update 0.5", "zeroB.update 0.5", "pos2.update 0.5", "pos5.update 0.5",
                              "pos5b.update 0.5"}));
}

// A timer's calls frame by frame: each frame's calls joined, "" for none.
struct TimerCase {
  const char* name;
  float interval;
  uint32_t repeat;
  float delay;
  // Frame times in seconds, one frame each.
  std::vector<float> frames;
  // Per frame, the time arguments of its calls joined by spaces.
  std::vector<std::string> calls;
  // Whether the scheduler had released the target after the last frame.
  bool removedAtTheEnd;
};

void PrintTo(const TimerCase& c, std::ostream* out) { *out << c.name; }

class TimerTest : public SchedulerTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerTest, CallsFrameByFrame) {
  const TimerCase& c = GetParam();
  Probe* target = probe("t");
  scheduler->scheduleSelector(kTick, target, c.interval, c.repeat, c.delay, false);
  std::vector<std::string> calls;
  for (float dt : c.frames) {
    std::string joined;
    // Cuts the seven characters of "t.tick " so only the time argument is left.
    for (const std::string& line : frame(dt)) joined += (joined.empty() ? "" : " ") + line.substr(7);
    calls.push_back(joined);
  }
  EXPECT_EQ(calls, c.calls);
  EXPECT_EQ(released(target), c.removedAtTheEnd);
}

// Traces with 0.75 frames: with no delay, frame 1 arms, frame 2 reaches 0.75, and frame 3 reaches
// 1.5 and fires, starting again from zero. With a delay of 2, frames 2 to 4 reach 0.75, 1.5 and
// 2.25, and the call fires with 2.25; the 0.25 left plus 0.75 fires with 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerTest,
    ::testing::Values(
        // The first frame only arms a timer; interval 0 then fires every
        // frame with that frame's time.
        TimerCase{"IntervalZeroEveryFrameFromTheSecond", 0.0f, kCCRepeatForever, 0.0f,
                  {0.25f, 0.5f, 0.125f, 1.0f}, {"", "0.5", "0.125", "1"}, false},
        // Repeat 2 gives three calls, then the timer and its element go.
        TimerCase{"OneSecondRepeatTwiceFiresThreeTimes", 1.0f, 2, 0.0f,
                  {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
                  {"", "", "1", "", "1", "", "1", "", ""}, true},
        TimerCase{"RepeatZeroFiresOnce", 0.25f, 0, 0.0f, {0.25f, 0.25f, 0.25f, 0.25f}, {"", "0.25", "", ""}, true},
        // After an interval the time starts again from zero: what was over
        // is not carried.
        TimerCase{"EachIntervalStartsFromZero", 1.0f, kCCRepeatForever, 0.0f, {0.75f, 0.75f, 0.75f, 0.75f, 0.75f},
                  {"", "", "1.5", "", "1.5"}, false},
        // The first call once the delay has been summed, with the sum; the
        // intervals then count from what was over the delay.
        TimerCase{"DelayThenIntervalsFromTheRemainder", 0.5f, kCCRepeatForever, 2.0f,
                  {0.75f, 0.75f, 0.75f, 0.75f, 0.75f, 0.75f, 0.75f}, {"", "", "", "2.25", "1", "0.75", "0.75"}, false},
        TimerCase{"DelayCountsAsTheFirstCall", 0.5f, 1, 2.0f, {0.75f, 0.75f, 0.75f, 0.75f, 0.75f, 0.75f, 0.75f},
                  {"", "", "", "2.25", "1", "", ""}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, ACallbackThatUnschedulesItsOwnTimerLetsTheNextOnesRun) {
  Probe* p = probe("p");
  p->onTick = [&] { scheduler->unscheduleSelector(kTick, p); };
  for (ccScheduleSelector selector : {kTick, kTock, kTack})
    scheduler->scheduleSelector(selector, p, 0.0f, kCCRepeatForever, 0.0f, false);
  // The first frame only arms the three timers.
  frame(0.25f);
  EXPECT_EQ(frame(0.25f), (Log{"p.tick 0.25", "p.tock 0.25", "p.tack 0.25"}));
  EXPECT_EQ(frame(0.25f), (Log{"p.tock 0.25", "p.tack 0.25"}));
}

TEST_F(SchedulerTest, ACallbackThatUnschedulesAnEarlierTimerDoesNotSkipTheNextOne) {
  Probe* p = probe("p");
  // Tock at index 1 removes tick at index 0; timerIndex drops to 0, so the loop's ++ reaches tack,
  // now at index 1.
  p->onTock = [&] { scheduler->unscheduleSelector(kTick, p); };
  for (ccScheduleSelector selector : {kTick, kTock, kTack})
    scheduler->scheduleSelector(selector, p, 0.0f, kCCRepeatForever, 0.0f, false);
  frame(0.25f);
  EXPECT_EQ(frame(0.25f), (Log{"p.tick 0.25", "p.tock 0.25", "p.tack 0.25"}));
  EXPECT_EQ(frame(0.25f), (Log{"p.tock 0.25", "p.tack 0.25"}));
}

TEST_F(SchedulerTest, AnElementEmptiedByItsOwnCallbackGoesAfterItsTurn) {
  Probe* p = probe("p");
  Probe* q = probe("q");
  p->onTick = [&] {
    scheduler->unscheduleSelector(kTick, p);
    EXPECT_FALSE(released(p));  // still held while its timers run
  };
  scheduler->scheduleSelector(kTick, p, 0.0f, kCCRepeatForever, 0.0f, false);
  scheduler->scheduleSelector(kTick, q, 0.0f, kCCRepeatForever, 0.0f, false);
  frame(0.25f);
  EXPECT_EQ(frame(0.25f), (Log{"p.tick 0.25", "q.tick 0.25"}));
  // p's element goes after its turn, once q's element has been read as the next one.
  EXPECT_TRUE(released(p));
  EXPECT_EQ(frame(0.25f), Log{"q.tick 0.25"});
}

TEST_F(SchedulerTest, UnschedulingEverythingFromACallbackIsSafe) {
  Probe* p = probe("p");
  Probe* q = probe("q");
  Probe* u = probe("u");
  p->onTock = [&] { scheduler->unscheduleAll(); };
  scheduler->scheduleUpdateForTarget(u, 1, false);
  scheduler->scheduleSelector(kTick, p, 0.0f, kCCRepeatForever, 0.0f, false);
  scheduler->scheduleSelector(kTock, p, 0.0f, kCCRepeatForever, 0.0f, false);
  scheduler->scheduleSelector(kTack, p, 0.0f, kCCRepeatForever, 0.0f, false);
  scheduler->scheduleSelector(kTick, q, 0.0f, kCCRepeatForever, 0.0f, false);
  frame(0.25f);
  // p.tack and q.tick never run, because unscheduleAll emptied every element during p.tock.
  EXPECT_EQ(frame(0.25f), (Log{"u.update 0.25", "p.tick 0.25", "p.tock 0.25"}));
  for (Probe* probe : {p, q, u}) EXPECT_TRUE(released(probe));
  EXPECT_EQ(frame(0.25f), Log{});
}

TEST_F(SchedulerTest, AnUpdateUnscheduledByAnotherIsSkippedAndRemovedAtTheEndOfTheFrame) {
  Probe* a = probe("a");
  Probe* b = probe("b");
  Probe* c = probe("c");
  a->onUpdate = [&] {
    scheduler->unscheduleUpdateForTarget(b);
    EXPECT_FALSE(released(b));  // only marked during the frame
  };
  for (Probe* target : {a, b, c}) scheduler->scheduleUpdateForTarget(target, 0, false);
  // b is skipped because it was marked; the removal at the end of the frame then releases it.
  EXPECT_EQ(frame(0.25f), (Log{"a.update 0.25", "c.update 0.25"}));
  EXPECT_TRUE(released(b));
  a->onUpdate = nullptr;
  EXPECT_EQ(frame(0.25f), (Log{"a.update 0.25", "c.update 0.25"}));
}

TEST_F(SchedulerTest, SchedulingAMarkedUpdateAgainRevivesItWithItsFirstPriority) {
  Probe* a = probe("a");
  Probe* b = probe("b");
  Probe* c = probe("c");
  a->onUpdate = [&] {
    scheduler->unscheduleUpdateForTarget(b);
    // Scheduling b again only clears the mark: b keeps priority 0 and stays unpaused despite 9 and
    // true.
    scheduler->scheduleUpdateForTarget(b, 9, true);
  };
  for (Probe* target : {a, b, c}) scheduler->scheduleUpdateForTarget(target, 0, false);
  EXPECT_EQ(frame(0.25f), (Log{"a.update 0.25", "b.update 0.25", "c.update 0.25"}));
  EXPECT_FALSE(released(b));
  a->onUpdate = nullptr;
  EXPECT_EQ(frame(0.25f), (Log{"a.update 0.25", "b.update 0.25", "c.update 0.25"}));
}

TEST_F(SchedulerTest, SchedulingAnUpdateTwiceKeepsTheFirstPriorityAndPausedState) {
  Probe* p = probe("p");
  Probe* q = probe("q");
  scheduler->scheduleUpdateForTarget(p, 5, false);
  scheduler->scheduleUpdateForTarget(q, 0, false);
  scheduler->scheduleUpdateForTarget(p, -5, true);
  EXPECT_EQ(frame(1.0f), (Log{"q.update 1", "p.update 1"}));
  // One reference from the single update entry plus the probe's own.
  EXPECT_EQ(p->getReferenceCount(), 2u);
}

TEST_F(SchedulerTest, SchedulingASelectorTwiceOnlyChangesItsInterval) {
  Probe* p = probe("p");
  scheduler->scheduleSelector(kTick, p, 1.0f, kCCRepeatForever, 0.0f, false);
  // Arms the timer with its first interval of 1 second.
  frame(0.25f);
  scheduler->scheduleSelector(kTick, p, 0.25f, 0, 5.0f, true);
  // Still one timer, not paused, without a delay and for ever.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(frame(0.25f), Log{"p.tick 0.25"}) << "frame " << i;
}

TEST_F(SchedulerTest, OutsideTheFrameUnschedulingAnUpdateReleasesItsTargetAtOnce) {
  Probe* p = probe("p");
  scheduler->scheduleUpdateForTarget(p, 3, false);
  EXPECT_FALSE(released(p));
  scheduler->unscheduleUpdateForTarget(p);
  EXPECT_TRUE(released(p));
  scheduler->unscheduleUpdateForTarget(p);  // no update: nothing
  EXPECT_EQ(frame(0.25f), Log{});
}

TEST_F(SchedulerTest, PausingStopsUpdatesAndTimersAndTimeDoesNotAccumulate) {
  Probe* p = probe("p");
  Probe* q = probe("q");
  scheduler->scheduleUpdateForTarget(p, 0, false);
  scheduler->scheduleSelector(kTick, p, 1.0f, kCCRepeatForever, 0.0f, false);
  scheduler->scheduleUpdateForTarget(q, 0, false);
  EXPECT_EQ(frame(0.5f), (Log{"p.update 0.5", "q.update 0.5"}));
  EXPECT_EQ(frame(0.5f), (Log{"p.update 0.5", "q.update 0.5"}));
  // Both p's update and its timer stop, while q keeps running.
  scheduler->pauseTarget(p);
  EXPECT_EQ(frame(0.5f), Log{"q.update 0.5"});
  EXPECT_EQ(frame(0.5f), Log{"q.update 0.5"});
  scheduler->resumeTarget(p);
  // 0.5 before the pause and 0.5 now: the interval is reached.
  EXPECT_EQ(frame(0.5f), (Log{"p.update 0.5", "q.update 0.5", "p.tick 1"}));
}

TEST_F(SchedulerTest, TimersOfATargetScheduledPausedWaitForResume) {
  Probe* p = probe("p");
  scheduler->pauseTarget(p);  // nothing scheduled: nothing
  scheduler->scheduleSelector(kTick, p, 0.0f, kCCRepeatForever, 0.0f, true);
  scheduler->scheduleSelector(kTock, p, 0.0f, kCCRepeatForever, 0.0f, false);  // the element stays paused
  frame(0.25f);
  EXPECT_EQ(frame(0.25f), Log{});
  scheduler->resumeTarget(p);
  frame(0.25f);  // arms both
  EXPECT_EQ(frame(0.25f), (Log{"p.tick 0.25", "p.tock 0.25"}));
}

TEST_F(SchedulerTest, UnscheduleAllWithMinPriority) {
  const struct {
    int32_t minimum;
    Log left;
  } cases[] = {
      {INT32_MIN, {}},
      {-1, {"sys.update 1", "n5.update 1"}},
      {0, {"sys.update 1", "n5.update 1", "n1.update 1"}},
      {1, {"sys.update 1", "n5.update 1", "n1.update 1", "z.update 1"}},
      {3, {"sys.update 1", "n5.update 1", "n1.update 1", "z.update 1"}},
      {9, {"sys.update 1", "n5.update 1", "n1.update 1", "z.update 1", "p3.update 1", "p8.update 1"}},
  };
  // Each case builds a fresh scheduler; the timed probe is released whatever the minimum, since
  // every timer is always removed.
  for (const auto& c : cases) {
    scheduler->release();
    scheduler = new CCScheduler;
    const std::pair<const char*, int32_t> updates[] = {{"sys", INT32_MIN}, {"n5", -5}, {"n1", -1},
                                                       {"z", 0},           {"p3", 3},   {"p8", 8}};
    for (const auto& [name, priority] : updates) scheduler->scheduleUpdateForTarget(probe(name), priority, false);
    Probe* timed = probe("timed");
    scheduler->scheduleSelector(kTick, timed, 0.0f, kCCRepeatForever, 0.0f, false);
    frame(1.0f);
    scheduler->unscheduleAllWithMinPriority(c.minimum);
    EXPECT_TRUE(released(timed)) << c.minimum;
    EXPECT_EQ(frame(1.0f), c.left) << c.minimum;
  }
}

TEST_F(SchedulerTest, TheTimeScaleScalesUpdatesAndTimers) {
  Probe* p = probe("p");
  scheduler->scheduleUpdateForTarget(p, 0, false);
  scheduler->scheduleSelector(kTick, p, 0.0f, kCCRepeatForever, 0.0f, false);
  EXPECT_EQ(CCSchedulerTestAccess::getTimeScale(*scheduler), 1.0f);
  CCSchedulerTestAccess::setTimeScale(*scheduler, 0.25f);
  frame(1.0f);
  // The previous frame armed the timer; a 1 second frame scaled by 0.25 reaches both as 0.25.
  EXPECT_EQ(frame(1.0f), (Log{"p.update 0.25", "p.tick 0.25"}));
  CCSchedulerTestAccess::setTimeScale(*scheduler, 2.0f);
  // 0.5 times 2 is 1.
  EXPECT_EQ(frame(0.5f), (Log{"p.update 1", "p.tick 1"}));
}

TEST_F(SchedulerTest, ATargetScheduledDuringTheFrameIsArmedInThatFrame) {
  Probe* p = probe("p");
  Probe* late = probe("late");
  // late is scheduled during p's tick. It is armed in that same frame and first called in the
  // next.
  p->onTick = [&] { scheduler->scheduleSelector(kTick, late, 0.0f, kCCRepeatForever, 0.0f, false); };
  scheduler->scheduleSelector(kTick, p, 0.0f, kCCRepeatForever, 0.0f, false);
  frame(0.25f);
  EXPECT_EQ(frame(0.25f), Log{"p.tick 0.25"});
  // late runs after p, since its element was added to the table after p's.
  EXPECT_EQ(frame(0.25f), (Log{"p.tick 0.25", "late.tick 0.25"}));
}

TEST_F(SchedulerTest, NullTargetsAndSelectorsDoNothing) {
  Probe* p = probe("p");
  scheduler->scheduleSelector(nullptr, p, 0.0f, kCCRepeatForever, 0.0f, false);
  scheduler->scheduleSelector(kTick, nullptr, 0.0f, kCCRepeatForever, 0.0f, false);
  scheduler->scheduleUpdateForTarget(nullptr, 0, false);
  scheduler->unscheduleSelector(kTick, nullptr);
  scheduler->unscheduleSelector(nullptr, p);
  scheduler->unscheduleSelector(kTick, p);
  scheduler->unscheduleUpdateForTarget(nullptr);
  scheduler->unscheduleAllForTarget(nullptr);
  scheduler->pauseTarget(nullptr);
  scheduler->resumeTarget(nullptr);
  // None of the calls retained p.
  EXPECT_TRUE(released(p));
  EXPECT_EQ(frame(0.25f), Log{});
}

TEST_F(SchedulerTest, ATargetThatUnschedulesAnotherAsItDiesDoesNotBreakUnscheduleAll) {
  // Held by the scheduler alone, before b in every table.
  auto* a = new Probe(&log, "a");
  Probe* b = probe("b");
  // a's destructor unschedules b while unscheduleAll is still working through its targets.
  a->onDestroy = [&] { scheduler->unscheduleAllForTarget(b); };
  for (Probe* target : {a, b}) {
    scheduler->scheduleUpdateForTarget(target, 0, false);
    scheduler->scheduleSelector(kTick, target, 0.0f, kCCRepeatForever, 0.0f, false);
  }
  // From here only the scheduler's two retains keep a alive: one for its timer element and one for
  // its update entry.
  a->release();
  // a dies when its update entry goes, during the first pass, and its destructor removes
  // everything for b; the pass then finds nothing left for b.
  scheduler->unscheduleAll();
  EXPECT_EQ(log, Log{"a gone"});
  EXPECT_TRUE(released(b));
}

TEST_F(SchedulerTest, DestroyingTheSchedulerReleasesEveryTarget) {
  Probe* p = probe("p");
  Probe* q = probe("q");
  scheduler->scheduleUpdateForTarget(p, -2, false);
  scheduler->scheduleSelector(kTick, q, 1.0f, 3, 0.0f, false);
  scheduler->scheduleSelector(kTock, p, 1.0f, 3, 0.0f, false);
  // Destroying the scheduler releases both targets; a new one replaces it for TearDown.
  scheduler->release();
  scheduler = new CCScheduler;
  EXPECT_TRUE(released(p));
  EXPECT_TRUE(released(q));
}

}  // namespace
