// Test fixture: the host started as the boot starts it (thread core, Ext,
// Config, Callbacks, Timer), the test body running as the game's main on
// the engine thread (errors recorded, API lock let go), host functions
// called as a thunk calls them, and application threads that run jobs on
// request.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

#include "host/boot/subsystem_start.h"
#include "host/core/callbacks/callbacks.h"
#include "host/core/device/device_core.h"
#include "host/core/error/error.h"
#include "host/core/memory/memory.h"
#include "host/core/system/api_lock.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/threads/thread_core.h"
#include "host/core/thread/threads/test/thread_test_fixture.h"

namespace callbacks_test {

constexpr uint32_t kHostSubsystems = QVO_SUBSYSTEM_THREAD_CORE | QVO_SUBSYSTEM_EXT | QVO_SUBSYSTEM_CONFIG |
                                     QVO_SUBSYSTEM_CALLBACKS | QVO_SUBSYSTEM_TIMER;

// Runs host code as a thunk does: with the API lock.
template <typename Body>
auto hostCall(Body body) {
  qvoApiLock();
  struct Unlock {
    ~Unlock() { qvoApiUnlock(); }
  } unlock;
  return body();
}

// The calling thread's last error of a device: code, severity, detail.
struct DeviceError {
  int32_t code;
  int32_t severity;
  std::string detail;
};
inline bool operator==(const DeviceError& a, const DeviceError& b) {
  return a.code == b.code && a.severity == b.severity && a.detail == b.detail;
}
inline std::ostream& operator<<(std::ostream& out, const DeviceError& e) {
  return out << "{" << e.code << ", " << e.severity << ", \"" << e.detail << "\"}";
}
inline DeviceError takeDeviceError(int32_t device) {
  const char* text = "";
  const int32_t code = qvoErrorGetState(device, &text);
  if (code == QVO_ERR_NONE) return {QVO_ERR_NONE, 0, ""};  // the slot keeps the last error's text
  const qvoThreadDeviceState* state = qvoDeviceThreadState();
  // The slot's text is cut at 127 characters; the detail it was made from
  // is whole.
  const std::string detail = state->pendingDetail;
  if (!detail.empty()) {
    EXPECT_NE(std::string(text).find(" - " + detail.substr(0, 40)), std::string::npos) << text;
  }
  DeviceError error{code, state->slots[device].severity, detail};
  qvoErrorTakeCode(device);
  return error;
}

// An application thread made through the thread extension that runs the
// jobs the test hands it, as application code, one at a time.
class AppThread {
 public:
  AppThread() {
    descriptor_ = thread_test::create(&AppThread::body, this);
    EXPECT_NE(descriptor_, 0);
    run([this] { record_ = qvoThreadGetCurrent(); });
  }
  ~AppThread() { end(); }
  AppThread(const AppThread&) = delete;
  AppThread& operator=(const AppThread&) = delete;

  // Runs `job` on the thread and waits for it (at most ten seconds).
  void run(std::function<void()> job) {
    std::unique_lock<std::mutex> hold(mutex_);
    job_ = std::move(job);
    done_ = false;
    wake_.notify_all();
    EXPECT_TRUE(wake_.wait_for(hold, std::chrono::seconds(10), [this] { return done_; })) << "job timed out";
  }
  // Ends the thread and reaps it.
  void end() {
    if (!descriptor_) return;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      stop_ = true;
      wake_.notify_all();
    }
    EXPECT_EQ(thread_test::join(descriptor_), 0);
    descriptor_ = 0;
  }
  qvoThreadRecord* record() const { return record_; }
  int32_t descriptor() const { return descriptor_; }

 private:
  static int32_t body(void* self) {
    auto* thread = static_cast<AppThread*>(self);
    std::unique_lock<std::mutex> hold(thread->mutex_);
    for (;;) {
      if (!thread->wake_.wait_for(hold, std::chrono::seconds(30), [&] { return thread->stop_ || thread->job_; }))
        return 1;
      if (thread->stop_) return 0;
      std::function<void()> job = std::move(thread->job_);
      thread->job_ = nullptr;
      hold.unlock();
      job();
      hold.lock();
      thread->done_ = true;
      thread->wake_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::function<void()> job_;
  bool done_ = false;
  bool stop_ = false;
  int32_t descriptor_ = 0;
  qvoThreadRecord* record_ = nullptr;
};

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvoLoaderHeapInit();
    ASSERT_EQ(qvoSubsystemsInit(kHostSubsystems), 0);
    ASSERT_TRUE(qvoSubsystemIsActive(QVO_SUBSYSTEM_CALLBACKS));
    ASSERT_TRUE(qvoSubsystemIsActive(QVO_SUBSYSTEM_TIMER));
    engine_ = qvoThreadGetCurrent();
    ASSERT_NE(engine_, nullptr);
    qvoLoaderSetApplicationRunning(true);
    qvoErrorRecordingRaise();
    qvoApiLockReleaseAll();
  }

  void TearDown() override {
    qvoLoaderSetApplicationRunning(false);
    qvoApiLock();
    qvoThreadWaitAll();
    qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
    qvoLoaderHeapTerminate();
  }

  qvoThreadRecord* engine_ = nullptr;
};

}  // namespace callbacks_test
