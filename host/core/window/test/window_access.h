// What tests read of the windows beyond their face: the read-string
// dialog's window.
#pragma once

#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/window/read_string_dialog.h"
#include "host/core/window/read_string_dialog_internal.h"

struct qvoWindowTestAccess {
  // The read-string dialog's window while one is open, else null.
  static qvoWindow ReadStringDialogWindow() {
    qvoWindow window = nullptr;
    qvoOSThreadInvoke([&] { window = qvoReadStringActiveWindow; });
    return window;
  }
};
