// The window part's state, shared by its files. Application threads write
// the fullscreen state (under the API lock) and the OS thread's window
// procedure reads it, so its fields are atomics.
#pragma once

#include <atomic>
#include <cstdint>

#include "abi/qvo_abi.h"
#include "host/core/window/window_messages.h"

// The most children of the main window that showing, hiding and resizing
// reach.
constexpr int QVO_WINDOW_MAX_CHILDREN = 64;

struct qvoWindowState {
  std::atomic<qvoWindow> main{nullptr};
  std::atomic<uint32_t> mainStyle{0};
  std::atomic<qvoWindow> child{nullptr};       // the filling child
  std::atomic<qvoWindow> fullscreen{nullptr};  // the GL fullscreen window while fullscreen
  qvoDisplayMode storedMode{};                 // application threads only
  std::atomic<uint8_t> pending{0};             // qvoFullscreenSwitch
  std::atomic<bool> fullscreenOnly{false};
  std::atomic<bool> notifyAfterSwitch{false};
  std::atomic<bool> toggleRequested{false};
  std::atomic<bool> firstSizeSeen{false};
  std::atomic<bool> allowAltEnter{false};      // setting WinAllowAltEnter
};

qvoWindowState& qvoWindowStateGet();
