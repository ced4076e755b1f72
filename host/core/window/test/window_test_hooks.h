// Test fixture: every hook of the window part replaced by a recorder, so a
// test sees what the window procedure and the fullscreen switch asked of
// the keyboard, the pointer, the device API, GL and the callback registry.
// The display is a made-up one: 1920 x 1080 at 60 Hz.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/core/window/window_hooks.h"

namespace window_test {

// One list for the whole test binary; it grows until installRecorders clears it or takeCalls
// empties it.
inline std::vector<std::string>& calls() {
  static std::vector<std::string> recorded;
  return recorded;
}

// Every argument is widened to long so one format fits every hook; text beyond 127 characters is
// cut off.
inline void record(const char* format, long a = 0, long b = 0, long c = 0, long d = 0) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b, c, d);
  calls().push_back(text);
}

// These are the knobs the recorders read. A test changes them after installRecorders, which resets
// every knob to these defaults.
struct FakeWorld {
  bool mouseRouted = true;
  bool cameraConsumes = false;
  bool es2 = true;
  bool glReady = false;
  int32_t glSwitchResult = 0;
  // A made-up handle value, never a real window, so tests can compare it but must not use it.
  qvoWindow glWindow = reinterpret_cast<qvoWindow>(uintptr_t{0x6100});
  bool displayReadable = true;
  qvoDisplayMode current{1920, 1080, 32, 60, 0};
  std::vector<qvoDisplayMode> modes{
      {800, 600, 32, 75, 0}, {1024, 768, 32, 60, 0}, {1920, 1080, 32, 60, 0}, {1920, 1080, 32, 75, 0},
      {1280, 720, 32, 60, 0}};
};

inline FakeWorld& world() {
  static FakeWorld w;
  return w;
}

// Only replaces the hooks; restoring the defaults afterwards is up to the test.
inline void installRecorders() {
  world() = FakeWorld{};
  calls().clear();
  qvoWindowHooks& h = qvoWindowHooksGet();
  h.keyboardTranslateVirtualKey = [](uint32_t vk, uint32_t flags) {
    record("translate %#lx %#lx", long(vk), long(flags));
    // Setting 0x1000 lets a test tell a translated key from the raw one in later calls.
    return vk | 0x1000;
  };
  h.keyboardOnVirtualKey = [](uint32_t vk, int32_t down) {
    record("key %#lx %ld", long(vk), long(down));
    return int32_t(1);
  };
  h.keyboardOnChar = [](uint32_t character) { record("char %ld", long(character)); };
  h.keyboardReset = [](int32_t keyUps) { record("keyboard reset %ld", long(keyUps)); };
  h.pointerMouseEnabled = [] { return world().mouseRouted; };
  h.pointerOnMotion = [](int32_t x, int32_t y) { record("motion %ld %ld", long(x), long(y)); };
  h.pointerOnButton = [](int32_t button, int32_t down, int32_t x, int32_t y) {
    record("button %ld %ld %ld %ld", long(button), long(down), long(x), long(y));
  };
  h.pointerReleaseAll = [] { record("release all"); };
  h.deviceRequestQuit = [] { record("quit"); };
  h.deviceRequestPause = [](bool wait) {
    record("pause %ld", long(wait));
    return true;
  };
  h.deviceRequestResume = [](bool wait) {
    record("resume %ld", long(wait));
    return true;
  };
  h.cameraCommandFilter = [](qvoWindow, uint32_t message, uintptr_t, intptr_t) {
    // Only a consuming camera leaves a record, so by default the message passes on unrecorded.
    if (world().cameraConsumes) record("camera %#lx", long(message));
    return world().cameraConsumes;
  };
  h.mediaDeviceEvent = [](void* device) { record("media %#lx", long(reinterpret_cast<uintptr_t>(device))); };
  h.glIsEs2Flavour = [] { return world().es2; };
  h.glIsReady = [] { return world().glReady; };
  h.glSwitchFullscreen = [](const qvoDisplayMode* mode) {
    if (mode)
      record("gl fullscreen %ldx%ld@%ld", long(mode->width), long(mode->height), long(mode->refreshRate));
    else
      record("gl windowed");
    return world().glSwitchResult;
  };
  h.glWindow = [] { return world().glWindow; };
  h.notify = [](int32_t id) { record("notify %ld", long(id)); };
  h.displayCurrent = [](qvoDisplayMode* mode) {
    // An unreadable display makes the current mode fail with 1 and the mode list with -1.
    if (!world().displayReadable) return 1;
    *mode = world().current;
    return 0;
  };
  h.displayModes = [](qvoDisplayMode* out, int capacity) {
    if (!world().displayReadable) return -1;
    int count = 0;
    for (const qvoDisplayMode& m : world().modes)
      if (count < capacity) out[count++] = m;
    return count;
  };
}

inline std::vector<std::string> takeCalls() {
  std::vector<std::string> taken;
  // Swapping hands back everything recorded and leaves the list empty for the next step.
  taken.swap(calls());
  return taken;
}

}  // namespace window_test
