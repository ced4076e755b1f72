/*
 * Tests of the device API's control calls, run through the DeviceApiTest fixture: the quit-after
 * setting and the quit timer armed from it, a quit asked for from another thread, the range of
 * callback ids, exit from an application thread, the calls without effect and the volume keys.
 * Each test starts with an exit callback registered that counts its runs in g_exitRuns. The timed
 * tests set the fixture's test clock, so a wait's length and a deadline can be read off exactly.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "host/core/api/device/test/device_api_test_fixture.h"
#include "host/core/config/config.h"
#include "host/core/thread/threads/test/thread_test_fixture.h"

namespace device_api_test {
namespace {

// Counts the exit callback's runs; atomic because the test body reads it while yields on the
// fixture's threads bump it.
std::atomic<int> g_exitRuns{0};

// Also serves as the callback for id 31 in the id-range test; its result plays no part in any
// check.
int32_t countExit(void*, void*) {
  ++g_exitRuns;
  return 0;
}

class DeviceControl : public DeviceApiTest {
 protected:
  void SetUp() override {
    DeviceApiTest::SetUp();
    // Reset before the registration, so every test counts from 0.
    g_exitRuns = 0;
    // Registered inside hostCall, so the engine thread's yields find it; a result other than 0
    // stops the test.
    ASSERT_EQ(hostCall([] { return qvoDeviceRegister(QVO_DEVICE_CALLBACK_EXIT, countExit, nullptr); }), 0);
  }

  // Both settings live in section qvo; "-1" leaves a setting unset.
  void setQuitAfter(const char* quitAfter, const char* autoStop) {
    qvoConfigSetString("qvo", "SysQuitAfterTime", quitAfter);
    qvoConfigSetString("qvo", "AutoStop", autoStop);
  }
};

// "0" with "-1" gives 0, not -1, although the next tests show that 0 arms no timer.
TEST_F(DeviceControl, TheQuitAfterTimeIsTheLargerOfItsTwoSettings) {
  struct Case {
    const char* quitAfter;
    const char* autoStop;
    int32_t expected;
  } cases[] = {
      {"-1", "-1", -1}, {"300", "-1", 300}, {"-1", "500", 500}, {"300", "500", 500}, {"700", "500", 700},
      {"0", "-1", 0},
  };
  for (const Case& c : cases) {
    setQuitAfter(c.quitAfter, c.autoStop);
    EXPECT_EQ(qvoDeviceQuitAfterTimeSetting(), c.expected) << c.quitAfter << " " << c.autoStop;
  }
}

// The clock starts at 100 and the timer is armed there with 300, so the deadline is 400; a yield
// of 1000 then sleeps only to 400.
TEST_F(DeviceControl, AnArmedQuitTimerRequestsTheQuitInTheYieldWhereItPasses) {
  setQuitAfter("300", "-1");
  useTestClock(100);
  const uint64_t start = g_now;
  hostCall([] { return qvoDeviceArmQuitTimer(); });
  EXPECT_FALSE(qvoDeviceCheckQuitRequest());

  yield(1000);
  EXPECT_EQ(g_now - start, 300u);  // the wait ends at the deadline
  // The deadline turns the quit into QUITTING and runs the exit callbacks in the same yield, not
  // the next.
  EXPECT_EQ(g_exitRuns, 1);        // run inside that yield
  EXPECT_TRUE(qvoDeviceCheckQuitRequest());
  EXPECT_EQ(qvoEngineState(), QVO_ENGINE_QUITTING);

  // It fires once.
  g_waits.clear();
  // With the waits cleared, the next yield sleeps its whole 1000: the spent timer no longer
  // shortens it and does not run the callback again.
  yield(1000);
  EXPECT_EQ(slept(), 1000);
  EXPECT_EQ(g_exitRuns, 1);
}

// Both "0" and "-1" leave the yield's 50 ms wait whole and ask for no quit.
TEST_F(DeviceControl, WithoutAQuitAfterTimeNoTimerIsArmed) {
  for (const char* quitAfter : {"0", "-1"}) {
    setQuitAfter(quitAfter, "-1");
    useTestClock(100);
    g_waits.clear();
    hostCall([] { return qvoDeviceArmQuitTimer(); });
    yield(50);
    EXPECT_EQ(slept(), 50) << quitAfter;
    EXPECT_FALSE(qvoDeviceCheckQuitRequest()) << quitAfter;
  }
}

// The deadline is armedAt + 100. At 0 a wait of 50 stays 50 and 200 becomes 100; at 60 a wait
// forever becomes 40; at 99 a 0 stays 0; none of these reach the deadline, so none asks for the
// quit.
TEST_F(DeviceControl, TheQuitTimerShortensWaitsToItsDeadline) {
  setQuitAfter("100", "-1");
  useTestClock();
  const uint64_t armedAt = g_now;
  hostCall([] { return qvoDeviceArmQuitTimer(); });
  struct Case {
    uint64_t at;
    int32_t wait;
    int32_t expected;
  } cases[] = {
      {0, 50, 50}, {0, 200, 100}, {60, QVO_DEVICE_WAIT_FOREVER, 40}, {99, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(qvoDeviceCheckQuitTimer(armedAt + c.at, c.wait), c.expected) << c.at;
  EXPECT_FALSE(qvoDeviceCheckQuitRequest());
  // Checked exactly at the deadline, the answer is 0 and the quit is asked for.
  EXPECT_EQ(hostCall([&] { return qvoDeviceCheckQuitTimer(armedAt + 100, 50); }), 0);
  EXPECT_TRUE(qvoDeviceCheckQuitRequest());
  EXPECT_EQ(qvoDeviceCheckQuitTimer(armedAt + 100, 50), 50);  // spent
}

// The main window's close request comes from the OS thread: the exit event
// waits for the engine thread's yield.
TEST_F(DeviceControl, AQuitRequestFromAnotherThreadRunsTheExitCallbacksInTheYield) {
  // The quit flag and the engine state change at once, on the asking thread; the exit callbacks
  // run only at the engine thread's next yield.
  std::thread osThread([] { qvoDeviceRequestQuit(); });
  osThread.join();
  EXPECT_TRUE(qvoDeviceCheckQuitRequest());
  EXPECT_EQ(qvoEngineState(), QVO_ENGINE_QUITTING);
  EXPECT_EQ(g_exitRuns, 0);
  yield(0);
  EXPECT_EQ(g_exitRuns, 1);
}

TEST_F(DeviceControl, DeviceCallbacksHaveThirtyTwoIds) {
  // Ids 0 to 31 are accepted; 32 fails with 1 and records a caller PARAM error naming the id.
  EXPECT_EQ(hostCall([] { return qvoDeviceRegister(31, countExit, nullptr); }), 0);
  EXPECT_EQ(hostCall([] { return qvoDeviceRegister(32, countExit, nullptr); }), 1);
  EXPECT_EQ(callbacks_test::takeDeviceError(QVO_DEVICE_DEVICE),
            (callbacks_test::DeviceError{QVO_ERR_PARAM, QVO_SEVERITY_CALLER, "Invalid callback ID: 32"}));
  EXPECT_EQ(hostCall([] { return qvoDeviceUnRegister(QVO_DEVICE_CALLBACK_EXIT, countExit); }), 0);
  // A second unregister of the same function finds nothing: 1 and a NOT_FOUND error.
  EXPECT_EQ(hostCall([] { return qvoDeviceUnRegister(QVO_DEVICE_CALLBACK_EXIT, countExit); }), 1);
  EXPECT_EQ(callbacks_test::takeDeviceError(QVO_DEVICE_DEVICE).code, QVO_ERR_NOT_FOUND);
}

// The exiting thread's record, published to the test thread.
std::atomic<qvoThreadRecord*> g_exiting{nullptr};

int32_t exitsWithFive(void*) {
  g_exiting = qvoThreadGetCurrent();
  // qvoDeviceExit expects the API lock held; it does not return to this function.
  qvoApiLock();  // as the call's thunk takes it
  qvoDeviceExit(5);
  return 0;  // never reached
}

// The game's exit: its code is the run's exit code, and every other
// application thread (the engine thread here) is cancelled.
TEST_F(DeviceControl, ExitSetsTheExitCodeEndsTheThreadAndCancelsTheOthers) {
  ASSERT_NE(thread_test::create(exitsWithFive), 0);
  // The thread core writes these under the API lock.
  ASSERT_TRUE(eventually([] {
    return hostCall([] {
      qvoThreadRecord* record = g_exiting.load();
      return record && record->finished;
    });
  }));
  EXPECT_EQ(hostCall([] { return g_exiting.load()->exitValue; }), 5);
  EXPECT_EQ(hostCall([] { return qvoDeviceBlock().exitCode; }), 5);
  // The engine thread, the other application thread here, is marked cancelled.
  EXPECT_EQ(hostCall([this] { return engine_->cancelled; }), 1);
}

TEST_F(DeviceControl, DeviceCallsWithoutEffectSucceed) {
  qvoDeviceBacklightOn();
  // The network checks answer true though they do nothing.
  EXPECT_TRUE(qvoDeviceNetworkCheckStart());
  EXPECT_TRUE(qvoDeviceNetworkCheckStop());
}

// ---- volume keys ----------------------------------------------------------------------------------------

int32_t g_volumes[3];
// Whether a volume-key callback is registered and, if so, whether it marks the key handled.
enum KeyHandling { kNoCallback, kCallbackHandles, kCallbackPasses };
KeyHandling g_handling;

int32_t onVolumeKey(void* systemData, void*) {
  // Setting handled in the event data keeps the host from stepping the volumes.
  if (g_handling == kCallbackHandles) static_cast<qvoDeviceVolumeKeyEvent*>(systemData)->handled = 1;
  return 0;
}

TEST_F(DeviceControl, VolumeKeysStepEveryVolumeUnlessTheGameHandlesThem) {
  qvoDeviceHooks& hooks = qvoDeviceHooksGet();
  // Slots 0, 1 and 2 of g_volumes stand for sound, audio and video.
  hooks.soundGetVolume = [] { return g_volumes[0]; };
  hooks.soundSetVolume = [](int32_t v) { g_volumes[0] = v; };
  hooks.audioGetVolume = [] { return g_volumes[1]; };
  hooks.audioSetVolume = [](int32_t v) { g_volumes[1] = v; };
  hooks.videoGetVolume = [] { return g_volumes[2]; };
  hooks.videoSetVolume = [](int32_t v) { g_volumes[2] = v; };
  struct Case {
    const char* name;
    const char* steps;
    KeyHandling handling;
    bool up;
    int32_t before[3];  // -1: the device is not available
    int32_t after[3];
  } cases[] = {
      {"up by a quarter", "4", kNoCallback, true, {192, 0, 100}, {256, 64, 164}},
      {"never above unity", "4", kNoCallback, true, {256, 250, 255}, {256, 256, 256}},
      {"down by an eighth", "8", kNoCallback, false, {16, 40, 256}, {0, 8, 224}},
      {"never below 0", "8", kNoCallback, false, {0, 31, 32}, {0, 0, 0}},
      {"a count below 1 takes the default", "0", kNoCallback, true, {0, 0, 0}, {32, 32, 32}},
      {"an absent device is left alone", "4", kNoCallback, true, {100, -1, 100}, {164, -1, 164}},
      {"the game handled the key", "4", kCallbackHandles, true, {100, 100, 100}, {100, 100, 100}},
      {"the game let it pass", "4", kCallbackPasses, false, {100, 100, 100}, {36, 36, 36}},
  };
  for (const Case& c : cases) {
    qvoConfigSetString("qvo", "DevVolNumSteps", c.steps);
    for (int i = 0; i < 3; ++i) g_volumes[i] = c.before[i];
    g_handling = c.handling;
    const int32_t id = c.up ? QVO_DEVICE_CALLBACK_VOLUME_UP : QVO_DEVICE_CALLBACK_VOLUME_DOWN;
    // Registered only for this case and unregistered after it, so the next case starts without a
    // callback.
    if (c.handling != kNoCallback) hostCall([id] { return qvoDeviceRegister(id, onVolumeKey, nullptr); });
    // Raised outside the yield: with a callback the step waits for it.
    hostCall([&] { qvoDeviceVolumeKey(c.up); });
    // The queued volume-key event runs here; with a callback the step follows its answer.
    yield(0);
    if (c.handling != kNoCallback) hostCall([id] { return qvoDeviceUnRegister(id, onVolumeKey); });
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g_volumes[i], c.after[i]) << c.name << " device " << i;
  }
}

}  // namespace
}  // namespace device_api_test
