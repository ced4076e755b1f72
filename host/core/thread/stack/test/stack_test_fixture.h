// Test fixture: the calling thread as an application thread of a booted
// host with the settings store, device state, the API lock, the Fibre
// subsystem and its per-thread records. Leaves the process as it found it.
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdint>

#include "host/boot/subsystem_start.h"
#include "host/core/config/config.h"
#include "host/core/device/thread_state.h"
#include "host/core/error/error.h"
#include "host/core/memory/memory.h"
#include "host/core/system/api_lock.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/stack/fibre.h"
#include "host/core/thread/stack/stack_switch.h"

class StackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvoLoaderHeapInit();
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_CONFIG | QVO_SUBSYSTEM_FIBRE), 0);
    qvoDeviceStateSlotAlloc();
    ASSERT_EQ(qvoDeviceThreadInit(), 0);
    qvoApiLockCreate();
    ASSERT_EQ(qvoFibreThreadInit(), 0);
    ASSERT_NE(qvoStackThreadInit(), nullptr);
  }

  void TearDown() override {
    qvoStackSetDirectCalls(false);
    qvoStackThreadTerminate();
    qvoApiLockReleaseAll();
    qvoApiLockDestroy();
    qvoDeviceThreadTerminate();
    qvoDeviceStateSlotFree();
    qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);  // Fibre's stop frees this thread's fibre block
    qvoLoaderHeapTerminate();
  }

  static void loadSettings(bool stackSwitch, bool errorStrings = true, bool disableThunks = false);
};

// The boot step with these settings of section qvo.
inline void loadStackSettings(bool stackSwitch, bool errorStrings = true, bool disableThunks = false) {
  qvoConfigSetString("qvo", "SysStackSwitch", stackSwitch ? "1" : "0");
  qvoConfigSetString("qvo", "SysErrorStrings", errorStrings ? "1" : "0");
  qvoConfigSetString("qvo", "DisableThunks", disableThunks ? "1" : "0");
  qvoStackSwitchLoadSettings();
}

inline void StackTest::loadSettings(bool stackSwitch, bool errorStrings, bool disableThunks) {
  loadStackSettings(stackSwitch, errorStrings, disableThunks);
}

// Address ranges the tests compare stack addresses against.
struct AddressRange {
  uintptr_t low = 0, high = 0;  // [low, high)
  bool holds(uintptr_t address) const { return address >= low && address < high; }
  bool holds(const void* address) const { return holds(reinterpret_cast<uintptr_t>(address)); }
};

// Where a local lives, kept past its scope as a plain number.
inline uintptr_t addressOf(const void* local) { return reinterpret_cast<uintptr_t>(local); }

// A thunk as the function type it is called as.
template <typename F>
F as(void* thunk) {
  return reinterpret_cast<F>(thunk);
}

// The calling OS thread's own stack.
inline AddressRange ownStackRange() {
  AddressRange range;
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return range;
  void* address = nullptr;
  size_t size = 0;
  pthread_attr_getstack(&attributes, &address, &size);
  pthread_attr_destroy(&attributes);
  range.low = reinterpret_cast<uintptr_t>(address);
  range.high = range.low + size;
  return range;
}

// The stack of the calling thread's current fibre context.
inline AddressRange currentFibreRange() {
  const qvoFibreContext* context = qvoFibreCurrent();
  if (!context || context->stackSize < 0) return {};
  return {context->stackBase, context->stackBase + uintptr_t(context->stackSize)};
}

inline AddressRange activeBoundsRange() {
  const qvoStackBounds bounds = qvoStackActiveBounds();
  return {bounds.limit, bounds.base};
}
