// What the window part reaches in parts of the host that are built
// elsewhere: the keyboard and pointer devices (fed by the window
// procedure), the device API (quit, pause and resume), the camera
// capture's command filter, media events, GL's fullscreen switch, the
// branding of texts, and the display the modes come from. The start-up
// layer (host/boot) binds the defaults when the program is linked; tests
// replace hooks to watch the window part's calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/qvo_abi.h"
#include "host/core/window/window_messages.h"

struct qvoWindowHooks {
  // ---- keyboard device (defaults: no keyboard) ----
  uint32_t (*keyboardTranslateVirtualKey)(uint32_t virtualKey, uint32_t keyFlags);
  int32_t (*keyboardOnVirtualKey)(uint32_t virtualKey, int32_t down);
  void (*keyboardOnChar)(uint32_t character);
  void (*keyboardReset)(int32_t sendKeyUps);
  // ---- pointer device (defaults: no pointer, the mouse not routed) ----
  bool (*pointerMouseEnabled)();
  void (*pointerOnMotion)(int32_t x, int32_t y);
  void (*pointerOnButton)(int32_t button, int32_t down, int32_t x, int32_t y);
  void (*pointerReleaseAll)();
  // ---- device API ----
  void (*deviceRequestQuit)();
  bool (*deviceRequestPause)(bool wait);
  bool (*deviceRequestResume)(bool wait);
  // ---- camera capture: true when its window consumed the message ----
  bool (*cameraCommandFilter)(qvoWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);
  // ---- media devices: a media device's event handling ----
  void (*mediaDeviceEvent)(void* mediaDevice);
  // ---- GL (defaults: the ES2 flavour, GL not ready, switches fail) ----
  bool (*glIsEs2Flavour)();
  bool (*glIsReady)();
  int32_t (*glSwitchFullscreen)(const qvoDisplayMode* modeOrNull);  // 0 on success
  qvoWindow (*glWindow)();
  // ---- callback registry: queues a notification of the window extension ----
  void (*notify)(int32_t callbackId);
  // ---- branding of texts shown to the user (default: unchanged) ----
  void (*brand)(const char* text, char* out, size_t size);
  // ---- the display (defaults: the window system's, on the OS thread) ----
  int (*displayCurrent)(qvoDisplayMode* mode);                // 0 / 1
  int (*displayModes)(qvoDisplayMode* out, int capacity);     // count, or -1
};

extern const qvoWindowHooks qvoWindowHookDefaults;

qvoWindowHooks& qvoWindowHooksGet();

// The window part's own defaults: a notification of the window extension
// queued with the callback registry, and the display's current mode and
// modes asked of the window system on the OS thread.
void qvoWindowQueueNotification(int32_t callbackId);
int qvoWindowDisplayCurrentOnOSThread(qvoDisplayMode* mode);
int qvoWindowDisplayModesOnOSThread(qvoDisplayMode* out, int capacity);
