/*
 * Tests the brackets around a device API call. qvoDeviceLoaderCallStart takes the API lock when
 * asked and records the current API function, and qvoDeviceLoaderCallDone undoes both. The
 * callback brackets release and retake the lock around application code. Each test gets fresh
 * device state and its own lock; TearDown turns direct calls off and releases any lock a test left
 * held before destroying it. A last test covers the raw debug write to standard error.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "host/core/device/test/device_state_test_fixture.h"
#include "host/core/error/error.h"
#include "host/core/system/api_lock.h"
#include "host/core/thread/stack/call_brackets.h"
#include "host/core/thread/stack/stack_switch.h"
#include "host/core/trace/debugger_platform.h"

namespace {

using ::testing::MatchesRegex;

const void* const kOtherFunction = reinterpret_cast<const void*>(uintptr_t{0xbeef0});

class CallBracketTest : public DeviceStateTest {
 protected:
  void SetUp() override {
    DeviceStateTest::SetUp();
    // Cleared so that each test can tell Start set it.
    state_->currentApiFunction = nullptr;
    qvoApiLockCreate();
  }
  void TearDown() override {
    qvoStackSetDirectCalls(false);
    while (qvoApiLockOwnedByCaller()) qvoApiUnlock();
    qvoApiLockDestroy();
    DeviceStateTest::TearDown();
  }
};

TEST_F(CallBracketTest, LockedCallHoldsTheLockAndNamesTheFunction) {
  qvoDeviceLoaderCallStart(1, kApiFunction);
  EXPECT_TRUE(qvoApiLockOwnedByCaller());
  EXPECT_EQ(state_->currentApiFunction, kApiFunction);

  qvoErrorSet(QVO_DEVICE_FILE, QVO_ERR_NOT_FOUND, QVO_SEVERITY_FAILURE);
  // The error text carries the address of the current API function, so an error set between the
  // brackets is tied to kApiFunction.
  EXPECT_THAT(qvoFileGetErrorString(), MatchesRegex("QVO_FILE_ERR_NOT_FOUND in 0x0*1234abcd"));

  qvoDeviceLoaderCallDone(1);
  EXPECT_FALSE(qvoApiLockOwnedByCaller());
  EXPECT_EQ(state_->currentApiFunction, nullptr);
}

TEST_F(CallBracketTest, UnlockedCallLeavesTheLockAlone) {
  qvoDeviceLoaderCallStart(0, kApiFunction);
  EXPECT_FALSE(qvoApiLockOwnedByCaller());
  EXPECT_EQ(state_->currentApiFunction, kApiFunction);
  qvoDeviceLoaderCallDone(0);
  EXPECT_EQ(state_->currentApiFunction, nullptr);

  // Done without the lock must not release a lock the caller holds.
  qvoApiLock();
  qvoDeviceLoaderCallStart(0, kApiFunction);
  qvoDeviceLoaderCallDone(0);
  EXPECT_TRUE(qvoApiLockOwnedByCaller());
}

TEST_F(CallBracketTest, NestedCallsReleaseTheLockOnlyAtTheOuterDone) {
  qvoDeviceLoaderCallStart(1, kApiFunction);
  qvoDeviceLoaderCallStart(1, kOtherFunction);
  EXPECT_EQ(state_->currentApiFunction, kOtherFunction);
  // The inner Done leaves the lock held; only the outer Done, matching the first Start, releases
  // it.
  qvoDeviceLoaderCallDone(1);
  EXPECT_TRUE(qvoApiLockOwnedByCaller());
  qvoDeviceLoaderCallDone(1);
  EXPECT_FALSE(qvoApiLockOwnedByCaller());
}

TEST_F(CallBracketTest, OtherThreadWaitsForTheLockUntilDone) {
  qvoDeviceLoaderCallStart(1, kApiFunction);
  std::atomic<bool> mainDone{false};
  bool enteredAfterMainDone = false, otherOwned = false;
  std::thread other([&] {
    qvoDeviceLoaderCallStart(1, kOtherFunction);
    // True only if the other thread got past Start after the main thread set mainDone, meaning it
    // waited for the lock.
    enteredAfterMainDone = mainDone.load();
    otherOwned = qvoApiLockOwnedByCaller();
    qvoDeviceLoaderCallDone(1);
  });
  // Gives a lock that does not exclude the chance to let the other thread in.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(state_->currentApiFunction, kApiFunction);
  // Set before Done, so that the other thread, which can enter only after Done, always reads true.
  mainDone = true;
  qvoDeviceLoaderCallDone(1);
  other.join();
  EXPECT_TRUE(enteredAfterMainDone);
  EXPECT_TRUE(otherOwned);
  EXPECT_FALSE(qvoApiLockOwnedByCaller());
}

TEST_F(CallBracketTest, DirectCallThreadsSkipTheBracket) {
  // With direct calls on, Start neither takes the lock nor records the function, and Done neither
  // releases nor clears them.
  qvoStackSetDirectCalls(true);
  qvoDeviceLoaderCallStart(1, kApiFunction);
  EXPECT_FALSE(qvoApiLockOwnedByCaller());
  EXPECT_EQ(state_->currentApiFunction, nullptr);

  qvoApiLock();
  state_->currentApiFunction = kOtherFunction;
  qvoDeviceLoaderCallDone(1);
  EXPECT_TRUE(qvoApiLockOwnedByCaller());
  EXPECT_EQ(state_->currentApiFunction, kOtherFunction);
}

TEST_F(CallBracketTest, CallbackBracketsLeaveAndRetakeTheLock) {
  qvoDeviceLoaderCallStart(1, kApiFunction);
  qvoCallbackLeaveApi();
  EXPECT_FALSE(qvoApiLockOwnedByCaller());
  qvoCallbackEnterApi();
  EXPECT_TRUE(qvoApiLockOwnedByCaller());
  EXPECT_EQ(state_->currentApiFunction, kApiFunction);
  qvoDeviceLoaderCallDone(1);
  EXPECT_FALSE(qvoApiLockOwnedByCaller());

  qvoCallbackLeaveApi();  // not held: nothing to release
  EXPECT_FALSE(qvoApiLockOwnedByCaller());
}

TEST(DebugWriteRaw, WritesTheTextUnchangedToStandardError) {
  ::testing::internal::CaptureStderr();
  // The % signs are written as given, not treated as a format; a null or empty string writes
  // nothing and still returns 0.
  EXPECT_EQ(qvoDebugWriteRaw_platform("100% %s done\n"), 0);
  EXPECT_EQ(qvoDebugWriteRaw_platform(nullptr), 0);
  EXPECT_EQ(qvoDebugWriteRaw_platform(""), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "100% %s done\n");
}

}  // namespace
