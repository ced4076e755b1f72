// The module bound to the real host in the test process: the host's own API
// record (thunks, API lock, callback registry, timers, socket device and
// its per-tick poll) with the OS thread and the main window the entry
// point makes, and the run-time layer started. The test body runs as the
// game's main would, on the engine thread. It includes the host itself, so
// it lives here and not in module/, which reaches the host only through the
// API record.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "host/boot/api_record.h"
#include "host/boot/subsystem_start.h"
#include "host/core/config/config.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/window/main_window.h"
#include "host/core/window/window_hooks.h"
#include "host/devices/net/test/socket_test_support.h"
#include "module/engine/api/api_bind.h"
#include "module/engine/api/api_stubs.h"
#include "module/engine/ext/ext_stubs.h"
#include "module/engine/qkcrt/crt_internal.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/engine_resets.h"

class RealHostTest : public callbacks_test::HostTest {
 protected:
  void SetUp() override {
    // The socket device's readiness notice reaches a waiting yield as a
    // message of the main window.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(qvoOSThreadStart(), 0);
    HostTest::SetUp();
    ASSERT_EQ(callbacks_test::hostCall([] { return qvoWindowCreateAndShowMain(); }), 0);
    qvoConfigSetString("qvo", "MemFlags0", "OS_DIRECT");
    qvoConfigSetString("qvo", "MemFlags7", "OS_DIRECT");
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_MEMORY | QVO_SUBSYSTEM_SOCKET), 0);
    ASSERT_TRUE(qvoSubsystemIsActive(QVO_SUBSYSTEM_SOCKET));
    // The game module of this system (4.36) keeps ports in network order.
    qvoDeviceBlock().moduleVersionMajor = 4;
    qvoDeviceBlock().moduleVersionMinor = 36;
    ASSERT_EQ(qvoApiRecordBuildInto(&record_), 0);
    ASSERT_EQ(QkBindAPI(&record_), nullptr);
    QkExtResetAll();
    forgetThreadsProbe();
    ASSERT_EQ(QkCrtStartup(), 0);
  }

  void TearDown() override {
    // The run time closes what it still holds while the binding works.
    if (QkCrtStarted()) QkCrtShutdown(0);
    QkExtResetAll();
    forgetThreadsProbe();
    qvoApiRecordFreeTables(&record_);
    qvoDeviceBlock().moduleVersionMajor = 0;
    qvoDeviceBlock().moduleVersionMinor = 0;
    HostTest::TearDown();
    qvoOSThreadStop();
    qvoWindowHooksGet() = qvoWindowHookDefaults;
  }

  // Yields as a game's frame loop does until `done` holds (five seconds at most).
  template <typename Done>
  static bool yieldUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      qkapi::qvoDeviceYield(5);
    }
    return true;
  }

  // Yields for a while, for what must not happen.
  static void yieldFor(std::chrono::milliseconds duration) {
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < deadline) qkapi::qvoDeviceYield(5);
  }

  qvoApiRecord record_{};
};
