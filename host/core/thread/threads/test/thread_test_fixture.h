// Test fixture: the thread core and the Ext registry started as the boot
// starts them, the calling thread as the engine thread while the game's
// main runs (errors recorded, API lock let go), and the `qvoThread` table
// called as a thunk calls it. Stops everything again at the end.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <type_traits>

#include "abi/qvo_abi.h"
#include "host/boot/subsystem_start.h"
#include "host/core/api/thread/thread_ext.h"
#include "host/core/config/config.h"
#include "host/core/error/error.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/memory/memory.h"
#include "host/core/system/api_lock.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/threads/thread_core.h"
#include "host/test_support/ext_slot_call.h"

namespace thread_test {

// An integer as the user data word a thread, a queued call or a callback
// is handed.
inline void* word(intptr_t value) { return reinterpret_cast<void*>(value); }

inline qvoExtRecord* extRecord() { return qvoExtFindRecord(qvoHashNameFolded(QVO_THREAD_EXT_NAME)); }

// Calls a slot of the registered table as a thunk does.
template <typename Result, typename... Args>
Result callSlot(int slot, Args... args) {
  return qvoTestCallExtSlot<Result, Args...>(extRecord(), slot, args...);
}

// The slots by name.
inline const char* errorString() { return callSlot<const char*>(0); }
inline int32_t error() { return callSlot<int32_t>(1); }
inline int32_t count() { return callSlot<int32_t>(2); }
inline int32_t create(qvoThreadFunction function, void* userData = nullptr,
                      qvoThreadExitCallback exitCallback = nullptr, uint32_t stackSize = 0) {
  return callSlot<int32_t, qvoThreadFunction, void*, qvoThreadExitCallback, uint32_t, void*>(
      3, function, userData, exitCallback, stackSize, nullptr);
}
inline int32_t current() { return callSlot<int32_t>(4); }
inline void exitThread(int32_t code) { callSlot<void, int32_t>(5, code); }
inline int32_t detach(int32_t thread) { return callSlot<int32_t, int32_t>(6, thread); }
inline int32_t join(int32_t thread, int32_t* value = nullptr) {
  return callSlot<int32_t, int32_t, int32_t*>(7, thread, value);
}
inline int32_t cancel(int32_t thread) { return callSlot<int32_t, int32_t>(8, thread); }
inline int32_t lockCreate() { return callSlot<int32_t>(9); }
inline int32_t lockDestroy(int32_t lock) { return callSlot<int32_t, int32_t>(10, lock); }
inline int32_t lockAcquire(int32_t lock, int32_t timeoutMs) {
  return callSlot<int32_t, int32_t, int32_t>(11, lock, timeoutMs);
}
inline int32_t lockRelease(int32_t lock) { return callSlot<int32_t, int32_t>(12, lock); }
inline int32_t semCreate(int32_t initialCount) { return callSlot<int32_t, int32_t>(13, initialCount); }
inline int32_t semDestroy(int32_t sem) { return callSlot<int32_t, int32_t>(14, sem); }
inline int32_t semWait(int32_t sem, int32_t timeoutMs) { return callSlot<int32_t, int32_t, int32_t>(15, sem, timeoutMs); }
inline int32_t semPost(int32_t sem) { return callSlot<int32_t, int32_t>(16, sem); }
inline int32_t semGetValue(int32_t sem, int32_t* value) {
  return callSlot<int32_t, int32_t, int32_t*>(17, sem, value);
}
inline int32_t queueCall(int32_t thread, qvoCallback function, void* userData) {
  return callSlot<int32_t, int32_t, qvoCallback, void*>(18, thread, function, userData);
}

// A locked API call of application code: the point where a cancelled thread
// leaves.
inline void lockedApiCall() { errorString(); }

// The extension's last error: its code (taken), severity and detail text.
struct ExtError {
  int32_t code;
  int32_t severity;
  std::string detail;
};
inline ExtError takeError() {
  const std::string text = errorString();
  const int32_t severity = qvoErrorSlotOf(QVO_THREAD_EXT_ID)->severity;
  const size_t dash = text.find(" - ");
  return {error(), severity, dash == std::string::npos ? "" : text.substr(dash + 3)};
}
inline bool operator==(const ExtError& a, const ExtError& b) {
  return a.code == b.code && a.severity == b.severity && a.detail == b.detail;
}
inline std::ostream& operator<<(std::ostream& out, const ExtError& e) {
  return out << "{" << e.code << ", " << e.severity << ", \"" << e.detail << "\"}";
}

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

inline int64_t msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

class ThreadCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvoLoaderHeapInit();
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_THREAD_CORE | QVO_SUBSYSTEM_EXT | QVO_SUBSYSTEM_CONFIG), 0);
    ASSERT_TRUE(qvoSubsystemIsActive(QVO_SUBSYSTEM_THREAD_CORE));
    ASSERT_NE(extRecord(), nullptr);
    // As while the game's main runs: errors recorded, API lock let go.
    qvoErrorRecordingRaise();
    qvoApiLockReleaseAll();
  }

  void TearDown() override {
    qvoApiLock();
    qvoThreadWaitAll();
    qvoThreadSetEngineExitHandler(nullptr);
    qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
    qvoLoaderHeapTerminate();
  }
};

}  // namespace thread_test
