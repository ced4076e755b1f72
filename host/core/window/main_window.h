// The main window and the window operations. Every window belongs to the OS
// thread: operations that touch a window run their body there.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"
#include "host/core/error/identity.h"
#include "host/core/window/window_messages.h"

// The entry point hands the process's instance handle and the quoted
// command line to the main window before anything else runs.
void qvoWindowSetStartup(void* instance, const char* quotedCommandLine);
void* qvoWindowInstance();
const char* qvoWindowCommandLine();

// ---- window operations ---------------------------------------------------------------------
// Those that touch a window run on the OS thread: at once there, by a
// synchronous post from an application thread, by a run request from any
// other thread. Without an OS thread they fail.
int qvoWindowRegisterClass(const char* name, qvoWindowProc procedure);  // 0 / 1
// No extended style; x, y, width, height: outer rectangle (client bounds
// for a child). Menu, instance and creation parameter have no use here.
qvoWindow qvoWindowCreate(const char* className, const char* title, uint32_t style, int32_t x, int32_t y,
                          int32_t width, int32_t height, qvoWindow parent, void* menu, void* instance, void* param);
// Shows (normal show) or hides; whether the window was visible.
bool qvoWindowShow(qvoWindow window, bool show);
// Restores a minimised or maximised window, keeps its top-left corner and
// gives it a client area of width x height. 0 / 1.
int qvoWindowResizeClient(qvoWindow window, int32_t width, int32_t height);
// Restores as above, keeps the size, moves the top-left corner. 0 / 1.
int qvoWindowMove(qvoWindow window, int32_t x, int32_t y);
int qvoWindowMinimise(qvoWindow window);  // 0 / 1
int qvoWindowDestroy(qvoWindow window);   // 0 / 1
// Top-left corner of the outer rectangle: 0, or 1 for null outputs or
// failure.
int qvoWindowGetPosition(qvoWindow window, int32_t* x, int32_t* y);
int qvoWindowGetClientSize(qvoWindow window, int32_t* width, int32_t* height);
// The main window's caption: 0 / 1.
int qvoWindowSetTitle(const char* text);
// Makes `window` the filling child of the main window: every child is
// hidden, then it is shown (null shows every child). The previous filling
// child goes to `previous` (when given). 0.
int qvoWindowSetChild(qvoWindow window, qvoWindow* previous);
qvoWindow qvoWindowGetMain();
qvoWindow qvoWindowGetChild();
// The window system's handle of a window (what GL surfaces are made on).
uintptr_t qvoWindowGetNativeHandle(qvoWindow window);
// Calls the window's procedure on the OS thread and returns its result.
intptr_t qvoWindowSendMessage(qvoWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Any thread: queues a message for the window; false when it could not.
bool qvoWindowPostMessage(qvoWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void qvoWindowShowCursor(bool show);
bool qvoWindowCursorVisible();
// The procedures' default handling of a message: nothing, 0.
intptr_t qvoWindowDefaultProc(qvoWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// ---- the main window -----------------------------------------------------------------------------
constexpr const char* QVO_MAIN_WINDOW_CLASS = "MainWndClass";
constexpr const char* QVO_DEFAULT_CAPTION = "Trevalon System Runtime";

// Where and how the main window opens, from the settings of section `qvo`
// and the desktop size.
struct qvoMainWindowLayout {
  char caption[257];
  int32_t x, y;  // outer top-left corner
  int32_t clientWidth, clientHeight;
  uint32_t style;
};
void qvoWindowMainLayout(qvoDesktopSize desktop, qvoMainWindowLayout* layout);

// Creates the main window (once: 1 when it exists) with the layout above,
// stores the fullscreen mode and the fullscreen settings. 0 / 1.
int qvoWindowCreateMain();
// Creates the main window and shows it; an existing main window is shown.
// 0, or 1 when there is none.
int qvoWindowCreateAndShowMain();
// The settings the window procedure reads (WinAllowAltEnter); read by the
// main window's creation.
void qvoWindowLoadSettings();

// The main window's procedure (also the extension Win32UIProcessMessage).
intptr_t qvoMainWndProc(qvoWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// The extension kit's handles (API slots 544 and 545): the process's
// instance and the main window.
void* qvoEdkGetHinstance();
void* qvoEdkGetHwnd();

// The boot steps of the window part.
int qvoWindowPreInit();
