// Test fixture: the OS thread started first, as the entry point starts it
// (on SDL's dummy video driver unless a test asks for another), then the
// subsystems posted calls need; the calling thread is the engine thread
// running host code (an application thread holding the API lock, errors
// recorded). Everything stops again at the end.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "host/boot/subsystem_start.h"
#include "host/core/error/error.h"
#include "host/core/memory/memory.h"
#include "host/core/system/api_lock.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/thread/os_thread/test/os_thread_access.h"
#include "host/core/thread/threads/thread_core.h"
#include "host/core/window/window_hooks.h"

namespace os_thread_test {

// Polls `condition` for at most `limitMs`; tests never wait without bound.
template <typename Condition>
bool eventually(Condition condition, int limitMs = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A gate the test opens; a body waits at it for at most ten seconds.
struct Gate {
  std::atomic<bool> open{false};
  std::atomic<bool> reached{false};
  void wait() {
    reached = true;
    eventually([this] { return open.load(); });
  }
};

// The detail of a recorded error text ("<name> in <function> - <detail>").
inline std::string detailOf(const char* text) {
  const std::string s = text ? text : "";
  const size_t dash = s.find(" - ");
  return dash == std::string::npos ? "" : s.substr(dash + 3);
}

class OSThreadTest : public ::testing::Test {
 protected:
  // The video driver SDL is told to use; null leaves SDL's own choice.
  virtual const char* videoDriver() const { return "dummy"; }

  void SetUp() override {
    if (const char* driver = videoDriver())
      setenv("SDL_VIDEODRIVER", driver, 1);
    else
      unsetenv("SDL_VIDEODRIVER");
    ASSERT_EQ(qvoOSThreadStart(), 0);
    qvoLoaderHeapInit();
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_THREAD_CORE | QVO_SUBSYSTEM_EXT | QVO_SUBSYSTEM_CONFIG |
                                QVO_SUBSYSTEM_CALLBACKS | QVO_SUBSYSTEM_TIMER),
              0);
    ASSERT_NE(qvoThreadGetCurrent(), nullptr);
    qvoErrorRecordingRaise();
  }

  void TearDown() override {
    if (qvoSubsystemIsActive(QVO_SUBSYSTEM_THREAD_CORE)) {
      qvoApiLock();
      qvoThreadWaitAll();
    }
    qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
    qvoLoaderHeapTerminate();
    qvoOSThreadStop();
    // On a loaded machine the stop's limit can pass: the next test's set-up
    // clears the thread core that the thread's last steps still touch.
    qvoOSThreadAwaitLeftBehind();
    qvoOSThreadTestAccess::SetWake(nullptr);
    qvoWindowHooksGet() = qvoWindowHookDefaults;
    qvoErrorTakeParked();
  }
};

}  // namespace os_thread_test
