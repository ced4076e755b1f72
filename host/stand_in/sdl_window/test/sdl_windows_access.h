// What tests read of the SDL stand-in's window records: a window's parent,
// visible and enabled flags. On the OS thread, as the records are.
#pragma once

#include <cstdint>

#include "host/stand_in/sdl_window/sdl_windows_internal.h"

struct qvoSdlWindowsTestAccess {
  // Null for a window that is gone.
  static qvoWindow Parent(qvoWindow window) { return exists(window) ? window->parent : nullptr; }
  static bool IsVisible(qvoWindow window) { return exists(window) && window->visible; }
  static bool IsEnabled(qvoWindow window) { return exists(window) && window->enabled; }

 private:
  static bool exists(const qvoNativeWindow* window) {
    uint32_t serial = 0;
    return qvoSdlSerialOf(window, &serial);
  }
};
