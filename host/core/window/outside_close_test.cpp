// Closes from outside (a quit signal, a lost display) reach the game as the
// close button's close does, and none is lost or made before the game runs.
#include "host/core/window/outside_close.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "host/core/thread/os_thread/test/os_thread_test_fixture.h"
#include "host/core/window/main_window.h"
#include "host/core/window/window_hooks.h"

namespace {

using namespace os_thread_test;

std::atomic<int> g_quits{0};
void countQuit() { ++g_quits; }

// Without an OS thread there is no main window: the quit is asked for
// directly, as the close button's procedure would.
class OutsideClose : public ::testing::Test {
 protected:
  void SetUp() override {
    qvoWindowHooksGet().deviceRequestQuit = countQuit;
    g_quits = 0;
  }
  void TearDown() override {
    qvoWindowSetGameRunning(true);  // nothing stays kept for the next case
    qvoWindowSetGameRunning(false);
    qvoWindowHooksGet() = qvoWindowHookDefaults;
  }
};

TEST_F(OutsideClose, ClosesBeforeTheGameRunsAreKeptAndMadeAsItStarts) {
  ::testing::internal::CaptureStderr();
  qvoWindowCloseFromOutside("SIGTERM");
  qvoWindowCloseFromOutside("SIGHUP");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "SIGTERM: the game closes as by its window's close button\n"
            "SIGHUP: the game closes as by its window's close button\n");
  EXPECT_EQ(g_quits, 0) << "made before the game runs";
  qvoWindowSetGameRunning(true);
  EXPECT_EQ(g_quits, 2) << "each kept close is made as the game starts";
  qvoWindowCloseFromOutside("SIGINT");
  EXPECT_EQ(g_quits, 3) << "a close while the game runs is made at once";
  qvoWindowSetGameRunning(false);
  qvoWindowCloseFromOutside("SIGTERM");
  EXPECT_EQ(g_quits, 3) << "made after the game ended";
}

// The OS thread's close and the game's start, racing: exactly one of them
// makes the close.
TEST_F(OutsideClose, AStartRacingACloseNeitherLosesNorDoublesIt) {
  ::testing::internal::CaptureStderr();
  for (int round = 0; round < 300; ++round) {
    g_quits = 0;
    std::thread closing([] { qvoWindowCloseFromOutside("SIGTERM"); });
    qvoWindowSetGameRunning(true);
    closing.join();
    ASSERT_EQ(g_quits, 1) << "round " << round;
    qvoWindowSetGameRunning(false);
  }
  ::testing::internal::GetCapturedStderr();
}

// With a main window the close is the close button's own message: the
// main window's procedure asks for the quit and the window stays.
class OutsideCloseWithWindow : public OSThreadTest {
 protected:
  void SetUp() override {
    OSThreadTest::SetUp();
    qvoWindowHooksGet().deviceRequestQuit = countQuit;
    g_quits = 0;
  }
  void TearDown() override {
    qvoWindowSetGameRunning(false);
    OSThreadTest::TearDown();
  }
};

TEST_F(OutsideCloseWithWindow, TheMainWindowGetsTheCloseMessage) {
  ASSERT_EQ(qvoWindowCreateAndShowMain(), 0);
  const qvoWindow main = qvoWindowGetMain();
  qvoWindowSetGameRunning(true);
  ::testing::internal::CaptureStderr();
  qvoOSThreadInvoke([] { qvoWindowCloseFromOutside("SIGTERM"); });
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(eventually([] { return g_quits.load() == 1; }));
  int32_t width = 0, height = 0;
  EXPECT_EQ(qvoWindowGetClientSize(main, &width, &height), 0) << "the window stays";
}

}  // namespace
