/*
 * Tests of the pause handshake between an OS-side thread and the engine thread's yields. SetUp
 * replaces the media and keyboard hooks with loggers and registers pause, unpause, exit and GL
 * suspend and resume callbacks that log the engine state they see; the tests compare the log's
 * order. From the handshake's steps, state 3 is paused (set before the pause callback), 5 running
 * (set before the unpause callback) and 4 quitting.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/core/api/device/test/device_api_test_fixture.h"
#include "host/core/api/device/test/device_api_access.h"
#include "host/core/callbacks/device_callbacks.h"
#include "host/core/thread/threads/thread_core.h"

namespace device_api_test {
namespace {

// Guards the log: the engine thread, the OS-side thread and the test body all touch it.
std::mutex g_logLock;
std::vector<std::string> g_log;

void note(const std::string& entry) {
  std::lock_guard<std::mutex> hold(g_logLock);
  g_log.push_back(entry);
}

// A copy taken under the lock, so callers read it without holding it.
std::vector<std::string> logged() {
  std::lock_guard<std::mutex> hold(g_logLock);
  return g_log;
}

bool loggedHas(const std::string& entry) {
  for (const std::string& e : logged())
    if (e == entry) return true;
  return false;
}

// Callbacks note their name and the engine state they saw.
int32_t onPause(void*, void*) {
  note("pause " + std::to_string(qvoEngineState()));
  return 0;
}
int32_t onUnpause(void*, void*) {
  note("unpause " + std::to_string(qvoEngineState()));
  return 0;
}
int32_t onGlSuspend(void*, void*) {
  note("gl suspend " + std::to_string(qvoEngineState()));
  return 0;
}
int32_t onGlResume(void*, void*) {
  note("gl resume " + std::to_string(qvoEngineState()));
  return 0;
}
int32_t onExit(void*, void*) {
  note("exit " + std::to_string(qvoEngineState()));
  return 0;
}

class DevicePause : public DeviceApiTest {
 protected:
  void SetUp() override {
    DeviceApiTest::SetUp();
    g_log.clear();
    qvoDeviceHooks& hooks = qvoDeviceHooksGet();
    hooks.glHasContext = [] { return true; };
    hooks.soundOnAppSuspend = [] { note("sound suspend"); };
    hooks.audioOnAppSuspend = [] { note("audio suspend"); };
    hooks.videoOnAppSuspend = [] { note("video suspend"); };
    // The pause of the media devices sets the mediaPaused flag before it pauses audio; this entry
    // shows that order.
    hooks.audioPause = [] { note(qvoDeviceApiTestAccess::MediaPaused() ? "audio pause, media paused" : "audio pause"); };
    hooks.videoPause = [] { note("video pause"); };
    hooks.soundOnAppResume = [] { note("sound resume"); };
    hooks.audioOnAppResume = [] { note("audio resume"); };
    hooks.videoOnAppResume = [] { note("video resume"); };
    hooks.videoResume = [] { note("video device resume"); };
    hooks.keyboardReset = [](int32_t sendKeyUps) { note("keyboard reset " + std::to_string(sendKeyUps)); };
    // Registered inside hostCall so the engine thread's yields invoke them.
    hostCall([] {
      EXPECT_EQ(qvoDeviceRegister(QVO_DEVICE_CALLBACK_PAUSE, onPause, nullptr), 0);
      EXPECT_EQ(qvoDeviceRegister(QVO_DEVICE_CALLBACK_UNPAUSE, onUnpause, nullptr), 0);
      EXPECT_EQ(qvoDeviceRegister(QVO_DEVICE_CALLBACK_EXIT, onExit, nullptr), 0);
      EXPECT_EQ(qvoGLRegister(QVO_GL_CALLBACK_SUSPEND, onGlSuspend, nullptr), 0);
      EXPECT_EQ(qvoGLRegister(QVO_GL_CALLBACK_RESUME, onGlResume, nullptr), 0);
    });
  }

  // The engine thread's frame loop, until `done` or five seconds.
  template <typename Done>
  void yieldUntil(Done done) {
    // A limit of five seconds: a stuck handshake fails the test rather than hanging it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < until) yield(10);
  }
};

// The OS thread suspends and resumes the application, each request waiting
// for the application's acknowledge, as the main window does.
TEST_F(DevicePause, APauseRunsTheCallbacksAndMediaStepsInOrder) {
  struct Requests {
    // The second requests start true, so a false reading proves the call answered false.
    bool pause = false, pauseAgain = true, resume = false, resumeAgain = true;
    int32_t stateWhilePaused = 0;
    bool mediaPausedWhilePaused = false;
  } requests;
  std::thread osThread([&] {
    // Blocks until the media suspend acknowledges; only then are the state and the media flag
    // read.
    requests.pause = qvoDeviceRequestPause(true);
    requests.stateWhilePaused = qvoEngineState();
    requests.mediaPausedWhilePaused = qvoDeviceApiTestAccess::MediaPaused();
    requests.pauseAgain = qvoDeviceRequestPause(false);
    requests.resume = qvoDeviceRequestResume(true);
    requests.resumeAgain = qvoDeviceRequestResume(false);
  });
  // The engine thread's yield meets the pending pause and stays in it until the resume below.
  yieldUntil([] { return loggedHas("unpause 5"); });
  osThread.join();

  // The order follows the handshake: pause and GL suspend; the app suspend of sound, audio and
  // video; the media device pause; then after the resume the app resumes, the video device resume,
  // the keyboard reset with key-ups, GL resume and unpause.
  const std::vector<std::string> expected = {
      "pause 3",       "gl suspend 3", "sound suspend", "audio suspend",       "video suspend",
      "audio pause, media paused",     "video pause",   "sound resume",        "audio resume",
      "video resume",  "video device resume",           "keyboard reset 1",    "gl resume 5",
      "unpause 5",
  };
  EXPECT_EQ(logged(), expected);
  EXPECT_TRUE(requests.pause);
  EXPECT_FALSE(requests.pauseAgain);  // while paused
  EXPECT_TRUE(requests.resume);
  EXPECT_FALSE(requests.resumeAgain);  // while not paused
  EXPECT_EQ(requests.stateWhilePaused, QVO_ENGINE_PAUSED);
  EXPECT_TRUE(requests.mediaPausedWhilePaused);
  EXPECT_FALSE(qvoDeviceApiTestAccess::MediaPaused());
  EXPECT_EQ(qvoEngineState(), QVO_ENGINE_RUNNING);
  // HandlePause set the flag; the check reads and clears it, so the second read is false.
  EXPECT_TRUE(qvoDeviceCheckPauseRequest());
  EXPECT_FALSE(qvoDeviceCheckPauseRequest());  // once per pause
}

TEST_F(DevicePause, WithoutAGlContextTheGlCallbacksStayQuiet) {
  qvoDeviceHooksGet().glHasContext = [] { return false; };
  std::thread osThread([] {
    qvoDeviceRequestPause(true);
    qvoDeviceRequestResume(true);
  });
  yieldUntil([] { return loggedHas("unpause 5"); });
  osThread.join();
  EXPECT_TRUE(loggedHas("pause 3"));
  EXPECT_FALSE(loggedHas("gl suspend 3"));
  EXPECT_FALSE(loggedHas("gl resume 5"));
}

// Resumes from inside the pause callback, before the thread could stop the application.
int32_t onPauseResumeAtOnce(void*, void*) {
  note("pause " + std::to_string(qvoEngineState()));
  qvoDeviceRequestResume(false);
  return 0;
}

// The OS thread may resume before the engine thread has stopped the
// application: the engine runs again, not paused for ever.
TEST_F(DevicePause, AResumeBeforeTheApplicationStoppedLeavesTheEngineRunning) {
  hostCall([] {
    EXPECT_EQ(qvoDeviceUnRegister(QVO_DEVICE_CALLBACK_PAUSE, onPause), 0);
    EXPECT_EQ(qvoDeviceRegister(QVO_DEVICE_CALLBACK_PAUSE, onPauseResumeAtOnce, nullptr), 0);
  });
  // No waiting: the test thread itself has to yield to meet the pause.
  EXPECT_TRUE(qvoDeviceRequestPause(false));
  yield(10);
  // The resume cleared the pending flag, so the wait returns at once: no media step runs, and
  // HandlePause itself sets the engine back to running.
  EXPECT_EQ(logged(), (std::vector<std::string>{"pause 3", "gl suspend 3", "gl resume 5", "unpause 5"}));
  EXPECT_EQ(qvoEngineState(), QVO_ENGINE_RUNNING);
}

// A check-only yield meets a pending pause only once 10 ms have passed
// since the last full yield.
TEST_F(DevicePause, ACheckOnlyYieldHandlesAPendingPauseAfterTenMs) {
  useTestClock(0);
  EXPECT_TRUE(qvoDeviceRequestPause(false));
  // At 0 ms the check-only yield leaves the pending pause alone.
  yield(-1);
  EXPECT_TRUE(logged().empty());

  std::thread osThread([] {
    // The OS-side thread resumes only once the pause callback has run, so the yield below does not
    // stay paused.
    ASSERT_TRUE(eventually([] { return loggedHas("pause 3"); }));
    qvoDeviceRequestResume(false);
  });
  useTestClock(10);
  yield(-1);
  osThread.join();
  EXPECT_TRUE(loggedHas("unpause 5"));
  EXPECT_EQ(qvoEngineState(), QVO_ENGINE_RUNNING);
}

TEST_F(DevicePause, AQuitRequestEndsThePauseAndTheEngineKeepsQuitting) {
  std::thread osThread([] {
    qvoDeviceRequestPause(true);
    qvoDeviceRequestQuit();
  });
  // The quit ends the pause; the media resume then skips the app resume hooks and leaves the state
  // at quitting, so unpause and exit both see 4.
  yieldUntil([] { return loggedHas("exit 4"); });
  osThread.join();
  EXPECT_TRUE(loggedHas("pause 3"));
  EXPECT_TRUE(loggedHas("unpause 4"));
  EXPECT_FALSE(loggedHas("sound resume"));  // media stay quiet for a quitting game
  EXPECT_EQ(qvoEngineState(), QVO_ENGINE_QUITTING);
  EXPECT_TRUE(qvoDeviceCheckQuitRequest());
  // A pause while quitting is not handled.
  {
    std::lock_guard<std::mutex> hold(g_logLock);
    g_log.clear();
  }
  // HandlePause returns at once while a quit is asked for, so this pause runs no callback.
  std::thread again([] { qvoDeviceRequestPause(false); });
  again.join();
  yield(20);
  EXPECT_TRUE(logged().empty());
  // Clears the paused flag that the ignored request left set.
  qvoDeviceRequestResume(false);
}

// The thread that handles the pause parks the other application threads at
// their yields until the resume.
TEST_F(DevicePause, OtherApplicationThreadsStayParkedWhilePaused) {
  std::atomic<int> rounds{0};
  std::atomic<bool> stop{false};
  // A second application thread that yields every 5 ms and counts its rounds.
  callbacks_test::AppThread worker;
  std::thread loop([&] {
    worker.run([&] {
      while (!stop) {
        hostCall([] { return qvoDeviceYield(5); });
        ++rounds;
      }
    });
  });
  ASSERT_TRUE(eventually([&] { return rounds > 3; }));

  std::atomic<bool> paused{false}, resume{false};
  std::thread osThread([&] {
    qvoDeviceRequestPause(true);
    paused = true;
    ASSERT_TRUE(eventually([&] { return resume.load(); }));
    qvoDeviceRequestResume(true);
  });
  // The engine thread handles the pause inside this yield and stays there
  // until the resume; the test watches from here meanwhile.
  std::thread watcher([&] {
    ASSERT_TRUE(eventually([&] { return paused.load(); }));
    const int parkedAt = rounds;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // A round already past its yield may still finish.
    EXPECT_LE(rounds - parkedAt, 1);  // at most a round that was under way
    resume = true;
  });
  yieldUntil([] { return loggedHas("unpause 5"); });
  watcher.join();
  osThread.join();
  const int resumedAt = rounds;
  // The worker runs again after the resume.
  EXPECT_TRUE(eventually([&] { return rounds > resumedAt + 3; }));
  stop = true;
  loop.join();
}

}  // namespace
}  // namespace device_api_test
