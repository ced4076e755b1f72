// The window system's back end: what the window part of the host needs
// from the platform's windows, displays and cursor. Every function runs on
// the OS thread unless it says otherwise; a window that does not exist
// (never made, or destroyed) is refused with a failure result.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"
#include "host/core/window/window_messages.h"

// ---- classes and windows --------------------------------------------------------------------
// 0, or 1 when the name is registered already for another procedure or
// there is no room.
int qvoWindowRegisterClass_platform(const char* name, qvoWindowProc procedure);
// x, y, width and height: the outer rectangle of a top-level window, the
// client-relative bounds of a child. Null on failure.
qvoWindow qvoWindowCreate_platform(const char* className, const char* title, uint32_t style, int32_t x, int32_t y,
                                   int32_t width, int32_t height, qvoWindow parent);
// Why the last creation failed.
const char* qvoWindowLastError_platform();
int qvoWindowDestroy_platform(qvoWindow window);
bool qvoWindowIsLive_platform(qvoWindow window);
qvoWindowProc qvoWindowProcedure_platform(qvoWindow window);
// Direct children, at most `capacity` of them; their count.
int qvoWindowChildren_platform(qvoWindow parent, qvoWindow* out, int capacity);

// Shows or hides; whether the window was visible before.
bool qvoWindowShow_platform(qvoWindow window, bool show);
// Restores a minimised or maximised window; 0 / 1.
int qvoWindowRestore_platform(qvoWindow window);
int qvoWindowMinimise_platform(qvoWindow window);
int qvoWindowRaise_platform(qvoWindow window);
bool qvoWindowIsMaximised_platform(qvoWindow window);
int qvoWindowMaximise_platform(qvoWindow window);
// Makes a top-level window cover the display in `mode` (the mode is set
// where the display can switch; else the desktop keeps its own); 0 / 1.
int qvoWindowSetFullscreen_platform(qvoWindow window, const qvoDisplayMode* mode);
// Input messages to a disabled window are dropped (a modal dialog's owner).
int qvoWindowEnable_platform(qvoWindow window, bool enable);

// The outer rectangle of a top-level window; 0 / 1.
int qvoWindowGetRect_platform(qvoWindow window, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
int qvoWindowSetPosition_platform(qvoWindow window, int32_t x, int32_t y);
int qvoWindowGetClientSize_platform(qvoWindow window, int32_t* width, int32_t* height);
// Keeps the top-left corner.
int qvoWindowSetClientSize_platform(qvoWindow window, int32_t width, int32_t height);
// A child's bounds in its parent's client area.
int qvoWindowSetChildBounds_platform(qvoWindow child, int32_t x, int32_t y, int32_t width, int32_t height);
int qvoWindowSetTitle_platform(qvoWindow window, const char* title);
// What the frame of a top-level window with this style adds to its client
// area. Any thread.
void qvoWindowFrameSize_platform(uint32_t style, int32_t* extraWidth, int32_t* extraHeight);
// The window system's own handle of the window (for GL surfaces), or 0.
uintptr_t qvoWindowNativeHandle_platform(qvoWindow window);

// Any thread: queues a message for the window's procedure on the OS thread.
bool qvoWindowPostMessage_platform(qvoWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// ---- cursor ---------------------------------------------------------------------------------------
void qvoWindowShowCursor_platform(bool show);
bool qvoWindowCursorVisible_platform();

// ---- displays -------------------------------------------------------------------------------------
// The primary display's current mode: 0 / 1.
int qvoDisplayGetCurrent_platform(qvoDisplayMode* mode);
// Every mode of the primary display (pixel formats are not told apart):
// their count (at most `capacity` written), or -1 when the display cannot
// be read.
int qvoDisplayListModes_platform(qvoDisplayMode* out, int capacity);

// ---- dialogs -------------------------------------------------------------------------------------
// What a dialog shows; rectangles in client pixels.
struct qvoDialogRect {
  int32_t x, y, width, height;
};
struct qvoDialogDrawing {
  const char* message;     // the message line (UTF-8)
  qvoDialogRect messageRect;
  const char* editText;    // the visible edit's text, masked for passwords
  qvoDialogRect editRect;
  const char* okText;
  qvoDialogRect okRect;
  const char* cancelText;
  qvoDialogRect cancelRect;
};
void qvoWindowDrawDialog_platform(qvoWindow window, const qvoDialogDrawing& drawing);

// ---- told by the back end --------------------------------------------------------------------
// The window system stopped: every window is gone.
void qvoWindowSystemStopped();
