// The Debug device's state: its settings as loaded, its font, and the error
// dialog's message, last button and runner.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/core/debug/debug.h"
#include "host/core/debug/debug_platform.h"

// State block 15.
struct qvoDebugBlock {
  char errorText[2048];
  uint8_t displayGuard;
  uint16_t errorMode;
  int32_t quitTime;
  uint8_t quitArmed;
  uint16_t fontScale, charWidth, lineHeight;
};

struct qvoErrorDialogBlock {
  char message[2048];
  int32_t type;
  std::atomic<int32_t> lastButton{1060};  // the Break button's id until one is pressed; for the life of the process
  std::atomic<qvoErrorDialogRunner> runner{qvoErrorDialogRun_platform};  // the message box, or a test's
};

qvoDebugBlock& qvoDebugState();
qvoErrorDialogBlock& qvoErrorDialogState();
