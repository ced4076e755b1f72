// The text-input dialog of the read-string extension: a prompt as caption,
// a message line, a plain or a password edit, OK and Cancel. It runs on the
// OS thread, which takes every window-system event; the caller waits for
// it to end.
#pragma once

#include <cstdint>

#include "host/core/window/window_messages.h"

struct qvoSemaphore;

constexpr uint32_t QVO_READ_STRING_PASSWORD = 0x1;
constexpr uint32_t QVO_READ_STRING_EMAIL = 0x2;
constexpr uint32_t QVO_READ_STRING_URL = 0x4;

constexpr int QVO_READ_STRING_EDIT_UNITS = 1024;  // UTF-16 units an edit holds

enum qvoReadStringEnd : int32_t {
  QVO_READ_STRING_RUNNING = -2,
  QVO_READ_STRING_FAILED = -1,
  QVO_READ_STRING_OK = 0,
  QVO_READ_STRING_CANCELLED = 1,
};

// The dialog's state: what its controls hold.
struct qvoReadStringDialog {
  char caption[256];  // the prompt (UTF-8)
  const char* message;
  bool password;      // the password edit shows, the plain edit is hidden
  char16_t plain[QVO_READ_STRING_EDIT_UNITS];
  int plainLength;
  char16_t secret[QVO_READ_STRING_EDIT_UNITS];
  int secretLength;
  int32_t end;        // a qvoReadStringEnd
  char* result;       // the caller's buffer, resultSize bytes
  int32_t resultSize;
  qvoSemaphore* endSignal;  // released when the dialog ends (when given)
};

// The dialog's opening: caption, message line, which edit shows, the
// default text in the plain edit.
void qvoReadStringDialogOpen(qvoReadStringDialog* dialog, const char* prompt, uint32_t flags,
                             const char* defaultText, char* result, int32_t resultSize);
// A message to the dialog (characters, commands, clicks, closing, paint).
intptr_t qvoReadStringDialogHandle(qvoReadStringDialog* dialog, qvoWindow window, uint32_t message,
                                   uintptr_t wParam, intptr_t lParam);

// The modal dialog, owned by the main window: 0 OK (the visible edit's text
// in `result` as UTF-8), 1 cancelled, -1 failure. `result` is zeroed first.
int32_t qvoWindowReadStringDialog(const char* prompt, uint32_t flags, char* result, int32_t resultSize,
                                  const char* defaultText);
