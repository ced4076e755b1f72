/*
 * Checks the per-thread device state over its life. Init fails without the state slot, and every
 * reader copes with missing state. A second init keeps the existing state, and freeing the slot
 * hides it. Each thread gets its own error slots. Suspend and resume move the recording counter
 * and the internal call depth in opposite directions.
 */
#include <gtest/gtest.h>

#include <thread>

#include "host/core/device/test/device_state_test_fixture.h"
#include "host/core/device/thread_state.h"
#include "host/core/error/error.h"

namespace {

TEST(DeviceThreadState, NeedsTheSlotToExist) {
  // No slot has been allocated yet, so init reports 1 and leaves no state behind.
  EXPECT_EQ(qvoDeviceThreadInit(), 1);
  EXPECT_EQ(qvoDeviceThreadState(), nullptr);
  // Everything that reads or changes the state copes without it.
  qvoErrorRecordingRaise();
  qvoErrorSuspend();
  qvoErrorResume();
  qvoErrorSetDetail("x");
  EXPECT_EQ(qvoDeviceGetError(), 0);
  EXPECT_STREQ(qvoDeviceGetErrorString(), "");
  qvoDeviceThreadTerminate();
}

TEST(DeviceThreadState, StartsZeroedAndSurvivesASecondInit) {
  qvoDeviceStateSlotAlloc();
  ASSERT_EQ(qvoDeviceThreadInit(), 0);
  qvoThreadDeviceState* state = qvoDeviceThreadState();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->currentApiFunction, nullptr);
  EXPECT_EQ(state->recordingCounter, 0);
  EXPECT_EQ(state->internalCallDepth, 0);
  EXPECT_STREQ(state->pendingDetail, "");
  for (const qvoErrorSlot& slot : state->slots) {
    EXPECT_EQ(slot.code, 0);
    EXPECT_STREQ(slot.text, "");
  }

  qvoErrorRecordingRaise();
  // A second init on the same thread returns the same state, so the counter raised at 831 is still
  // 1.
  EXPECT_EQ(qvoDeviceThreadInit(), 0);
  EXPECT_EQ(qvoDeviceThreadState(), state);
  EXPECT_EQ(state->recordingCounter, 1);

  qvoDeviceThreadTerminate();
  EXPECT_EQ(qvoDeviceThreadState(), nullptr);
  qvoDeviceStateSlotFree();
}

TEST(DeviceThreadState, FreedSlotHidesStateAndANewSlotStartsAfresh) {
  qvoDeviceStateSlotAlloc();
  ASSERT_EQ(qvoDeviceThreadInit(), 0);
  qvoErrorRecordingRaise();
  qvoErrorSet(QVO_DEVICE_FILE, QVO_ERR_PARAM, QVO_SEVERITY_CALLER);

  qvoDeviceStateSlotFree();
  EXPECT_EQ(qvoDeviceThreadState(), nullptr);
  EXPECT_EQ(qvoFileGetError(), 0);

  qvoDeviceStateSlotAlloc();
  // A newly allocated slot must not hand back the pointer the old slot held; the thread has to
  // init again, and it starts at a zero counter.
  EXPECT_EQ(qvoDeviceThreadState(), nullptr) << "a value from the old slot came back";
  ASSERT_EQ(qvoDeviceThreadInit(), 0);
  EXPECT_EQ(qvoDeviceThreadState()->recordingCounter, 0);
  EXPECT_EQ(qvoFileGetError(), 0);

  qvoDeviceThreadTerminate();
  qvoDeviceStateSlotFree();
}

TEST_F(DeviceStateTest, EveryThreadHasItsOwnState) {
  qvoErrorSet(QVO_DEVICE_TIMER, QVO_ERR_PARAM, QVO_SEVERITY_CALLER);
  int32_t otherCode = -1;
  const qvoThreadDeviceState* otherState = nullptr;
  std::thread other([&] {
    if (qvoDeviceThreadInit() != 0) return;
    otherState = qvoDeviceThreadState();
    qvoErrorRecordingRaise();
    qvoErrorSet(QVO_DEVICE_TIMER, QVO_ERR_UNAVAIL, QVO_SEVERITY_FAILURE);
    otherCode = qvoTimerGetError();
    qvoDeviceThreadTerminate();
  });
  other.join();
  EXPECT_NE(otherState, nullptr);
  EXPECT_NE(otherState, state_);
  EXPECT_EQ(otherCode, QVO_ERR_UNAVAIL);
  EXPECT_EQ(qvoTimerGetError(), QVO_ERR_PARAM);
}

TEST_F(DeviceStateTest, SuspendAndResumeMoveCounterAndDepthOppositeWays) {
  struct Step {
    void (*action)();
    int32_t counter;
    int depth;
  };
  // The fixture starts at counter 1 and depth 0. Suspend takes the counter down by 1 and the depth
  // up by 1, resume does the reverse, and raise and lower move only the counter.
  const Step steps[] = {
      {qvoErrorSuspend, 0, 1},        {qvoErrorSuspend, -1, 2},      {qvoErrorResume, 0, 1},
      {qvoErrorRecordingRaise, 1, 1}, {qvoErrorRecordingLower, 0, 1}, {qvoErrorResume, 1, 0},
      {qvoErrorRecordingRaise, 2, 0}, {qvoErrorRecordingLower, 1, 0},
  };
  int index = 0;
  for (const Step& step : steps) {
    step.action();
    EXPECT_EQ(state_->recordingCounter, step.counter) << "step " << index;
    EXPECT_EQ(state_->internalCallDepth, step.depth) << "step " << index;
    ++index;
  }
}

TEST_F(DeviceStateTest, UnmatchedResumeKeepsTheDepthAtZero) {
  // With the depth already 0, resume still raises the counter from the fixture's 1 to 2, but the
  // depth stays at 0.
  qvoErrorResume();
  EXPECT_EQ(state_->internalCallDepth, 0);
  EXPECT_EQ(state_->recordingCounter, 2);
}

}  // namespace
