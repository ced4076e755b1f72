// Test fixture: the calling thread with device state, recording errors as
// application code does. Leaves the process as it found it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>

#include "host/core/device/thread_state.h"
#include "host/core/error/error.h"

// A made-up API function address, easy to spot in error texts.
inline const void* const kApiFunction = reinterpret_cast<const void*>(uintptr_t{0x1234abcd});

class DeviceStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvoDeviceStateSlotAlloc();
    ASSERT_EQ(qvoDeviceThreadInit(), 0);
    state_ = qvoDeviceThreadState();
    ASSERT_NE(state_, nullptr);
    qvoErrorRecordingRaise();
    state_->currentApiFunction = kApiFunction;
  }

  void TearDown() override {
    qvoDeviceThreadTerminate();
    qvoDeviceStateSlotFree();
    qvoErrorTakeParked();
  }

  qvoThreadDeviceState* state_ = nullptr;
};

// Runs `body` on a fresh thread that never gets device state.
template <typename Body>
void runOnThreadWithoutState(Body body) {
  std::thread thread(body);
  thread.join();
}
