// Test support for the input devices: the host as the boot starts it with
// the keyboard, pointer and accelerometer running, the test body as the
// game's main on the engine thread, a stand-in OS thread that feeds the
// devices, and callbacks registered through the API that write down every
// event they receive.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/boot/subsystem_start.h"
#include "host/core/api/device/device_api.h"
#include "host/core/api/device/device_hooks.h"
#include "host/core/callbacks/test/callbacks_test_fixture.h"
#include "host/core/callbacks/device_callbacks.h"
#include "host/core/config/config.h"
#include "host/core/system/subsystems.h"
#include "host/core/window/window_hooks.h"
#include "host/devices/input/accelerometer.h"
#include "host/devices/input/keyboard.h"
#include "host/devices/input/pointer.h"
#include "host/devices/input/test/input_access.h"

namespace input_test {

using callbacks_test::DeviceError;
using callbacks_test::hostCall;
using callbacks_test::takeDeviceError;
using Events = std::vector<std::string>;

constexpr uint32_t kInputSubsystems = QVO_SUBSYSTEM_KEYBOARD | QVO_SUBSYSTEM_POINTER | QVO_SUBSYSTEM_ACCELEROMETER;

// ---- what the game's callbacks received -------------------------------------------------------
inline std::mutex& eventLock() {
  static std::mutex lock;
  return lock;
}
inline Events& events() {
  static Events recorded;
  return recorded;
}
inline void note(const std::string& text) {
  std::lock_guard<std::mutex> hold(eventLock());
  events().push_back(text);
}
inline Events takeEvents() {
  std::lock_guard<std::mutex> hold(eventLock());
  Events taken;
  taken.swap(events());
  return taken;
}

inline std::string format(const char* pattern, long a, long b = 0, long c = 0, long d = 0) {
  char text[96];
  std::snprintf(text, sizeof text, pattern, a, b, c, d);
  return text;
}

inline int32_t onKey(void* data, void*) {
  const auto* e = static_cast<const qvoKeyboardKeyEvent*>(data);
  note(format("key %ld %ld", e->key, e->pressed));
  return 0;
}
inline int32_t onChar(void* data, void*) {
  note(format("char %ld", *static_cast<const qvoKeyboardCharEvent*>(data)));
  return 0;
}
inline int32_t onButton(void* data, void*) {
  const auto* e = static_cast<const qvoPointerButtonEvent*>(data);
  note(format("button %ld %ld %ld %ld", e->button, e->pressed, e->x, e->y));
  return 0;
}
inline int32_t onMotion(void* data, void*) {
  const auto* e = static_cast<const qvoPointerMotionEvent*>(data);
  note(format("motion %ld %ld", e->x, e->y));
  return 0;
}

// ---- the surface the pointer clamps to --------------------------------------------------------
inline int32_t g_surfaceWidth = 320;
inline int32_t g_surfaceHeight = 480;
inline bool fakeSurfaceSize(int32_t* width, int32_t* height) {
  *width = g_surfaceWidth;
  *height = g_surfaceHeight;
  return true;
}

// Runs `body` on a thread of its own that is no application thread, as the
// OS thread's window procedure runs.
template <typename Body>
void onOSThread(Body body) {
  std::thread os(body);
  os.join();
}

class InputTest : public callbacks_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    qvoDeviceHooksGet() = qvoDeviceHookDefaults;
    qvoWindowHooksGet() = qvoWindowHookDefaults;
    qvoInputTestAccess::ResetKeyboardLayout();
    g_surfaceWidth = 320;
    g_surfaceHeight = 480;
    qvoInputTestAccess::SetSurfaceSizeSource(fakeSurfaceSize);
    takeEvents();
    ASSERT_EQ(qvoSubsystemsInit(kInputSubsystems), 0);
    ASSERT_TRUE(qvoSubsystemIsActive(kInputSubsystems));
  }

  void TearDown() override {
    qvoInputTestAccess::SetSurfaceSizeSource(nullptr);
    qvoDeviceHooksGet() = qvoDeviceHookDefaults;
    qvoWindowHooksGet() = qvoWindowHookDefaults;
    HostTest::TearDown();
  }

  static void setting(const char* name, const char* value) { qvoConfigSetString("qvo", name, value); }

  // An empty settings store.
  static void freshSettings() {
    qvoSubsystemsTerminate(QVO_SUBSYSTEM_CONFIG);
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_CONFIG), 0);
  }

  // Starts the devices again, as a new boot would, after settings changed.
  static void restart(uint32_t bits = kInputSubsystems) {
    qvoSubsystemsTerminate(bits);
    ASSERT_EQ(qvoSubsystemsInit(bits), 0);
  }

  // The game's callbacks for every key, character, button and motion event.
  static void registerAll() {
    ASSERT_EQ(hostCall([] { return qvoKeyboardRegister(QVO_KEYBOARD_CALLBACK_KEY, onKey, nullptr); }), 0);
    ASSERT_EQ(hostCall([] { return qvoKeyboardRegister(QVO_KEYBOARD_CALLBACK_CHAR, onChar, nullptr); }), 0);
    ASSERT_EQ(hostCall([] { return qvoPointerRegister(QVO_POINTER_CALLBACK_BUTTON, onButton, nullptr); }), 0);
    ASSERT_EQ(hostCall([] { return qvoPointerRegister(QVO_POINTER_CALLBACK_MOTION, onMotion, nullptr); }), 0);
  }

  // The game's yield: queued events run here.
  static Events yieldAndTake() {
    hostCall([] { return qvoDeviceYield(0); });
    return takeEvents();
  }
};

}  // namespace input_test
