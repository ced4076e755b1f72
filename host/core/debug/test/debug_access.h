// What tests reach of the debug services beyond their face: the settings as
// loaded and the error dialog's runner.
#pragma once

#include "host/core/debug/debug.h"
#include "host/core/debug/debug_state.h"

struct qvoDebugTestAccess {
  // The error mode of the debug settings, as last loaded.
  static uint16_t ErrorMode() { return qvoDebugState().errorMode; }
  // The quit time of the debug settings in ms (0 none), as last loaded.
  static int32_t QuitTime() { return qvoDebugState().quitTime; }
  // Replaces the runner that shows the dialog; null restores the message box.
  static void SetDialogRunner(qvoErrorDialogRunner runner) {
    qvoErrorDialogState().runner.store(runner ? runner : qvoErrorDialogRun_platform);
  }
  // The id of the button pressed last (1060 until one was pressed).
  static int32_t LastDialogButton() { return qvoErrorDialogState().lastButton.load(); }
};
